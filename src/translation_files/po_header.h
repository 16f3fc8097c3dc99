// The header entry of the PO files and templates that export writes, in the
// form that GNU gettext, polib, Babel and translate-toolkit all read and
// write back.
#ifndef BFTEXT_TRANSLATION_FILES_PO_HEADER_H_
#define BFTEXT_TRANSLATION_FILES_PO_HEADER_H_

#include <ctime>
#include <string>

#include "game/block_table.h"
#include "translation_files/po_entry.h"

namespace bftext {

struct PoHeader {
  int code_page = 0;
  std::string generator;  // the program, for X-Generator
  std::string language;   // "uk" or "pt_BR"; empty leaves the field out
  std::string date;       // "2026-12-15 13:30+0000", as po_date() gives it
  bool is_template = false;
};

// `when` in gettext's form, in UTC: "2026-12-15 13:30+0000".
std::string po_date(std::time_t when);

// The date of an export: the time given by SOURCE_DATE_EPOCH when it is set
// to a number, so that builds and tests can repeat a file byte for byte,
// else now.
std::string po_date_now();

// True when `code` can stand as a PO file's Language: a language code of two
// or three letters, then perhaps a region or script ("pt_BR", "sr@latin").
bool is_language_code(const std::string& code);

// The header entry of `block`'s PO file (or template) as `header` describes it.
PoEntry po_header_entry(const Block& block, const PoHeader& header);

}  // namespace bftext

#endif  // BFTEXT_TRANSLATION_FILES_PO_HEADER_H_
