// The pair file and the count file as a translator's editor shows them: lines,
// pairs of an original-text line and a replacement line, and slot lengths.
#ifndef BFTEXT_TEXT_PAIR_FILE_H_
#define BFTEXT_TEXT_PAIR_FILE_H_

#include <string>
#include <vector>

namespace bftext {

class PairFileLines {
 public:
  // Splits the characters of a pair file (as a text-mode read delivers them)
  // into lines. Empty lines after the last pair, such as an editor's final
  // line end, are not pairs; a file with any line holds at least one pair.
  explicit PairFileLines(const std::string& chars);

  const std::vector<std::string>& lines() const { return lines_; }
  long pairs() const { return pairs_; }

  // The original text of pair `k` (from 0) and the line that holds it (from 1).
  const std::string& original(long k) const { return lines_[2 * k]; }
  static long original_line(long k) { return 2 * k + 1; }

  // The replacement of pair `k`; empty when its line is empty or missing.
  const std::string& replacement(long k) const;

 private:
  std::vector<std::string> lines_;
  long pairs_ = 0;
};

// Splits the characters of a file into lines without their line ends; a final
// line end does not begin another line.
std::vector<std::string> split_lines(const std::string& chars);

// The lines of a count file without the empty lines at its end.
std::vector<std::string> count_file_lines(const std::string& chars);

}  // namespace bftext

#endif  // BFTEXT_TEXT_PAIR_FILE_H_
