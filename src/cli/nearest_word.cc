#include "cli/nearest_word.h"

#include <algorithm>

namespace bftext {

int edit_distance(const std::string& a, const std::string& b) {
  // Three rows of the usual table: the swap of two neighbours looks two back.
  const std::size_t n = b.size();
  std::vector<int> before_last(n + 1), last(n + 1), row(n + 1);
  for (std::size_t j = 0; j <= n; ++j) last[j] = static_cast<int>(j);
  for (std::size_t i = 1; i <= a.size(); ++i) {
    row[0] = static_cast<int>(i);
    for (std::size_t j = 1; j <= n; ++j) {
      int substitution = last[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
      row[j] = std::min({last[j] + 1, row[j - 1] + 1, substitution});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        row[j] = std::min(row[j], before_last[j - 2] + 1);
      }
    }
    before_last.swap(last);
    last.swap(row);
  }
  return last[n];
}

namespace {

std::string lower_ascii(std::string word) {
  for (char& c : word) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return word;
}

}  // namespace

std::string nearest_word(const std::string& typed,
                         const std::vector<std::string>& candidates) {
  const std::string word = lower_ascii(typed);
  // One edit in a word of up to five characters, two in a longer one: more
  // would suggest unrelated words.
  const int most = word.size() <= 5 ? 1 : 2;
  std::string nearest;
  int nearest_distance = most + 1;
  for (const std::string& candidate : candidates) {
    int distance = edit_distance(word, lower_ascii(candidate));
    if (distance < nearest_distance) {
      nearest = candidate;
      nearest_distance = distance;
    }
  }
  return nearest;
}

}  // namespace bftext
