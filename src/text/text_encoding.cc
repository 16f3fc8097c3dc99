#include "text/text_encoding.h"

#include "text/utf8.h"

namespace bftext {

bool find_utf8_sequence(std::string_view text, std::size_t* at, std::size_t* length,
                        char32_t* code_point) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (static_cast<unsigned char>(text[i]) < 0x80) continue;
    std::size_t end = i;
    if (decode_utf8(text, &end, code_point)) {
      *at = i;
      *length = end - i;
      return true;
    }
  }
  return false;
}

bool is_ascii(std::string_view text) {
  // Every byte at once, with no early exit, so that the compiler looks at
  // many bytes a step: a pair file is nearly always ASCII throughout.
  unsigned char bits = 0;
  for (char c : text) bits |= static_cast<unsigned char>(c);
  return bits < 0x80;
}

}  // namespace bftext
