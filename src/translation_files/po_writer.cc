#include "translation_files/po_writer.h"

#include <cstring>
#include <string_view>

namespace bftext {
namespace {

// gettext's tools keep lines within 79 columns; a string line also holds its quotes.
constexpr std::size_t kStringWidth = 77;

// The bytes that a PO string holds escaped, looked up instead of compared
// one by one: the writer asks of every byte it writes.
struct EscapedBytes {
  bool escaped[256] = {};
  constexpr EscapedBytes() {
    for (char c : {'\\', '"', '\n', '\t', '\r'})
      escaped[static_cast<unsigned char>(c)] = true;
  }
};
constexpr EscapedBytes kEscapedBytes;

// True for the bytes that a PO string holds escaped.
bool needs_escape(char c) { return kEscapedBytes.escaped[static_cast<unsigned char>(c)]; }

std::size_t columns(std::string_view text) {
  std::size_t count = 0;
  for (char c : text) {
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
  }
  return count;
}

// The end of the piece of the escaped string `escaped` that starts at
// `begin` and goes on a line of its own: just after the next "\n", or after
// a space where the piece would grow too wide.
std::size_t piece_end(std::string_view escaped, std::size_t begin) {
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
  if (columns(escaped.substr(begin, segment_end - begin)) <= kStringWidth) {
    return segment_end;
  }
  // Break after the last space that keeps the piece within the width, or
  // else after the first space at all.
  std::size_t last_fit = 0, first = 0, width = 0;
  for (std::size_t i = begin; i < segment_end; ++i) {
    if ((static_cast<unsigned char>(escaped[i]) & 0xC0) != 0x80) ++width;
    if (escaped[i] != ' ' || i + 1 == segment_end) continue;
    if (first == 0) first = i + 1;
    if (width <= kStringWidth) last_fit = i + 1;
  }
  if (last_fit != 0) return last_fit;
  if (first != 0) return first;
  return segment_end;
}

// Appends the contents of a PO string literal for `text` to `*out`: see
// escape_po_string().
void append_escaped(std::string_view text, std::string* out) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The bytes up to the next one to escape, as they are: every other
    // byte as itself, control bytes too. The common PO libraries know no
    // other escapes and would rewrite them, while the bytes themselves come
    // back unchanged through every tool.
    std::size_t plain_end = i;
    while (plain_end < text.size() && !needs_escape(text[plain_end])) ++plain_end;
    out->append(text.data() + i, plain_end - i);
    if (plain_end == text.size()) break;
    i = plain_end;
    switch (text[i]) {
      case '\\':
        out->append("\\\\");
        break;
      case '"':
        out->append("\\\"");
        break;
      case '\n':
        out->append("\\n");
        break;
      case '\t':
        out->append("\\t");
        break;
      case '\r':
        out->append("\\r");
        break;
    }
  }
}

}  // namespace

std::string escape_po_string(const std::string& text) {
  std::string escaped;
  escaped.reserve(text.size() + 8);
  append_escaped(text, &escaped);
  return escaped;
}

void append_po_keyword(const char* keyword, std::string_view value, std::string* out) {
  // Escaped straight after the keyword, where it stays when it is one piece
  // that fits on the keyword's line: no line break but at its end, and
  // narrow enough (piece_end() would find the same).
  const std::size_t keyword_width = std::strlen(keyword) + 3;  // keyword, " \"", "\""
  const std::size_t start = out->size() + keyword_width - 1;
  out->append(keyword).append(" \"");
  append_escaped(value, out);
  const std::string_view escaped(out->data() + start, out->size() - start);
  const std::size_t line_break = value.find('\n');
  if ((line_break == std::string_view::npos || line_break + 1 == value.size()) &&
      keyword_width + columns(escaped) <= kStringWidth + 2) {
    out->append("\"\n");
    return;
  }
  // Else an empty string on the keyword's line and a line for each piece.
  const std::string pieces(escaped);
  out->resize(start);
  out->append("\"\n");
  for (std::size_t begin = 0, end; begin < pieces.size(); begin = end) {
    end = piece_end(pieces, begin);
    out->append(1, '"').append(pieces, begin, end - begin).append("\"\n");
  }
}

void append_po_entry(const PoEntry& entry, std::string* out) {
  for (const std::string& comment : entry.comments) out->append(comment).append(1, '\n');
  if (!entry.flags.empty()) {
    *out += "#";
    for (const std::string& flag : entry.flags) out->append(", ").append(flag);
    *out += "\n";
  }
  if (entry.has_msgctxt) append_po_keyword("msgctxt", entry.msgctxt, out);
  append_po_keyword("msgid", entry.msgid, out);
  append_po_keyword("msgstr", entry.msgstr, out);
  *out += "\n";
}

}  // namespace bftext
