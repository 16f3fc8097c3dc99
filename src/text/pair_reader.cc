#include "text/pair_reader.h"

#include <limits>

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

bool LineSource::next(std::string_view* line) {
  if (ended_) return false;
  if (at_ == chars_.size()) {
    ended_ = true;
    *line = std::string_view();
    return false;
  }
  std::size_t end = chars_.find('\n', at_);
  if (end == std::string_view::npos) {
    end = chars_.size();
    ended_ = true;
  }
  *line = chars_.substr(at_, end - at_);
  at_ = end == chars_.size() ? end : end + 1;
  return true;
}

bool PairReader::next(PairView* pair) {
  // The stored text, then its replacement. The replacement counts when its
  // line was read and is not empty; a missing replacement line, or a pair file
  // that ends right after the stored text, keeps the stored text.
  std::string_view replacement;
  if (!formated_text_.next(&pair->text)) return false;
  long stored_line = ++pair_lines_;
  bool replaced = formated_text_.next(&replacement);
  if (replaced) ++pair_lines_;
  if (replaced && !replacement.empty()) {
    pair->text = replacement;
    pair->text_line = stored_line + 1;
  } else {
    pair->text_line = stored_line;
  }

  // A count line read that fails at the end of the input keeps the last
  // number; one that fails on an empty last line gives 0.
  if (num_text_.next(&strNum_)) ++count_lines_;
  pair->count_line = count_lines_;
  pair->count = parse_count(strNum_);
  return true;
}

}  // namespace bftext
