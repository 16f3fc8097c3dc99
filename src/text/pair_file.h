// The pair file and the count file as a translator's editor shows them: lines,
// pairs of an original-text line and a replacement line, and slot lengths.
#ifndef BFTEXT_TEXT_PAIR_FILE_H_
#define BFTEXT_TEXT_PAIR_FILE_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace bftext {

// The lines of a file without their line ends, held in one buffer with four
// bytes of index a line, so that a file of many short lines stays small.
class Lines {
 public:
  Lines() = default;

  // Splits `chars` at each LF; a final line end does not begin another line.
  explicit Lines(std::string chars);

  // The lines of `chars` that begin at `starts`, which must be where
  // Lines(chars) finds them: for a maker of the characters that knows.
  Lines(std::string chars, std::vector<std::uint32_t> starts)
      : chars_(std::move(chars)), starts_(std::move(starts)), count_(starts_.size()) {}

  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }

  // All the characters, line ends included.
  std::string_view chars() const { return chars_; }

  // True when the characters end in an LF.
  bool ends_in_line_end() const { return !chars_.empty() && chars_.back() == '\n'; }

  // Line `i` (from 0); valid while this object lives. Here, so that the
  // checks' walks over every line need no call a line.
  std::string_view operator[](std::size_t i) const {
    const std::size_t start = starts_[i];
    std::size_t end = i + 1 < starts_.size() ? starts_[i + 1] - 1 : chars_.size();
    if (i + 1 == starts_.size() && ends_in_line_end()) --end;
    return std::string_view(chars_.data() + start, end - start);
  }

  // The index of the first line that holds `c`, which is not an LF; size()
  // when none does.
  std::size_t first_line_holding(char c) const;

  // Leaves out the lines at the end that hold nothing but spaces, tabs or CRs.
  void drop_blank_tail();

 private:
  std::string chars_;
  std::vector<std::uint32_t> starts_;
  std::size_t count_ = 0;
};

class PairFileLines {
 public:
  // Splits the characters of a pair file (as a text-mode read delivers them)
  // into lines. Empty lines after the last pair, such as an editor's final
  // line end, are not pairs; a file with any line holds at least one pair.
  explicit PairFileLines(std::string chars);

  // The same of the lines of a pair file split already.
  explicit PairFileLines(Lines lines);
  PairFileLines() = default;

  const Lines& lines() const { return lines_; }
  long pairs() const { return pairs_; }

  // The original text of pair `k` (from 0) and the line that holds it (from 1).
  std::string_view original(long k) const {
    return lines_[static_cast<std::size_t>(2 * k)];
  }
  static long original_line(long k) { return 2 * k + 1; }

  // The replacement of pair `k`; empty when its line is empty or missing.
  std::string_view replacement(long k) const;

 private:
  Lines lines_;
  long pairs_ = 0;
};

// The lines of a count file without the empty lines at its end.
Lines count_file_lines(std::string chars);

// The same of the lines of a count file split already.
Lines count_file_lines(Lines lines);

}  // namespace bftext

#endif  // BFTEXT_TEXT_PAIR_FILE_H_
