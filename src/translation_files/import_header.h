// What the header of a translation file must say for import to take it: the
// code page its texts were exported in and the block they are of.
#ifndef BFTEXT_TRANSLATION_FILES_IMPORT_HEADER_H_
#define BFTEXT_TRANSLATION_FILES_IMPORT_HEADER_H_

#include <string>

#include "game/block_table.h"
#include "platform/status.h"
#include "text/code_page.h"
#include "translation_files/po_entry.h"

namespace bftext {

// Sets `*number` to the code page of the texts of the file `path`: the one
// its `header` (null when none) records, which must agree with a code page
// given on the command line, else the one given or remembered in `chosen`.
// Never a default: a wrong code page would write wrong bytes. Fails, naming
// the header's line, on a code page bftext does not know or one that
// disagrees, and when there is none at all.
Status file_code_page(const PoEntry* header, const std::string& path,
                      const CodePageChoice& chosen, int* number);

// Fails, naming the header's line, when the `header` (null when none) of the
// file `path` says it was exported from another block than `block`.
Status check_block_number(const PoEntry* header, const std::string& path,
                          const Block& block);

}  // namespace bftext

#endif  // BFTEXT_TRANSLATION_FILES_IMPORT_HEADER_H_
