// Whether a pair file was saved as UTF-8 as a whole. An editor that saves a
// file as UTF-8 re-encodes every line of it, the original texts too; a file
// in a one-byte code page with letters above ASCII is almost never
// well-formed UTF-8 throughout (a letter of 1251 or an accented one of 1252
// next to another letter breaks it). So the whole file tells, never a byte
// pair of one line.
#ifndef BFTEXT_TEXT_UTF8_JUDGEMENT_H_
#define BFTEXT_TEXT_UTF8_JUDGEMENT_H_

#include <cstddef>
#include <string_view>

namespace bftext {

enum class Utf8Verdict {
  kNotUtf8,      // not UTF-8, plain ASCII, or the block's own texts are UTF-8
  kSavedAsUtf8,  // the file was saved as UTF-8: an error
  kCannotTell,   // it may have been: a warning
};

struct Utf8Judgement {
  Utf8Verdict verdict = Utf8Verdict::kNotUtf8;
  long line = 0;            // from 1: the first line with a character above ASCII
  char32_t code_point = 0;  // the first such character
  std::size_t length = 0;   // the bytes it takes
};

// Judges the pair file of characters `pair_chars`.
// `block_texts` are the block's own texts: from its extracted image when
// `from_image`, else the original-text lines of the pair file. Saved as UTF-8
// when the file is UTF-8 throughout while the block's texts from the image
// are not, or when it holds enough characters above ASCII to judge over a
// block of plain ASCII; cannot tell otherwise; not UTF-8 when the block's
// texts are well-formed UTF-8 themselves, or when a character it spells is
// not one of `code_page` (of any code page of ours for 0): no editor
// re-encoding a file of the code page writes such a character.
Utf8Judgement judge_utf8(std::string_view pair_chars, std::string_view block_texts,
                         bool from_image, int code_page);

}  // namespace bftext

#endif  // BFTEXT_TEXT_UTF8_JUDGEMENT_H_
