// The files that carry translations out to translators' tools and back: a PO
// file ("part2.po"), its template ("part2.pot"), a CSV file ("part2.csv") or
// a workbook ("part2.xlsx"), as one table of formats: their names, their size
// limit and how they are read and written.
#ifndef BFTEXT_TRANSLATION_FILES_TRANSLATION_FILE_H_
#define BFTEXT_TRANSLATION_FILES_TRANSLATION_FILE_H_

#include <cstdint>
#include <string>

#include "game/block_table.h"
#include "platform/env.h"
#include "platform/status.h"
#include "text/code_page.h"
#include "translation_files/csv_file.h"
#include "translation_files/po_entry.h"
#include "translation_files/po_reader.h"
#include "translation_files/slot_list.h"

namespace bftext {

struct ExportOptions;

enum class ExportFormat { kPo, kTemplate, kCsv, kXlsx };

// One format of translation files.
struct TranslationFormat {
  ExportFormat format;
  const char* extension;    // ".po", ".pot", ".csv", ".xlsx"
  const char* export_flag;  // the flag of export that writes it; "" for PO
  bool records_code_page;   // the file names its code page (a PO header)
  // Reads the file `bytes`, named `file_name` in messages, handing each entry
  // to `visit`; texts not in UTF-8 are taken in `code_page`.
  // A CSV file is taken as `charset` says; the other formats are UTF-8.
  Status (*read)(const std::string& bytes, const std::string& file_name,
                 const CodePage& code_page, CsvCharset charset,
                 const PoEntryVisitor& visit);
  // The file of the slots of `list` into `*bytes`.
  Status (*write)(const SlotList& list, const Block& block, const ExportOptions& options,
                  std::string* bytes);
};

// The row of `format` in the table.
const TranslationFormat& translation_format(ExportFormat format);

// The format of the file `path`, by its extension in any case: PO for a name
// that ends in none of the others.
const TranslationFormat& translation_format_of(const std::string& path);

// The file of `format` for `block`: "part2.po", "part2.pot", "part2.csv", "part2.xlsx".
std::string translation_file_name(const Block& block, ExportFormat format);

// Where `line` (as entries carry it) is in the file `path`: "part2.po:57",
// and for a workbook the cell, "part2.xlsx:D57".
std::string translation_file_place(const std::string& path, long line);

// The PO file of `block`: "part1.po" or "part2.po".
std::string po_file_name(const Block& block);

// The largest translation file of `block` that bftext reads: some 32 bytes a
// byte of the block, four times what a real one takes (a PO file of block 2
// is some 550 KB), so that memory stays bounded whatever a file holds.
std::uint64_t max_translation_file_size(const Block& block);

// Sets `*bytes` to the whole translation file `path` of `block` (they are
// bounded). Fails, naming the file, when it is missing (with the command that
// writes it), is larger than max_translation_file_size() (refused unread) or
// cannot be read.
Status read_translation_file(Env& env, const Block& block, const std::string& path,
                             std::string* bytes);

// Hands each entry of `bytes`, the translation file `path` as read (in
// translation_format_of()), to `visit` as it is found, keeping none; `*header`
// is set to the PO file's header when it is its first entry, else left empty.
// A CSV file is read as `csv_charset` says, in `code_page` when not UTF-8.
// Fails, naming the file, when it is malformed (its line named), and returns
// the first fault of `visit`.
Status visit_translation_entries(const std::string& bytes, const std::string& path,
                                 const CodePage& code_page, PoEntry* header,
                                 const PoEntryVisitor& visit,
                                 CsvCharset csv_charset = CsvCharset::kJudge);

// True when `bytes`, the translation file `path`, are a CSV file that could
// be in a code page though they are valid UTF-8 (csv_may_be_in_code_page()).
bool csv_file_may_be_in_code_page(const std::string& path, const std::string& bytes);

}  // namespace bftext

#endif  // BFTEXT_TRANSLATION_FILES_TRANSLATION_FILE_H_
