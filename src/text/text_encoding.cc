#include "text/text_encoding.h"

#include <cstdio>

namespace bftext {

std::size_t utf8_sequence_at(const std::string& text, std::size_t at,
                             char32_t* code_point) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(at);
  std::size_t length;
  char32_t value;
  char32_t lowest;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, value = lead & 0x1F, lowest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, value = lead & 0x0F, lowest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, value = lead & 0x07, lowest = 0x10000;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    value = (value << 6) | (byte(at + i) & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
  if (value < lowest || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF)
    return 0;
  *code_point = value;
  return length;
}

bool find_utf8_sequence(const std::string& text, std::size_t* at, std::size_t* length,
                        char32_t* code_point) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (static_cast<unsigned char>(text[i]) < 0x80) continue;
    std::size_t n = utf8_sequence_at(text, i, code_point);
    if (n > 0) {
      *at = i;
      *length = n;
      return true;
    }
  }
  return false;
}

bool is_ascii(const std::string& text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}

bool is_utf8(const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    char32_t code_point;
    std::size_t n = utf8_sequence_at(text, i, &code_point);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::string code_point_name(char32_t code_point) {
  char name[16];
  std::snprintf(name, sizeof(name), "U+%04X", static_cast<unsigned>(code_point));
  return name;
}

}  // namespace bftext
