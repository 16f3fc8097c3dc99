// The texts of a block as an Office Open XML workbook (.xlsx) for Excel,
// LibreOffice and Google Sheets: one sheet, one row a slot, every text a text
// cell, the bytes each translation takes counted by a formula as it is
// typed; and the workbooks those programs save, read back.
#ifndef BFTEXT_TRANSLATION_FILES_WORKBOOK_H_
#define BFTEXT_TRANSLATION_FILES_WORKBOOK_H_

#include <cstdint>
#include <string>

#include "platform/status.h"
#include "text/code_page.h"
#include "translation_files/po_reader.h"
#include "translation_files/slot_list.h"

namespace bftext {

// The place of cell (`row`, `column`) (from 1 and from 0) as one number, as
// entries carry lines: row * 16384 + column. Rows past kMaxWorkbookRows are
// never read.
constexpr long kMaxWorkbookRows = 100000;
inline long workbook_cell(long row, int column) { return row * 16384 + column; }

// The name of the cell `cell` made by workbook_cell(): "D57".
std::string workbook_cell_name(long cell);

// The workbook of the slots of `list` (named `sheet_name`), converted from
// `code_page`, into `*bytes`: columns slot, limit, original, translation and
// used, a row per slot that export_po() gives an entry. Fails only when the
// ZIP archive cannot be made.
Status export_workbook(const SlotList& list, const CodePage& code_page,
                       const std::string& sheet_name, std::string* bytes);

// Reads the first sheet of the workbook `bytes` as read_csv_entries() reads a
// CSV file: msgctxt the slot, msgid the original, msgstr the translation,
// their lines the cells' places (workbook_cell()); `warning` set for a
// translation that is a number or a formula, read as the value stored.
// Fails as damaged, naming `file_name` and the part, on an archive or XML
// that is damaged or passes the bounds, before anything is unpacked where the
// archive tells; fails at the cell on a sheet without the columns.
Status read_workbook_entries(const std::string& bytes, const std::string& file_name,
                             const PoEntryVisitor& visit);

}  // namespace bftext

#endif  // BFTEXT_TRANSLATION_FILES_WORKBOOK_H_
