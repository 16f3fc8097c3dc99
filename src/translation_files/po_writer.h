// Writing PO files as gettext's own tools write them: escaped strings,
// wrapped after each line break and before the 79th column.
#ifndef BFTEXT_TRANSLATION_FILES_PO_WRITER_H_
#define BFTEXT_TRANSLATION_FILES_PO_WRITER_H_

#include <string>
#include <string_view>

#include "translation_files/po_entry.h"

namespace bftext {

// The contents of a PO string literal (without its quotes) for the UTF-8
// string `text`: backslash, quote, line feed, tab and carriage return
// escaped (\\ \" \n \t \r); every other byte, control bytes included, as itself.
std::string escape_po_string(const std::string& text);

// Appends the keyword `keyword` ("msgid") with the PO string of `value` to
// `*out`, escaped, and wrapped after each line break and before the 79th
// column onto lines of their own when it does not fit on the keyword's line.
void append_po_keyword(const char* keyword, std::string_view value, std::string* out);

// Appends `entry` to `*out`: its comment lines, its flags on one "#," line,
// then msgctxt (when it has one), msgid and msgstr, and one empty line.
void append_po_entry(const PoEntry& entry, std::string* out);

}  // namespace bftext

#endif  // BFTEXT_TRANSLATION_FILES_PO_WRITER_H_
