// Import: the translations of a PO or CSV file or a workbook go into the replacement
// lines of the pair file they were exported from, and nowhere else.
#ifndef BFTEXT_TRANSLATION_FILES_IMPORT_H_
#define BFTEXT_TRANSLATION_FILES_IMPORT_H_

#include <string>
#include <vector>

#include "game/block_table.h"
#include "platform/env.h"
#include "platform/status.h"
#include "text/check.h"
#include "text/code_page.h"
#include "text/finding.h"

namespace bftext {

struct ImportOptions {
  bool use_fuzzy = false;    // take fuzzy entries too
  bool allow_empty = false;  // take a file whose translations are all empty
  CodePageChoice code_page;  // given or remembered; for files that name none
  std::string path;          // a PO or CSV file; empty for the block's PO file
};

struct ImportReport {
  std::string path;                        // the file read
  int code_page = 0;                       // the code page its texts were taken in
  long translations = 0;                   // entries taken
  long changed = 0;                        // replacement lines that changed
  long removed = 0;                        // of them, those emptied
  std::vector<std::string> removed_slots;  // the first kNamedRemovals emptied
  long fuzzy_skipped = 0;
  bool written = false;  // the pair file was replaced
  bool backup_kept = false;
  // How the file gave some translations (a number in a workbook's cell).
  std::vector<Finding> read_warnings;
  // What check finds in the pair file as it now is, after the read_warnings; a finding
  // about a translation taken from the file names the file's line and the slot.
  CheckReport check;
  // The entries that do not belong, each at its line of the file, the first
  // kMaxListedProblems of them; the import failed when there is one.
  std::vector<Finding> problems;
  long unlisted_problems = 0;  // found past the listed ones
};

// The emptied translations that an import names at the most.
constexpr std::size_t kNamedRemovals = 10;

// Reads the PO or CSV file of `block` and writes each entry's translation, in
// the block's code page, into the replacement line of the pair whose slot its
// msgctxt (or, without one, its "#:" reference) names; an empty translation
// empties it. Entries that are fuzzy (unless `use_fuzzy`) and pairs without
// an entry are left as they are. The pair file is replaced only once
// complete, and only when something changed; when it held replacements it is
// kept first as "part2.txt.bak". Then checks the pair file into
// `report->check`, adding a warning for each translation of a CSV file that
// differs from the pair file's as a spreadsheet converts a cell, or has '?'
// where letters belong (text_damage.h). Fails,
// changing nothing, when every translation of the file is empty and some
// would be emptied (a template), unless `allow_empty`; on a malformed or oversized file
// (its line named), on a file whose code page is not known (neither recorded
// in it, given nor remembered), or when the pair file would grow past what
// bftext reads; adds to `report->problems` every entry that is not of this
// pair file (unknown slot, another original text, a plural), every
// translation longer than the block, and every character that the code page
// cannot hold, and then fails.
Status import_block(Env& env, const Block& block, const ImportOptions& options,
                    ImportReport* report);

// The problems of `report`, one "part2.po:LINE: ..." line each (a workbook's
// cell for its line), and how many more were not listed.
std::string import_problems_text(const ImportReport& report);

}  // namespace bftext

#endif  // BFTEXT_TRANSLATION_FILES_IMPORT_H_
