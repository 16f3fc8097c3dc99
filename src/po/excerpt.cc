/*
 * Builds a short quoted sample of a text, character by character, escaping what should not reach a
 * console as it is.
 */
#include "po/excerpt.h"

#include <cstdio>

#include "text/utf8.h"

namespace bftext {

std::string excerpt(std::string_view text) {
  // A UTF-8 character takes at most 4 bytes, so 320 bytes are enough for 80 characters, however
  // long the text.
  const std::string bytes(text.substr(0, kExcerptCharacters * 4));
  std::string quoted = "'";
  std::size_t characters = 0, at = 0;
  while (at < bytes.size() && characters < kExcerptCharacters) {
    std::size_t start = at;
    char32_t code_point;
    if (decode_utf8(bytes, &at, &code_point) && code_point >= 0x20 &&
        code_point != 0x7F && !(code_point >= 0x80 && code_point < 0xA0)) {
      quoted.append(bytes, start, at - start);
    } else {
      // Steps on by one byte only, whatever the decoder consumed, so U+0085 comes out as \xC2\x85.
      at = start + 1;
      char escape[8];
      unsigned char byte = static_cast<unsigned char>(bytes[start]);
      if (byte == '\n') {
        quoted += "\\n";
      } else {
        std::snprintf(escape, sizeof(escape), "\\x%02X", byte);
        quoted += escape;
      }
    }
    ++characters;
  }
  quoted += "'";
  if (at < text.size()) quoted += "...";
  return quoted;
}

}  // namespace bftext
