#include "text/excerpt.h"

#include <cstdio>

#include "text/utf8.h"

namespace bftext {
namespace {

// True for a character that shows nothing on a console, or moves the text:
// control characters, the byte order mark and the other zero-width and
// direction marks.
bool is_invisible(char32_t code_point) {
  return code_point < 0x20 || code_point == 0x7F ||
         (code_point >= 0x80 && code_point < 0xA0) || code_point == 0xFEFF ||
         (code_point >= 0x200B && code_point <= 0x200F) ||
         (code_point >= 0x2028 && code_point <= 0x202E) || code_point == 0x2060;
}

// The escape that shows `code_point` (decoded) or the byte `byte` (not UTF-8).
std::string escape_of(bool decoded, char32_t code_point, unsigned char byte) {
  char escape[12];
  if (decoded && code_point == '\n') return "\\n";
  if (decoded && code_point == '\r') return "\\r";
  if (decoded && code_point == '\t') return "\\t";
  if (decoded && code_point >= 0x80) {
    std::snprintf(escape, sizeof(escape), "\\u%04X", static_cast<unsigned>(code_point));
  } else {
    std::snprintf(escape, sizeof(escape), "\\x%02X", byte);
  }
  return escape;
}

}  // namespace

std::string excerpt(std::string_view text) {
  const std::string bytes(text.substr(0, kExcerptCharacters * 4));
  std::string quoted = "'";
  std::size_t shown = 0, at = 0;  // characters shown, escapes counted in full
  while (at < bytes.size()) {
    std::size_t start = at;
    char32_t code_point = 0;
    const bool decoded = decode_utf8(bytes, &at, &code_point);
    std::string piece;
    if (decoded && !is_invisible(code_point)) {
      piece = bytes.substr(start, at - start);
    } else {
      if (!decoded) at = start + 1;
      piece = escape_of(decoded, code_point, static_cast<unsigned char>(bytes[start]));
    }
    const std::size_t width = decoded && !is_invisible(code_point) ? 1 : piece.size();
    if (shown + width > kExcerptCharacters) {
      at = start;
      break;
    }
    quoted += piece;
    shown += width;
  }
  quoted += "'";
  if (at < text.size()) quoted += "...";
  return quoted;
}

}  // namespace bftext
