// The texts of a block as a CSV file for spreadsheets (Excel, LibreOffice,
// Google Sheets): one row a slot with the columns slot, limit, original and
// translation, and the same file read back as the spreadsheets save it.
#ifndef BFTEXT_TRANSLATION_FILES_CSV_FILE_H_
#define BFTEXT_TRANSLATION_FILES_CSV_FILE_H_

#include <string>

#include "platform/status.h"
#include "text/code_page.h"
#include "translation_files/po_entry.h"
#include "translation_files/po_reader.h"
#include "translation_files/slot_list.h"

namespace bftext {

// The CSV file of the slots of `list`, converted from `code_page`: UTF-8 with
// a byte order mark (which Excel needs to take it as UTF-8), a row naming the
// columns, then a row per slot that export_po() gives an entry, its texts in
// quotes with their line breaks as line feeds, rows ending in CR LF.
std::string export_csv(const SlotList& list, const CodePage& code_page);

// The columns of a CSV file's first row at the most: four are written, and a
// bound keeps a row of separators from costing memory and time.
constexpr std::size_t kMaxCsvColumns = 64;

// How a CSV file's bytes are taken: judged, or as the caller decided.
enum class CsvCharset {
  kJudge,     // UTF-8 when it has a byte order mark, or is well-formed UTF-8
              // whose characters above ASCII are mostly ones of the code page
  kUtf8,      // UTF-8 when well-formed
  kCodePage,  // in the code page, whatever it looks like
};

// Reads the CSV file `bytes` and hands each row's entry to `visit` as soon
// as it is read, keeping none: msgctxt the slot, msgid the original, msgstr
// the translation, lines the row's, as parse_po() gives them. Takes a comma,
// semicolon or tab between fields, CR LF or LF row ends, fields in quotes or
// not, columns in any order as the first row names them, with or without a
// byte order mark; `charset` says whether it is read as UTF-8 or in
// `code_page` (Excel saves "CSV" in the system's code page). Fails with the
// message "`file_name`:LINE: what is wrong" on a row it cannot read, on a
// first row of more than kMaxCsvColumns fields and on a row of more fields
// than the first (the first field past them quoted). Stops at the first fault
// of the file or of `visit`, and returns it.
Status read_csv_entries(const std::string& bytes, const std::string& file_name,
                        const CodePage& code_page, const PoEntryVisitor& visit,
                        CsvCharset charset = CsvCharset::kJudge);

// True when the CSV file `bytes` could be in a code page though valid UTF-8:
// it has no byte order mark ("Ні" in 1251, CD B3, is valid UTF-8).
bool csv_may_be_in_code_page(const std::string& bytes);

}  // namespace bftext

#endif  // BFTEXT_TRANSLATION_FILES_CSV_FILE_H_
