/*
 * Converts between code points and UTF-8 one character at a time, and words a code point for
 * messages by encoding it with the same append_utf8().
 */
#include "po/utf8.h"

#include "text/text_encoding.h"

namespace bftext {

void append_utf8(char32_t code_point, std::string* out) {
  // Surrogates and values past U+10FFFF have no UTF-8 form, so U+FFFD is written in their place.
  if ((code_point >= 0xD800 && code_point <= 0xDFFF) || code_point > 0x10FFFF) {
    code_point = 0xFFFD;
  }
  // Each further byte carries six bits: U+20AC takes the three-byte branch and gives E2 82 AC.
  if (code_point < 0x80) {
    *out += static_cast<char>(code_point);
  } else if (code_point < 0x800) {
    *out += static_cast<char>(0xC0 | (code_point >> 6));
    *out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    *out += static_cast<char>(0xE0 | (code_point >> 12));
    *out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else {
    *out += static_cast<char>(0xF0 | (code_point >> 18));
    *out += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
    *out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    *out += static_cast<char>(0x80 | (code_point & 0x3F));
  }
}

bool decode_utf8(const std::string& bytes, std::size_t* at, char32_t* code_point) {
  if (*at >= bytes.size()) return false;
  unsigned char lead = static_cast<unsigned char>(bytes[*at]);
  if (lead < 0x80) {
    *code_point = lead;
    *at += 1;
    return true;
  }
  std::size_t length = utf8_sequence_at(bytes, *at, code_point);
  *at += length;
  // A length of 0 leaves *at where it was, so a caller can tell a bad sequence from the end of the
  // bytes by comparing *at with the size.
  return length > 0;
}

std::string describe_code_point(char32_t code_point) {
  const std::string number = code_point_name(code_point);
  // Spaces and control characters, U+00A0 included, would be invisible between the quotes, so they
  // get their number only.
  bool printable = code_point > 0x20 && code_point != 0x7F &&
                   !(code_point >= 0x80 && code_point <= 0xA0) &&
                   !(code_point >= 0xD800 && code_point <= 0xDFFF) &&
                   code_point <= 0x10FFFF;
  if (!printable) return number;
  std::string text = "'";
  append_utf8(code_point, &text);
  return text + "' (" + number + ")";
}

}  // namespace bftext
