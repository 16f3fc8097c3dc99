// Reads a pair file and its count file side by side, as the unformatting
// stage reads them: for each pair of lines the chosen text (the replacement,
// or the stored text when the replacement line is empty or missing) and the
// slot length from the count file's line of the same number.
#ifndef BFTEXT_TEXT_PAIR_READER_H_
#define BFTEXT_TEXT_PAIR_READER_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "game/block_table.h"
#include "platform/env.h"
#include "platform/status.h"
#include "text/pair_file.h"

namespace bftext {

// One pair of the pair file with its count.
struct Pair {
  std::string text;    // the chosen text, exactly as its line holds it
  long text_line = 0;  // the line of the pair file that holds it, from 1
  long count_line =
      0;  // the line of the count file that gave the count, from 1; 0 if none
  std::int64_t count = 0;  // the slot length; 0 means the pair is skipped
};

// One pair as PairList holds it: its text a view into the characters of
// the pair file, valid while they are.
struct PairView {
  std::string_view text;
  long text_line = 0;
  long count_line = 0;
  std::int64_t count = 0;

  // The pair with a copy of its text, to keep beyond the characters.
  Pair owned() const { return {std::string(text), text_line, count_line, count}; }
};

// The number at the start of `line` by the atoi rule (white space, an optional
// sign, digits up to the first non-digit; none gives 0), held to the range
// of 64-bit integers instead of overflowing.
std::int64_t parse_count(std::string_view line);

// Reads the whole of `path` into `*chars`, as text-mode reads deliver it, and
// says in `*hit_end_marker` (when not null) whether a 0x1A byte ended it;
// `*bytes` (when not null) gets the file's bytes as read, for a backup of
// what was checked. Fails, naming the file, when it cannot be opened or read whole.
Status read_characters(Env& env, const std::string& path, std::string* chars,
                       bool* hit_end_marker = nullptr, std::string* bytes = nullptr);

// Reads the whole pair file and count file of `block` into `*pair_chars` and
// `*count_chars`, as text-mode reads deliver them, so that they can be gone
// through more than once. Fails, naming the file, when either cannot be
// opened or read.
Status read_pair_files(Env& env, const Block& block, std::string* pair_chars,
                       std::string* count_chars);

// The pairs of a pair file with their counts, as the unformatting stage has
// always read them line by line (as std::getline() delivers lines): pair k
// (from 0) is the file's line 2k + 1, its stored text, and line 2k + 2, its
// replacement, with the number on line k + 1 of the count file. Both files
// are indexed once, so that the pairs can be gone through more than once.
class PairList {
 public:
  // The characters of a pair file and of its count file.
  PairList(std::string pair_chars, std::string count_chars);

  // Every two lines of the pair file make a pair, the last perhaps one line.
  long size() const { return static_cast<long>((pair_file_.lines().size() + 1) / 2); }

  // Pair `k` (from 0, below size()), valid while this list lives. A count file
  // that ends early keeps giving its last number when that line has no line
  // end, and 0 otherwise.
  PairView operator[](long k) const;

  // The pair file as a translator's editor shows it, and the count file's
  // lines.
  const PairFileLines& pair_file() const { return pair_file_; }
  const Lines& count_lines() const { return count_lines_; }

 private:
  PairFileLines pair_file_;
  Lines count_lines_;
  std::int64_t count_after_end_ = 0;  // the count of pairs past the count file
};

}  // namespace bftext

#endif  // BFTEXT_TEXT_PAIR_READER_H_
