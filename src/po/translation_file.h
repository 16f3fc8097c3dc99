// The files that carry translations out to translators' tools and back: a PO
// file ("part2.po"), its template ("part2.pot") or a CSV file ("part2.csv"),
// their names, their size limit and how they are read.
#ifndef BFTEXT_PO_TRANSLATION_FILE_H_
#define BFTEXT_PO_TRANSLATION_FILE_H_

#include <cstdint>
#include <string>
#include <vector>

#include "io/block_table.h"
#include "io/env.h"
#include "io/status.h"
#include "po/csv_file.h"
#include "po/po_entry.h"
#include "po/po_reader.h"
#include "text/code_page.h"

namespace bftext {

// The PO file of `block`: "part1.po" or "part2.po".
std::string po_file_name(const Block& block);
// Its template: "part1.pot" or "part2.pot".
std::string template_file_name(const Block& block);
// Its CSV file: "part1.csv" or "part2.csv".
std::string csv_file_name(const Block& block);

// True when `path` names a CSV file (it ends in ".csv", in any case).
bool is_csv_file(const std::string& path);

// The largest translation file of `block` that bftext reads: some 32 bytes a
// byte of the block, four times what a real one takes (a PO file of block 2
// is some 550 KB), so that memory stays bounded whatever a file holds.
std::uint64_t max_translation_file_size(const Block& block);

// Reads the translation file `path` of `block` (CSV when is_csv_file(), else
// PO) into `*entries`, a CSV file that is not UTF-8 in `code_page`. Fails,
// naming the file, when it is missing (with the command that writes it), is
// larger than max_translation_file_size() (refused unread), cannot be read,
// or is malformed (its line named).
Status read_translation_file(Env& env, const Block& block, const std::string& path,
                             const CodePage& code_page, std::vector<PoEntry>* entries);

// Reads the translation file `path` as read_translation_file() does, but
// hands each entry to `visit` as it is read and keeps none; `*header` is set
// to the PO file's header when it is its first entry, else left empty; a CSV
// file is read as `csv_charset` says. The file's bytes are read whole (they
// are bounded), the entries never held.
Status visit_translation_file(Env& env, const Block& block, const std::string& path,
                              const CodePage& code_page, PoEntry* header,
                              const PoEntryVisitor& visit,
                              CsvCharset csv_charset = CsvCharset::kJudge);

// True when the translation file `path` is a CSV file that could be in a
// code page though it is valid UTF-8 (csv_may_be_in_code_page()); false
// when it cannot be read.
bool csv_file_may_be_in_code_page(Env& env, const Block& block, const std::string& path);

}  // namespace bftext

#endif  // BFTEXT_PO_TRANSLATION_FILE_H_
