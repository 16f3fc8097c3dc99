// The texts of a pair file with the slots of its count file, as export and
// import see them: each pair's original and replacement line, and where its
// slot lies in the block. Keeps every line of the pair file so that the file
// can be written back with only replacement lines changed.
#ifndef BFTEXT_TRANSLATION_FILES_SLOT_LIST_H_
#define BFTEXT_TRANSLATION_FILES_SLOT_LIST_H_

#include <cstdint>
#include <string>
#include <vector>

#include "game/block_table.h"
#include "platform/env.h"
#include "platform/status.h"
#include "text/pair_file.h"

namespace bftext {

struct Slot {
  long number = 0;          // from 1, in the order of the pair file
  std::int64_t offset = 0;  // where the slot starts in the block, in bytes
  std::int64_t length = 0;  // its length from the count file, in bytes
  std::size_t line = 0;     // index in PairFileLines::lines of its original text
  std::string original;     // the stored text, exactly as its line holds it
  std::string replacement;  // empty when none was entered or the line is missing

  // The identifier of the slot in a PO file, e.g. "12@4660": its number and
  // offset, which stay the same in every extraction of the same block.
  std::string id() const;
  // Appends id() to `*out`, making no string of its own.
  void append_id(std::string* out) const;
  // The line of the pair file that holds the original text, from 1.
  long original_line_number() const { return static_cast<long>(line) + 1; }
};

struct SlotList {
  Lines lines;                     // of the pair file, as text-mode reads deliver them
  bool ends_with_line_end = true;  // the last line is followed by a line end
  std::vector<Slot> slots;         // one per count, in order
  std::string pair_file_bytes;     // the pair file as read, for its backup
  std::string count_chars;         // the count file as read, for its check
};

// Reads the pair file and count file of `block` into `*list`. Fails, naming
// the file and line, when a file cannot be read; when the pair file holds a
// zero byte (a file saved as UTF-16), a 0x1A byte (which would end it for
// bftext), or a byte order mark that the block's own first text does not
// begin with (its extracted image shows); when a count is negative or longer than any
// block; or when the files do not hold one count per pair (empty lines after
// the last pair are no pairs).
// Messages name `code_page` (0 when none was chosen).
Status read_slot_list(Env& env, const Block& block, SlotList* list, int code_page = 0);

// True when some pair of `list` has a replacement entered.
bool has_replacements(const SlotList& list);

// The characters of the pair file of `list`, with the replacement line of
// each slot as its `replacement` (a missing line is added only for a
// replacement that is not empty): what a text-mode write turns back into the file.
std::string pair_file_characters(const SlotList& list);

// The size on disk of the pair file whose characters are `chars`: every line
// end takes CR LF there. Compared with kMaxTextFileSize before it is written.
std::size_t pair_file_size(const std::string& chars);

}  // namespace bftext

#endif  // BFTEXT_TRANSLATION_FILES_SLOT_LIST_H_
