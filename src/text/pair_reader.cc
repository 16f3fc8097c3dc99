#include "text/pair_reader.h"

#include <cctype>
#include <limits>

namespace bftext {

std::int64_t parse_count(const std::string& line) {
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

bool PairReader::next(Pair* pair) {
  // The stored text, then its replacement; a line read that fails at the end
  // of the input leaves the string as it was, so a missing replacement line
  // keeps the stored text.
  if (!std::getline(formated_text_, strBuf_)) return false;
  long stored_line = ++pair_lines_;
  strTmp_ = strBuf_;
  bool replaced = static_cast<bool>(std::getline(formated_text_, strBuf_));
  if (replaced) ++pair_lines_;
  pair->text_line = replaced && !strBuf_.empty() ? stored_line + 1 : stored_line;
  if (strBuf_.empty()) strBuf_ = strTmp_;
  pair->text = strBuf_;

  if (std::getline(num_text_, strNum_)) ++count_lines_;
  pair->count_line = count_lines_;
  pair->count = parse_count(strNum_);
  return true;
}

}  // namespace bftext
