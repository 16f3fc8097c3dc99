#include "text/utf8_judgement.h"

#include <algorithm>

#include "text/code_page.h"
#include "text/text_encoding.h"
#include "text/utf8.h"

namespace bftext {
namespace {

// Characters above ASCII that a file must hold before its being well-formed
// UTF-8 throughout says that it was saved so.
constexpr std::size_t kSequencesToJudge = 3;

std::size_t count_utf8_sequences(std::string_view text) {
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
bool only_code_page_characters(std::string_view text, int code_page) {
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

Utf8Judgement judge_utf8(std::string_view pair_chars, std::string_view block_texts,
                         bool from_image, int code_page) {
  Utf8Judgement judgement;
  // Plain ASCII, the common case, tells nothing: no need to decode it.
  if (is_ascii(pair_chars) || !is_utf8(pair_chars) ||
      !only_code_page_characters(pair_chars, code_page)) {
    return judgement;
  }
  // No sequence spans a line end (an LF is no continuation byte), so the
  // first one in the file is the first one of the first line holding one.
  std::size_t at = 0;
  if (!find_utf8_sequence(pair_chars, &at, &judgement.length, &judgement.code_point)) {
    return judgement;
  }
  judgement.line = 1 + static_cast<long>(
                           std::count(pair_chars.begin(), pair_chars.begin() + at, '\n'));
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
