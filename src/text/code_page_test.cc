/*
 * Checks the code page tables in both directions: that bytes survive the way to Unicode and back,
 * that chosen bytes give the expected characters, and that characters a page lacks are refused.
 */
#include "text/code_page.h"

#include <gtest/gtest.h>

#include <set>

namespace bftext {
namespace {

TEST(CodePageTest, EveryByteComesBackAsItself) {
  for (int number : {1250, 1251, 1252}) {
    const CodePage* code_page = find_code_page(number);
    ASSERT_NE(code_page, nullptr) << number;
    std::set<char32_t> seen;
    for (int byte = 0; byte < 256; ++byte) {
      char32_t code_point = byte_to_unicode(*code_page, static_cast<unsigned char>(byte));
      // Two bytes sharing a code point could not both come back as themselves, so a repeat is
      // reported here, before the way back is tried.
      EXPECT_TRUE(seen.insert(code_point).second)
          << number << ": two bytes give U+" << std::hex << code_point;
      char back = 0;
      ASSERT_TRUE(unicode_to_byte(*code_page, code_point, &back))
          << number << " " << byte;
      EXPECT_EQ(static_cast<unsigned char>(back), byte) << number;
    }
  }
}

// A round trip alone would also pass with two entries swapped, so these fixed pairs pin actual
// values, including bytes whose meaning differs by page: 0xB9 is U+0105 in 1250 but U+2116 in
// 1251.
TEST(CodePageTest, HoldsThePublishedCharacters) {
  struct Case {
    int code_page;
    unsigned char byte;
    char32_t code_point;
  } cases[] = {
      {1252, 0x80, 0x20AC},
      {1252, 0x85, 0x2026},
      {1252, 0x9F, 0x0178},
      {1252, 0xE9, 0x00E9},
      {1252, 0x0A, 0x000A},
      {1252, 0x7F, 0x007F},
      {1250, 0x8A, 0x0160},
      {1250, 0xB9, 0x0105},
      {1250, 0xFF, 0x02D9},
      {1251, 0xC0, 0x0410},
      {1251, 0xFF, 0x044F},
      {1251, 0x88, 0x20AC},
      {1251, 0xB9, 0x2116},
      // Bytes the code page leaves undefined stand for the C1 control of their number.
      {1252, 0x81, 0x0081},
      {1252, 0x8D, 0x008D},
      {1252, 0x8F, 0x008F},
      {1252, 0x90, 0x0090},
      {1252, 0x9D, 0x009D},
      {1250, 0x83, 0x0083},
      {1250, 0x98, 0x0098},
      {1251, 0x98, 0x0098},
  };
  for (const Case& c : cases) {
    const CodePage& code_page = *find_code_page(c.code_page);
    EXPECT_EQ(byte_to_unicode(code_page, c.byte), c.code_point)
        << c.code_page << " byte " << int{c.byte};
  }
}

TEST(CodePageTest, RefusesWhatItCannotHold) {
  const CodePage& western = *find_code_page(1252);
  char byte = 'x';
  // U+0080 is refused although other C1 controls are held, because byte 0x80 is defined in 1252
  // and gives U+20AC.
  for (char32_t code_point : {0x0436u, 0x0080u, 0x0100u, 0x4E2Du, 0x1F600u, 0xFFFDu}) {
    EXPECT_FALSE(unicode_to_byte(western, code_point, &byte)) << std::hex << code_point;
  }
  // A refusal must leave the output byte as it was, so the initial 'x' has to survive all six
  // calls.
  EXPECT_EQ(byte, 'x');
  ASSERT_TRUE(unicode_to_byte(*find_code_page(1251), 0x0436, &byte));
  EXPECT_EQ(static_cast<unsigned char>(byte), 0xE6);
  EXPECT_EQ(find_code_page(437), nullptr);
  EXPECT_EQ(find_code_page(0), nullptr);
  EXPECT_EQ(code_page_numbers(), "1250, 1251 or 1252");
}

}  // namespace
}  // namespace bftext
