// The texts of a block as a CSV file for spreadsheets (Excel, LibreOffice,
// Google Sheets): one row a slot with the columns slot, limit, original and
// translation, and the same file read back as the spreadsheets save it.
#ifndef BFTEXT_PO_CSV_FILE_H_
#define BFTEXT_PO_CSV_FILE_H_

#include <string>

#include "io/status.h"
#include "po/po_entry.h"
#include "po/po_reader.h"
#include "po/slot_list.h"
#include "text/code_page.h"

namespace bftext {

// The CSV file of the slots of `list`, converted from `code_page`: UTF-8 with
// a byte order mark (which Excel needs to take it as UTF-8), a row naming the
// columns, then a row per slot that export_po() gives an entry, its texts in
// quotes with their line breaks as line feeds, rows ending in CR LF.
std::string export_csv(const SlotList& list, const CodePage& code_page);

// Reads the CSV file `bytes` and hands each row's entry to `visit` as soon
// as it is read, keeping none: msgctxt the slot, msgid the original, msgstr
// the translation, lines the row's, as parse_po() gives them. Takes a comma,
// semicolon or tab between fields, CR LF or LF row ends, fields in quotes or
// not, columns in any order as the first row names them, with or without a
// byte order mark; a file that is not UTF-8 is read in `code_page`, as Excel
// saves "CSV" in the system's code page. Stops at the first fault of `visit`
// and returns it, or fails with the message "`file_name`:LINE: what is wrong"
// on a row it cannot read.
Status read_csv_entries(const std::string& bytes, const std::string& file_name,
                        const CodePage& code_page, const PoEntryVisitor& visit);

}  // namespace bftext

#endif  // BFTEXT_PO_CSV_FILE_H_
