// Which code page a translator's text was written in, told from its bytes
// alone: for a run with no code page given or remembered, so that it can say
// which one to give instead of counting Cyrillic or Polish letters as
// Western ones.
#ifndef BFTEXT_TEXT_CODE_PAGE_GUESS_H_
#define BFTEXT_TEXT_CODE_PAGE_GUESS_H_

#include <string_view>

#include "game/block_table.h"
#include "platform/env.h"

namespace bftext {

// 1251 when `text` holds two words of three or more letters, all of them bytes
// above ASCII (Cyrillic in 1251; no Western language writes such words),
// 1250 when it holds letters of 1250 that 1252 has no letter for ("ł" is ³
// in 1252, "ą" is ¹) inside words that hold ASCII letters too; 0 when it tells neither
// (plain ASCII, Western letters, or too few to tell).
int guess_code_page(std::string_view text);

// guess_code_page() of the translations in the pair file of `block`; 0 when
// it cannot be read or they tell nothing.
int guess_translations_code_page(Env& env, const Block& block);

}  // namespace bftext

#endif  // BFTEXT_TEXT_CODE_PAGE_GUESS_H_
