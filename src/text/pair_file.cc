#include "text/pair_file.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace bftext {

Lines::Lines(std::string chars) : chars_(std::move(chars)) {
  // One pass, each line end found by memchr(), which looks at many bytes a
  // step; the index grows as lines come (a few copies of a few kilobytes for
  // a pair file, less than another pass over its characters would cost).
  const char* begin = chars_.data();
  const char* end = begin + chars_.size();
  for (const char* start = begin; start < end;) {
    starts_.push_back(static_cast<std::uint32_t>(start - begin));
    const void* line_end =
        std::memchr(start, '\n', static_cast<std::size_t>(end - start));
    start = line_end == nullptr ? end : static_cast<const char*>(line_end) + 1;
  }
  count_ = starts_.size();
}

std::size_t Lines::first_line_holding(char c) const {
  // One search of all the characters, then the line the first one lies in.
  std::size_t at = chars_.find(c);
  if (at == std::string::npos) return count_;
  std::size_t line = static_cast<std::size_t>(
      std::upper_bound(starts_.begin(), starts_.end(), at) - starts_.begin() - 1);
  return std::min(line, count_);
}

void Lines::drop_blank_tail() {
  while (count_ > 0 &&
         (*this)[count_ - 1].find_first_not_of(" \t\r") == std::string::npos)
    --count_;
}

PairFileLines::PairFileLines(std::string chars)
    : PairFileLines(Lines(std::move(chars))) {}

PairFileLines::PairFileLines(Lines lines) : lines_(std::move(lines)) {
  if (lines_.empty()) return;
  long last = static_cast<long>(lines_.size()) - 1;
  while (last >= 0 && lines_[static_cast<std::size_t>(last)].empty()) --last;
  // The pair of the last line that holds anything; the first pair even when
  // every line is empty (a block that is all zero bytes).
  pairs_ = last < 0 ? 1 : last / 2 + 1;
}

std::string_view PairFileLines::replacement(long k) const {
  std::size_t line = static_cast<std::size_t>(2 * k + 1);
  return line < lines_.size() ? lines_[line] : std::string_view();
}

Lines count_file_lines(std::string chars) {
  return count_file_lines(Lines(std::move(chars)));
}

Lines count_file_lines(Lines lines) {
  lines.drop_blank_tail();
  return lines;
}

}  // namespace bftext
