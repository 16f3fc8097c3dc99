// What a check of a pair file and its count file found, and the line that
// sums it up.
#ifndef BFTEXT_TEXT_CHECK_REPORT_H_
#define BFTEXT_TEXT_CHECK_REPORT_H_

#include <cstddef>
#include <string>
#include <vector>

#include "game/block_table.h"
#include "text/finding.h"
#include "text/pair_reader.h"

namespace bftext {

// A check lists this many findings at the most; it counts the others.
constexpr std::size_t kMaxListedFindings = 1000;

struct CheckReport {
  long texts = 0;                 // pairs that unformatting writes
  std::vector<Pair> overflows;    // texts that leave no room for a zero byte,
                                  // the first kMaxListedFindings of them
  long overflow_count = 0;        // all of them
  std::vector<Finding> findings;  // every error and warning, by file and line
  bool lengths_checked = false;   // the texts lined up with their slots
  long unlisted_errors = 0;       // found past the listed ones
  long unlisted_warnings = 0;
  // The pairs before the first one that a line added or removed above moved:
  // texts from there on are neither checked nor counted; all when none moved.
  long pairs_in_place = 0;
  // Texts too long only in the bytes of a file saved as UTF-8: a count, as
  // the one error about the file tells their cause.
  long utf8_overflows = 0;

  long errors() const;
  long warnings() const;
  // Errors other than texts too long: the files do not belong together.
  long file_errors() const { return errors() - overflow_count; }
};

// The last line of a check of `block`: how many texts fit, and how many
// errors and warnings were found.
std::string check_summary(const Block& block, const CheckReport& report);

// What `check` says of `block`: every finding of `report`, one line each,
// then the summary line.
std::string check_listing(const Block& block, const CheckReport& report);

}  // namespace bftext

#endif  // BFTEXT_TEXT_CHECK_REPORT_H_
