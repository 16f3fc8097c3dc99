// A text as a line of the pair file holds it (bytes of the block's code page,
// each line break as the marker 0x01 0x02) and the same text as a PO string
// holds it (UTF-8, each line break as '\n'). Every pair-file text comes back
// from its PO string byte for byte.
#ifndef BFTEXT_TRANSLATION_FILES_PAIR_TEXT_H_
#define BFTEXT_TRANSLATION_FILES_PAIR_TEXT_H_

#include <cstddef>
#include <string>

#include "text/code_page.h"

namespace bftext {

// The PO string of the pair-file text `text`: each marker 0x01 0x02 becomes
// '\n' and every other byte the character it stands for in `code_page`.
std::string pair_text_to_po(const std::string& text, const CodePage& code_page);
// The same into `*po`, whose memory is kept for the next text.
void pair_text_to_po(const std::string& text, const CodePage& code_page, std::string* po);

// Why a character of a PO string cannot go into a pair file.
struct RefusedCharacter {
  std::size_t offset = 0;  // where it starts in the PO string, in bytes
  std::string message;     // names the character and its code point
};

// Sets `*text` to the pair-file text of the PO string `po` ('\n' becomes the
// marker). Returns false and fills `*refused` for the first character that
// the text cannot hold: one outside `code_page`, a zero byte (it would end
// the text in its slot), 0x1A (it ends a file that bftext reads), or bytes
// that are not UTF-8.
bool po_to_pair_text(const std::string& po, const CodePage& code_page, std::string* text,
                     RefusedCharacter* refused);

}  // namespace bftext

#endif  // BFTEXT_TRANSLATION_FILES_PAIR_TEXT_H_
