// The one-byte Windows code pages that the game's texts may be written in,
// as tables from byte to Unicode and back.
//
// Bytes below 0x80 are ASCII, control bytes included. The bytes that a code
// page leaves undefined (0x81, 0x8D, 0x8F, 0x90 and 0x9D in 1252) stand for the
// C1 control of the same number (0x81 is U+0081), as Windows and the
// best-fit tables of Unicode.org take them: those code points are held by no
// other byte, so every byte comes back as itself and nothing a block holds is
// ever lost on the way through Unicode.
#ifndef BFTEXT_TEXT_CODE_PAGE_H_
#define BFTEXT_TEXT_CODE_PAGE_H_

#include <string>
#include <vector>

namespace bftext {

struct CodePage {
  int number;           // 1252 for Windows-1252
  char16_t upper[128];  // the code point of each byte from 0x80 to 0xFF
};

// The code page used when none is chosen: Windows-1252, Western European.
constexpr int kDefaultCodePage = 1252;

// The code page of a run: the one given on the command line, else the one
// remembered beside the data file, else none (0).
struct CodePageChoice {
  int number = 0;           // 0 when none was given or remembered
  bool remembered = false;  // it came from the record beside the data file
};

// The code page of `number`, or null when it is not one of ours.
const CodePage* find_code_page(int number);

// Every code page, in the order of their numbers (1250, 1251, 1252).
const std::vector<const CodePage*>& all_code_pages();

// The numbers of all code pages, for messages: "1250, 1251 or 1252".
std::string code_page_numbers();

// How messages name `number`: "code page 1251 (Windows-1251)".
std::string code_page_name(int number);

// The Unicode code point that `byte` stands for in `code_page`.
char32_t byte_to_unicode(const CodePage& code_page, unsigned char byte);

// Sets `*byte` to the byte that stands for `code_point` in `code_page`;
// false, leaving `*byte` as it was, when the code page has none.
bool unicode_to_byte(const CodePage& code_page, char32_t code_point, char* byte);

}  // namespace bftext

#endif  // BFTEXT_TEXT_CODE_PAGE_H_
