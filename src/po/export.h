// Export: the texts of a pair file as a gettext PO file that translators
// open in their own tools (Poedit, Weblate, Lokalize, ...), each entry with
// its slot's length as a limit those tools show or enforce.
#ifndef BFTEXT_PO_EXPORT_H_
#define BFTEXT_PO_EXPORT_H_

#include <string>

#include "io/block_table.h"
#include "io/env.h"
#include "io/status.h"
#include "po/code_page.h"
#include "po/slot_list.h"

namespace bftext {

// The PO file of `block`: "part1.po" or "part2.po".
std::string po_file_name(const Block& block);

// The most characters that fit in `slot` when its translation has as many
// line breaks as its original: a character takes one byte, a line break two,
// and one zero byte must follow the text. Never negative.
std::int64_t max_characters(const Slot& slot);

// True when the PO strings `msgid` and `msgstr` both begin with '\n' or
// neither does, and likewise at their ends, as gettext's tools require; an
// empty `msgstr` (no translation) always agrees.
bool line_breaks_agree(const std::string& msgid, const std::string& msgstr);

// The text of the PO file for the slots of `list`, converted from
// `code_page`: a header, then one entry per slot in order. Slots whose
// original text is empty, or whose length is 0 (unformatting skips them),
// have no entry. `generator` names the program in the header.
std::string export_po(const SlotList& list, const Block& block, const CodePage& code_page,
                      const std::string& generator);

struct ExportOptions {
  int code_page = kDefaultCodePage;
  std::string generator = "bftext";
  bool force = false;  // replace a PO file that holds translations the pair file lacks
};

// Writes the PO file of `block` from its pair file and count file, replacing
// it only once complete. Fails, writing nothing, when the pair and count
// files cannot be read or do not belong together, when the code page is not
// one of ours, or when the PO file already holds a translation that the pair
// file lacks (unless `force`, which keeps the old PO file as "part2.po.bak").
Status export_block(Env& env, const Block& block, const ExportOptions& options);

}  // namespace bftext

#endif  // BFTEXT_PO_EXPORT_H_
