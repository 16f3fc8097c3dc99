#include "text/pair_reader.h"

#include <cctype>
#include <limits>

#include "io/input_file.h"
#include "io/input_limits.h"
#include "io/text_mode_buf.h"

namespace bftext {

std::int64_t parse_count(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
  bool negative = false;
  if (i < line.size() && (line[i] == '+' || line[i] == '-')) negative = line[i++] == '-';
  const std::int64_t limit = std::numeric_limits<std::int64_t>::max();
  std::int64_t value = 0;
  for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
    int digit = line[i] - '0';
    value = value > (limit - digit) / 10 ? limit : value * 10 + digit;
  }
  return negative ? -value : value;
}

Status read_characters(Env& env, const std::string& path, std::string* chars,
                       bool* hit_end_marker, std::string* bytes) {
  std::string read;
  Status status = read_whole_file(env, path, kMaxTextFileSize, &read);
  *chars = text_mode_characters(read, hit_end_marker);
  if (bytes != nullptr) *bytes = std::move(read);
  return status;
}

Status read_pair_files(Env& env, const Block& block, std::string* pair_chars,
                       std::string* count_chars) {
  Status status = read_characters(env, block.pair_file, pair_chars);
  if (status.ok()) status = read_characters(env, block.count_file, count_chars);
  return status;
}

bool PairReader::next(Pair* pair) {
  // The stored text, then its replacement. The replacement counts when its
  // line was read and is not empty; a missing replacement line, or a pair file
  // that ends right after the stored text, keeps the stored text.
  if (!std::getline(formated_text_, pair->text)) return false;
  long stored_line = ++pair_lines_;
  bool replaced = static_cast<bool>(std::getline(formated_text_, replacement_));
  if (replaced) ++pair_lines_;
  if (replaced && !replacement_.empty()) {
    pair->text.swap(replacement_);
    pair->text_line = stored_line + 1;
  } else {
    pair->text_line = stored_line;
  }

  // A count line read that fails at the end of the input keeps the last
  // number; one that fails on an empty last line gives 0.
  if (std::getline(num_text_, strNum_)) ++count_lines_;
  pair->count_line = count_lines_;
  pair->count = parse_count(strNum_);
  return true;
}

}  // namespace bftext
