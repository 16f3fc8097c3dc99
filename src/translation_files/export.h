// Export: the texts of a pair file as a gettext PO file that translators
// open in their own tools (Poedit, Weblate, Lokalize, ...), as a template for
// Weblate's and gettext's flows, or as a CSV file for spreadsheets; each text
// with its slot's limit in bytes.
#ifndef BFTEXT_TRANSLATION_FILES_EXPORT_H_
#define BFTEXT_TRANSLATION_FILES_EXPORT_H_

#include <string>
#include <vector>

#include "game/block_table.h"
#include "platform/env.h"
#include "platform/status.h"
#include "text/code_page.h"
#include "translation_files/slot_list.h"
#include "translation_files/translation_file.h"

namespace bftext {

// The most characters that fit in `slot` when its translation has as many
// line breaks as its original: a character takes one byte, a line break two,
// and one zero byte must follow the text. Never negative.
std::int64_t max_characters(const Slot& slot);

// The bytes a translation may take in `slot`: its length less the zero byte
// that must follow the text. Never negative.
std::int64_t max_bytes(const Slot& slot);

// The flags that hold a translation to `slot` in Weblate: max-length in
// characters, and each line break replaced by two characters before the
// length is counted, as the slot counts it. A code page holds one byte a
// character, so Weblate then accepts exactly the translations that fit.
std::vector<std::string> limit_flags(const Slot& slot);

// True when the PO strings `msgid` and `msgstr` both begin with '\n' or
// neither does, and likewise at their ends, as gettext's tools require; an
// empty `msgstr` (no translation) always agrees.
bool line_breaks_agree(const std::string& msgid, const std::string& msgstr);

struct ExportOptions {
  int code_page = kDefaultCodePage;
  std::string generator = "bftext";
  std::string language;  // "uk"; empty keeps the previous PO file's, if any
  std::string date;      // of the header; empty for po_date_now()
  ExportFormat format = ExportFormat::kPo;
  bool force = false;  // replace a file that holds translations the pair file lacks
};

// The text of the PO file (or, with kTemplate, the template, every
// translation empty) for the slots of `list`, converted from
// `options.code_page`: a header, then one entry per slot in order. Slots
// whose original text is empty, or whose length is 0 (unformatting skips
// them), have no entry.
std::string export_po(const SlotList& list, const Block& block,
                      const ExportOptions& options);

// The file that `options` makes of `block`: "part2.po", "part2.pot" or "part2.csv".
std::string export_file_name(const Block& block, const ExportOptions& options);

// Writes the PO file, template or CSV file of `block` from its pair file and
// count file, replacing it only once complete. Fails, writing nothing, when
// the pair and count files cannot be read or do not belong together, when the
// code page is not one of ours, when the file would be larger than import
// reads, or when the PO or CSV file already holds a translation that the pair
// file lacks (unless `force`, which keeps the old file as "part2.po.bak").
Status export_block(Env& env, const Block& block, const ExportOptions& options);

}  // namespace bftext

#endif  // BFTEXT_TRANSLATION_FILES_EXPORT_H_
