#include "text/utf8_judgement.h"

#include "text/code_page.h"
#include "text/text_encoding.h"
#include "text/utf8.h"

namespace bftext {
namespace {

// Characters above ASCII that a file must hold before its being well-formed
// UTF-8 throughout says that it was saved so.
constexpr std::size_t kSequencesToJudge = 3;

std::size_t count_utf8_sequences(const std::string& text) {
  std::size_t count = 0;
  for (unsigned char c : text) {
    if (c >= 0xC0) ++count;  // a lead byte; `text` is known to be UTF-8
  }
  return count;
}

// Whether every character of `text` (well-formed UTF-8) above ASCII is one that
// `code_page` holds, or, for 0, one that some code page of ours holds: an
// editor that re-encodes a file of the code page writes no other. One-byte
// text that merely looks like UTF-8 ("\xCD\xB3", Ukrainian "Ні" in 1251,
// reads as U+0373) decodes to characters from all over Unicode.
bool only_code_page_characters(const std::string& text, int code_page) {
  const CodePage* chosen = find_code_page(code_page);
  std::size_t at = 0;
  char32_t code_point = 0;
  while (at < text.size() && decode_utf8(text, &at, &code_point)) {
    if (code_point < 0x80) continue;
    char byte = 0;
    bool held = false;
    for (const CodePage* page : all_code_pages()) {
      if (chosen != nullptr && page != chosen) continue;
      held = held || unicode_to_byte(*page, code_point, &byte);
    }
    if (!held) return false;
  }
  return true;
}

}  // namespace

Utf8Judgement judge_utf8(const std::string& pair_chars, const Lines& lines,
                         const std::string& block_texts, bool from_image, int code_page) {
  Utf8Judgement judgement;
  if (!is_utf8(pair_chars) || !only_code_page_characters(pair_chars, code_page)) {
    return judgement;
  }
  std::size_t first_line = 0, at = 0;
  bool found = false;
  for (; first_line < lines.size() && !found; ++first_line) {
    found = find_utf8_sequence(std::string(lines[first_line]), &at, &judgement.length,
                               &judgement.code_point);
  }
  if (!found) return judgement;  // plain ASCII: nothing to tell
  judgement.line = static_cast<long>(first_line);
  bool saved_as_utf8 = false;
  if (is_ascii(block_texts)) {
    saved_as_utf8 = count_utf8_sequences(pair_chars) >= kSequencesToJudge;
  } else if (from_image) {
    if (is_utf8(block_texts)) return Utf8Judgement();  // the block reads as UTF-8
    saved_as_utf8 = true;
  }
  judgement.verdict =
      saved_as_utf8 ? Utf8Verdict::kSavedAsUtf8 : Utf8Verdict::kCannotTell;
  return judgement;
}

}  // namespace bftext
