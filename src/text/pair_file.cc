#include "text/pair_file.h"

#include <algorithm>
#include <utility>

namespace bftext {

Lines::Lines(std::string chars) : chars_(std::move(chars)) {
  // One allocation for the index: growing it would touch several times its
  // memory, which costs a short run more than counting the lines first.
  // A plain loop, which the compiler turns into one that looks at many bytes
  // a step; std::count() here goes a byte at a time.
  std::size_t line_ends = 0;
  for (char c : chars_) line_ends += c == '\n';
  starts_.reserve(line_ends + 1);
  for (std::size_t start = 0; start < chars_.size();) {
    starts_.push_back(static_cast<std::uint32_t>(start));
    std::size_t end = chars_.find('\n', start);
    start = end == std::string::npos ? chars_.size() : end + 1;
  }
  count_ = starts_.size();
}

std::string_view Lines::operator[](std::size_t i) const {
  std::size_t start = starts_[i];
  std::size_t end = i + 1 < starts_.size() ? starts_[i + 1] - 1 : chars_.size();
  if (i + 1 == starts_.size() && !chars_.empty() && chars_.back() == '\n') --end;
  return std::string_view(chars_).substr(start, end - start);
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

PairFileLines::PairFileLines(std::string chars) : lines_(std::move(chars)) {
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
  Lines lines(std::move(chars));
  lines.drop_blank_tail();
  return lines;
}

}  // namespace bftext
