#include "translation_files/po_writer.h"

#include <vector>

namespace bftext {
namespace {

// gettext's tools keep lines within 79 columns; a string line also holds its quotes.
constexpr std::size_t kStringWidth = 77;

std::size_t columns(const std::string& text, std::size_t begin, std::size_t end) {
  std::size_t count = 0;
  for (std::size_t i = begin; i < end; ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++count;
  }
  return count;
}

// Splits the escaped string `escaped` into the pieces that go on lines of
// their own: after each "\n", and after a space where a piece grows too wide.
std::vector<std::string> wrap(const std::string& escaped) {
  std::vector<std::string> pieces;
  std::size_t begin = 0;
  while (begin < escaped.size()) {
    // The end of this segment: just after the next escaped line break.
    std::size_t segment_end = escaped.size();
    for (std::size_t i = begin; i + 1 < escaped.size(); ++i) {
      if (escaped[i] == '\\') {
        if (escaped[i + 1] == 'n') {
          segment_end = i + 2;
          break;
        }
        ++i;  // skip the escaped character
      }
    }
    std::size_t end = segment_end;
    if (columns(escaped, begin, end) > kStringWidth) {
      // Break after the last space that keeps the piece within the width, or
      // else after the first space at all.
      std::size_t last_fit = 0, first = 0;
      for (std::size_t i = begin; i < segment_end; ++i) {
        if (escaped[i] != ' ' || i + 1 == segment_end) continue;
        if (first == 0) first = i + 1;
        if (columns(escaped, begin, i + 1) <= kStringWidth) last_fit = i + 1;
      }
      if (last_fit != 0) {
        end = last_fit;
      } else if (first != 0) {
        end = first;
      }
    }
    pieces.push_back(escaped.substr(begin, end - begin));
    begin = end;
  }
  return pieces;
}

void append_keyword(const char* keyword, const std::string& value, std::string* out) {
  std::vector<std::string> pieces = wrap(escape_po_string(value));
  std::string prefix = std::string(keyword) + " ";
  if (pieces.size() <= 1) {
    std::string piece = pieces.empty() ? "" : pieces[0];
    if (prefix.size() + 2 + columns(piece, 0, piece.size()) <= kStringWidth + 2) {
      *out += prefix + "\"" + piece + "\"\n";
      return;
    }
  }
  *out += prefix + "\"\"\n";
  for (const std::string& piece : pieces) *out += "\"" + piece + "\"\n";
}

}  // namespace

std::string escape_po_string(const std::string& text) {
  std::string escaped;
  escaped.reserve(text.size() + 8);
  for (char c : text) {
    switch (c) {
      case '\\':
        escaped += "\\\\";
        break;
      case '"':
        escaped += "\\\"";
        break;
      case '\n':
        escaped += "\\n";
        break;
      case '\t':
        escaped += "\\t";
        break;
      case '\r':
        escaped += "\\r";
        break;
      default:
        // Every other byte as itself, control bytes too: the common PO
        // libraries know no other escapes and would rewrite them, while the
        // bytes themselves come back unchanged through every tool.
        escaped += c;
    }
  }
  return escaped;
}

void append_po_entry(const PoEntry& entry, std::string* out) {
  for (const std::string& comment : entry.comments) *out += comment + "\n";
  if (!entry.flags.empty()) {
    *out += "#";
    for (const std::string& flag : entry.flags) *out += ", " + flag;
    *out += "\n";
  }
  if (entry.has_msgctxt) append_keyword("msgctxt", entry.msgctxt, out);
  append_keyword("msgid", entry.msgid, out);
  append_keyword("msgstr", entry.msgstr, out);
  *out += "\n";
}

}  // namespace bftext
