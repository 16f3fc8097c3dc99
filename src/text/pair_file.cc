#include "text/pair_file.h"

#include <algorithm>

namespace bftext {

std::vector<std::string> split_lines(const std::string& chars) {
  std::vector<std::string> lines;
  // One allocation for the list: growing it would touch several times its
  // memory, which costs a short run more than counting the lines first.
  lines.reserve(static_cast<std::size_t>(std::count(chars.begin(), chars.end(), '\n')) + 1);
  std::size_t start = 0;
  while (start < chars.size()) {
    std::size_t end = chars.find('\n', start);
    if (end == std::string::npos) end = chars.size();
    lines.emplace_back(chars, start, end - start);
    start = end + 1;
  }
  return lines;
}

PairFileLines::PairFileLines(const std::string& chars) : lines_(split_lines(chars)) {
  if (lines_.empty()) return;
  long last = static_cast<long>(lines_.size()) - 1;
  while (last >= 0 && lines_[static_cast<std::size_t>(last)].empty()) --last;
  // The pair of the last line that holds anything; the first pair even when
  // every line is empty (a block that is all zero bytes).
  pairs_ = last < 0 ? 1 : last / 2 + 1;
}

const std::string& PairFileLines::replacement(long k) const {
  static const std::string kNone;
  std::size_t line = static_cast<std::size_t>(2 * k + 1);
  return line < lines_.size() ? lines_[line] : kNone;
}

std::vector<std::string> count_file_lines(const std::string& chars) {
  std::vector<std::string> lines = split_lines(chars);
  while (!lines.empty() && lines.back().find_first_not_of(" \t\r") == std::string::npos)
    lines.pop_back();
  return lines;
}

}  // namespace bftext
