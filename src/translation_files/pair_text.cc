#include "translation_files/pair_text.h"

#include "text/utf8.h"

namespace bftext {

std::string pair_text_to_po(const std::string& text, const CodePage& code_page) {
  std::string po;
  pair_text_to_po(text, code_page, &po);
  return po;
}

void pair_text_to_po(const std::string& text, const CodePage& code_page,
                     std::string* po_out) {
  std::string& po = *po_out;
  po.clear();
  po.reserve(text.size() + text.size() / 4);
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A run of ASCII bytes other than the marker's is the same in UTF-8.
    std::size_t run_end = i;
    while (run_end < text.size() && static_cast<unsigned char>(text[run_end]) < 0x80 &&
           text[run_end] != '\x01') {
      ++run_end;
    }
    if (run_end > i) {
      po.append(text, i, run_end - i);
      i = run_end - 1;
      continue;
    }
    if (text[i] == '\x01' && i + 1 < text.size() && text[i + 1] == '\x02') {
      po += '\n';
      ++i;
    } else {
      append_utf8(byte_to_unicode(code_page, static_cast<unsigned char>(text[i])), &po);
    }
  }
}

bool po_to_pair_text(const std::string& po, const CodePage& code_page, std::string* text,
                     RefusedCharacter* refused) {
  text->clear();
  text->reserve(po.size());
  for (std::size_t at = 0; at < po.size();) {
    // A run of ASCII characters is the same bytes in the pair file, but for
    // a line feed, a zero byte and 0x1A, each taken below.
    std::size_t run_end = at;
    while (run_end < po.size() && static_cast<unsigned char>(po[run_end]) < 0x80 &&
           po[run_end] != '\n' && po[run_end] != '\0' && po[run_end] != '\x1A') {
      ++run_end;
    }
    text->append(po, at, run_end - at);
    at = run_end;
    if (at == po.size()) break;
    std::size_t start = at;
    char32_t code_point;
    if (!decode_utf8(po, &at, &code_point)) {
      refused->offset = start;
      refused->message = "bytes that are not UTF-8";
      return false;
    }
    char byte;
    if (code_point == '\n') {
      *text += "\x01\x02";
    } else if (code_point == 0) {
      refused->offset = start;
      refused->message = "U+0000, a zero byte, would end the text in its slot";
      return false;
    } else if (code_point == 0x1A) {
      refused->offset = start;
      refused->message = "U+001A would end the pair file for bftext where it stands";
      return false;
    } else if (unicode_to_byte(code_page, code_point, &byte)) {
      *text += byte;
    } else {
      refused->offset = start;
      refused->message = describe_code_point(code_point) + " is not in code page " +
                         std::to_string(code_page.number);
      return false;
    }
  }
  return true;
}

}  // namespace bftext
