// The translator's loop in one step: both blocks built from what the folder
// holds and written into the data file together, or nothing written.
#ifndef BFTEXT_CYCLE_APPLY_H_
#define BFTEXT_CYCLE_APPLY_H_

#include <functional>
#include <string>
#include <vector>

#include "game/block_table.h"
#include "platform/env.h"
#include "platform/status.h"
#include "text/check_report.h"
#include "text/finding.h"

namespace bftext {

// What apply found in the files of one block.
struct AppliedBlock {
  int block = 0;
  bool from_pair_file = false;        // else from the extracted image
  long texts = 0;                     // texts of the pair file
  long translated = 0;                // of them, with a replacement entered
  long kept_originals = 0;            // original texts changed with no replacement
  bool from_original_record = false;  // they were held against the record of
                                      // the blocks as first found
  CheckReport check;                  // what checking the pair file found
  std::vector<Finding> problems;      // why the block cannot be built, each an error
};

struct ApplyReport {
  std::vector<AppliedBlock> blocks;  // in order, those built before any fault
  int problems = 0;                  // blocks with a problem: nothing written
  bool written = false;              // false when the data file held them already
  bool refused = false;              // the `accept` of apply_blocks() said no
};

// Builds both blocks (build_block()) and writes them into the data file
// through the journal. On a problem in either block writes nothing; sets
// `report->problems` to how many blocks had one. Never waits for a key.
// Returns a fault when a file cannot be read or the data file cannot be
// written, with what was found until then in `*report`. Messages name
// `code_page`, the code page of the texts (0 when none was chosen).
//
// When `accept` is given, it is asked before anything is written whether the
// pair file of each block, as its bytes were read (null when it has none),
// is the one to apply; on a no, writes nothing and sets `report->refused`.
using PairFileAccept =
    std::function<bool(const Block& block, const std::string* pair_bytes)>;
Status apply_blocks(Env& env, ApplyReport* report, int code_page = 0,
                    const PairFileAccept& accept = nullptr);

// What apply found, for the error stream: every finding as `check` lists it,
// a warning per block of original texts changed in a pair file with no
// replacement (not written), and on a problem each one and that nothing was
// written; lines that are not a finding start with "bftext: ".
std::string apply_findings_text(const ApplyReport& report);

// Per block what was written, or that the data file holds it already; for a
// report of a run that succeeded with no problem.
std::string apply_outcome_text(const ApplyReport& report);

}  // namespace bftext

#endif  // BFTEXT_CYCLE_APPLY_H_
