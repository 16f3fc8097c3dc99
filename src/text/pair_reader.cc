#include "text/pair_reader.h"

#include <limits>
#include <utility>

#include "io/input_file.h"
#include "io/input_limits.h"
#include "io/text_mode_buf.h"

namespace bftext {

namespace {

// The white space of atoi() in the "C" locale, which bftext never leaves:
// compared here rather than asked of the locale for each character.
bool is_c_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

std::int64_t parse_count(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && is_c_space(line[i])) ++i;
  bool negative = false;
  if (i < line.size() && (line[i] == '+' || line[i] == '-')) negative = line[i++] == '-';
  const std::int64_t limit = std::numeric_limits<std::int64_t>::max();
  std::int64_t value = 0;
  for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i) {
    int digit = line[i] - '0';
    bool beyond = value > limit / 10 || (value == limit / 10 && digit > limit % 10);
    value = beyond ? limit : value * 10 + digit;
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

PairList::PairList(std::string pair_chars, std::string count_chars)
    : pair_file_(std::move(pair_chars)), count_lines_(std::move(count_chars)) {
  // Past its end a line-by-line read of the count file finds nothing more,
  // and keeps the last number only when no line end followed it.
  const std::size_t counts = count_lines_.size();
  if (counts > 0 && !count_lines_.ends_in_line_end()) {
    count_after_end_ = parse_count(count_lines_[counts - 1]);
  }
}

PairView PairList::operator[](long k) const {
  // The replacement counts when its line is there and not empty; a missing
  // replacement line keeps the stored text.
  const Lines& pair_lines = pair_file_.lines();
  PairView pair;
  const std::size_t stored = static_cast<std::size_t>(2 * k);
  const bool replaced = stored + 1 < pair_lines.size() && !pair_lines[stored + 1].empty();
  const std::size_t line = replaced ? stored + 1 : stored;
  pair.text = pair_lines[line];
  pair.text_line = static_cast<long>(line + 1);
  const std::size_t count = static_cast<std::size_t>(k);
  if (count < count_lines_.size()) {
    pair.count_line = k + 1;
    pair.count = parse_count(count_lines_[count]);
  } else {
    pair.count_line = static_cast<long>(count_lines_.size());
    pair.count = count_after_end_;
  }
  return pair;
}

}  // namespace bftext
