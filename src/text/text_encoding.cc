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
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

}  // namespace bftext
