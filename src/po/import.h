// Import: the translations of a PO file go into the replacement lines of the
// pair file they were exported from, and nowhere else.
#ifndef BFTEXT_PO_IMPORT_H_
#define BFTEXT_PO_IMPORT_H_

#include <ostream>
#include <string>

#include "io/block_table.h"
#include "io/env.h"
#include "io/status.h"

namespace bftext {

struct ImportOptions {
  bool use_fuzzy = false;  // take fuzzy entries too
  int code_page = 0;       // for a PO file whose header names none; 0 for the default
};

struct ImportReport {
  long translations = 0;  // entries taken
  long changed = 0;       // replacement lines that changed
  long fuzzy_skipped = 0;
  bool written = false;  // the pair file was replaced
  bool backup_kept = false;
};

// Reads the PO file of `block` ("part2.po") and writes each entry's msgstr,
// in the block's code page, into the replacement line of the pair whose slot
// its msgctxt names; an empty msgstr empties it. Entries that are fuzzy
// (unless `use_fuzzy`) and pairs without an entry are left as they are. The
// pair file is replaced only once complete, and only when something changed;
// when it held replacements it is kept first as "part2.txt.bak".
// Fails, changing nothing, on a malformed PO file (its line named); lists on
// `problems`, one "part2.po:LINE: ..." line each, every entry that is not of
// this pair file (unknown slot, another original text, a plural), and every
// character that the code page cannot hold, and then fails.
Status import_block(Env& env, const Block& block, const ImportOptions& options,
                    std::ostream& problems, ImportReport* report);

}  // namespace bftext

#endif  // BFTEXT_PO_IMPORT_H_
