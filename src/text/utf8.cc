#include "text/utf8.h"

#include <cstdio>

namespace bftext {

void append_utf8(char32_t code_point, std::string* out) {
  // Replaced before the length is chosen, so U+FFFD goes through the three-byte branch like other
  // characters of its range.
  if ((code_point >= 0xD800 && code_point <= 0xDFFF) || code_point > 0x10FFFF) {
    code_point = 0xFFFD;
  }
  // The lead byte takes the top bits and later bytes six each: U+00E9 gives 0xC0 | 3 and 0x80 |
  // 0x29, the bytes C3 A9.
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

bool decode_utf8(std::string_view bytes, std::size_t* at, char32_t* code_point) {
  std::size_t i = *at;
  if (i >= bytes.size()) return false;
  unsigned char lead = static_cast<unsigned char>(bytes[i]);
  if (lead < 0x80) {
    *code_point = lead;
    *at = i + 1;
    return true;
  }
  int extra;
  char32_t value, smallest;
  if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1, value = lead & 0x1F, smallest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2, value = lead & 0x0F, smallest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3, value = lead & 0x07, smallest = 0x10000;
  } else {
    return false;  // a continuation byte, or a lead byte of an overlong or too large form
  }
  if (bytes.size() - i - 1 < static_cast<std::size_t>(extra)) return false;
  for (int k = 1; k <= extra; ++k) {
    unsigned char next = static_cast<unsigned char>(bytes[i + k]);
    if ((next & 0xC0) != 0x80) return false;
    value = (value << 6) | (next & 0x3F);
  }
  if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    return false;
  }
  *code_point = value;
  *at = i + 1 + extra;
  return true;
}

bool is_utf8(std::string_view bytes) {
  char32_t ignored;
  for (std::size_t at = 0; at < bytes.size();) {
    if (!decode_utf8(bytes, &at, &ignored)) return false;
  }
  return true;
}

std::string describe_code_point(char32_t code_point) {
  char number[16];
  std::snprintf(number, sizeof(number), "U+%04X", static_cast<unsigned>(code_point));
  // Space and U+00A0 count as not printable, as they would show as blank quotes. Surrogates and
  // values past the end are excluded too, so append_utf8() never puts U+FFFD in the quotes.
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
