// Checking a pair file and its count file before unformatting: that they
// belong together and to the block, that the editor kept their encoding, and
// which texts leave no room for a zero byte in their slots.
#ifndef BFTEXT_TEXT_CHECK_H_
#define BFTEXT_TEXT_CHECK_H_

#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "io/block_table.h"
#include "io/env.h"
#include "io/status.h"
#include "text/finding.h"
#include "text/pair_reader.h"

namespace bftext {

// No slot is longer than the larger block.
constexpr std::int64_t kMaxSlotLength = key_num2;

// True when unformatting warns about `pair`: its text is as long as its slot
// or longer, or its count is negative. Pairs with count 0 are skipped, never warned.
bool overflows(const Pair& pair);

// Says that `pair`'s count, on its line of `block`'s count file, is longer
// than any slot can be.
std::string impossible_count_message(const Block& block, const Pair& pair);

// A check lists this many findings at the most; it counts the others.
constexpr std::size_t kMaxListedFindings = 1000;

struct CheckReport {
  long texts = 0;                 // pairs that unformatting writes
  std::vector<Pair> overflows;    // texts that leave no room for a zero byte,
                                  // the first kMaxListedFindings of them
  long overflow_count = 0;        // all of them
  std::vector<Pair> bad_counts;   // pairs whose count is longer than any slot
  std::vector<Finding> findings;  // every error and warning, by file and line
  bool lengths_checked = false;   // the texts lined up with their slots
  long unlisted_errors = 0;       // found past the listed ones
  long unlisted_warnings = 0;

  long errors() const;
  long warnings() const;
  // Errors other than texts too long: the files do not belong together.
  long file_errors() const { return errors() - overflow_count; }
};

// Reads the pairs of `formated_text` with the counts of `num_text` as
// unformatting reads them, and lists the texts it warns about and the counts
// longer than any slot. Fills no findings. Writes nothing.
CheckReport check_stream(std::istream& formated_text, std::istream& num_text);

// Reads pairs and counts as unformatting reads them, up to the first count
// longer than any slot: true, with that pair in `*found`; false when none is.
bool find_impossible_count(std::istream& formated_text, std::istream& num_text,
                           Pair* found);

// Checks the characters of `block`'s pair file and count file, and, when
// `image_chars` is not null, holds their original texts and slot lengths
// against the characters of the block's extracted image. Messages name
// `code_page`, the code page of the texts (0 when none was chosen). Writes
// nothing.
CheckReport check_pair_files(const Block& block, const std::string& pair_chars,
                             const std::string& count_chars,
                             const std::string* image_chars, int code_page = 0);

// Checks the characters of `block`'s pair file and count file as
// check_pair_files() does, against the block's extracted image when it is
// there; an image that is there but cannot be read gives a warning.
CheckReport check_with_image(Env& env, const Block& block, const std::string& pair_chars,
                             const std::string& count_chars, int code_page = 0);

// Reads the pair file, the count file and, when it is there, the extracted
// image of `block`, and checks them as check_pair_files() does. Fails, with
// `*report` unset, when the pair or count file cannot be opened or read.
Status check_block_files(Env& env, const Block& block, CheckReport* report,
                         int code_page = 0);

// The last line of a check: how many texts fit, and how many errors and
// warnings were found.
std::string check_summary(const Block& block, const CheckReport& report);

// check_block_files(), then every finding on `out`, one line each, and the
// summary line.
Status check_block(Env& env, const Block& block, std::ostream& out, CheckReport* report,
                   int code_page = 0);

}  // namespace bftext

#endif  // BFTEXT_TEXT_CHECK_H_
