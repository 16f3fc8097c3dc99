#include "text/code_page_guess.h"

#include <string>

#include "text/code_page.h"
#include "text/pair_file.h"
#include "text/pair_reader.h"

namespace bftext {
namespace {

// Words or letters that must be seen before a guess is made.
constexpr long kEnoughToTell = 2;

bool is_ascii_letter(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// True for a letter of Latin or Cyrillic script: what the one-byte code pages
// hold above ASCII, but their signs, superscripts and currency.
bool is_letter(char32_t code_point) {
  if (code_point < 0x80) return is_ascii_letter(static_cast<unsigned char>(code_point));
  if (code_point == 0xD7 || code_point == 0xF7) return false;  // × ÷
  return (code_point >= 0xC0 && code_point <= 0x24F) ||
         (code_point >= 0x400 && code_point <= 0x4FF) || code_point == 0x152 ||
         code_point == 0x153;
}

bool is_letter_in(const CodePage& page, unsigned char byte) {
  return byte < 0x80 ? is_ascii_letter(byte) : is_letter(page.upper[byte - 0x80]);
}

}  // namespace

int guess_code_page(std::string_view text) {
  const CodePage& cyrillic = *find_code_page(1251);
  const CodePage& central = *find_code_page(1250);
  const CodePage& western = *find_code_page(1252);
  auto letter = [&](unsigned char byte) {
    return is_letter_in(cyrillic, byte) || is_letter_in(central, byte);
  };
  long cyrillic_words = 0, central_letters = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    if (!letter(static_cast<unsigned char>(text[i]))) {
      ++i;
      continue;
    }
    std::size_t end = i;
    bool all_above = true;
    while (end < text.size() && letter(static_cast<unsigned char>(text[end]))) {
      all_above = all_above && static_cast<unsigned char>(text[end]) >= 0x80;
      ++end;
    }
    const std::string_view word = text.substr(i, end - i);
    i = end;
    if (all_above) {
      if (word.size() >= 3) ++cyrillic_words;
      continue;
    }
    // A word with ASCII letters: a letter of 1250 that 1252 lacks tells more
    // inside it than at its edge ("m³" is Western too).
    for (std::size_t k = 0; k < word.size(); ++k) {
      const unsigned char byte = static_cast<unsigned char>(word[k]);
      if (byte < 0x80 || !is_letter_in(central, byte) || is_letter_in(western, byte)) {
        continue;
      }
      central_letters += (k > 0 ? 1 : 0) + (k + 1 < word.size() ? 1 : 0);
    }
  }
  if (cyrillic_words >= kEnoughToTell && cyrillic_words >= central_letters) return 1251;
  if (central_letters >= kEnoughToTell) return 1250;
  return 0;
}

int guess_translations_code_page(Env& env, const Block& block) {
  std::string chars;
  if (!read_characters(env, block.pair_file, &chars).ok()) return 0;
  const PairFileLines pairs(std::move(chars));
  std::string translations;
  for (long k = 0; k < pairs.pairs(); ++k) {
    translations += pairs.replacement(k);
    translations += '\n';
  }
  return guess_code_page(translations);
}

}  // namespace bftext
