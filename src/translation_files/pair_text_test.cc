#include "translation_files/pair_text.h"

#include <gtest/gtest.h>

#include "text/pair_rules.h"

namespace bftext {
namespace {

const CodePage& western() { return *find_code_page(1252); }

TEST(PairTextTest, ConvertsMarkersAndCodePageBytes) {
  struct Case {
    std::string pair_text;
    std::string po;
  } cases[] = {
      {"", ""},
      {"Hello", "Hello"},
      {"Line one\x01\x02line two", "Line one\nline two"},
      {"\x01\x02\x01\x02", "\n\n"},
      {"caf\xE9 \x80 \x85", "caf\xC3\xA9 \xE2\x82\xAC \xE2\x80\xA6"},
      {"\x81\x8D\x8F\x90\x9D", "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},
      // Lone marker bytes, a marker's bytes in the wrong order, a lone CR, a tab.
      {"a\x01 b\x02 \x02\x01 \x01\x01\x02", "a\x01 b\x02 \x02\x01 \x01\n"},
      {"cr\r tab\t \"q\" \\", "cr\r tab\t \"q\" \\"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pair_text_to_po(c.pair_text, western()), c.po) << c.pair_text;
    std::string back;
    RefusedCharacter refused;
    ASSERT_TRUE(po_to_pair_text(c.po, western(), &back, &refused)) << refused.message;
    EXPECT_EQ(back, c.pair_text);
  }
}

TEST(PairTextTest, EveryByteALineCanHoldComesBack) {
  for (int number : {1250, 1251, 1252}) {
    const CodePage& code_page = *find_code_page(number);
    std::string all;
    for (int byte = 1; byte < 256; ++byte) {
      // A line holds no LF, and a 0x1A would end the file.
      if (byte != '\n' && byte != 0x1A) all += static_cast<char>(byte);
    }
    all += "\x02\x01\x01";
    std::string back;
    RefusedCharacter refused;
    ASSERT_TRUE(
        po_to_pair_text(pair_text_to_po(all, code_page), code_page, &back, &refused))
        << refused.message;
    EXPECT_EQ(back, all) << number;
  }
}

TEST(PairTextTest, RefusesWhatAPairFileCannotHold) {
  struct Case {
    std::string po;
    std::size_t offset;
    std::string message;
  } cases[] = {
      {"ok \xD0\xB6", 3, "'\xD0\xB6' (U+0436) is not in code page 1252"},
      {"\xC2\x80", 0, "U+0080 is not in code page 1252"},
      {"emoji \xF0\x9F\x98\x80!", 6,
       "'\xF0\x9F\x98\x80' (U+1F600) is not in code page 1252"},
      {std::string("a\0b", 3), 1, "U+0000, a zero byte, would end the text in its slot"},
      {"a\x1A", 1, "U+001A would end the pair file for bftext where it stands"},
      {"ab\xC3", 2, "bytes that are not UTF-8"},
  };
  for (const Case& c : cases) {
    std::string text;
    RefusedCharacter refused;
    EXPECT_FALSE(po_to_pair_text(c.po, western(), &text, &refused)) << c.po;
    EXPECT_EQ(refused.offset, c.offset) << c.po;
    EXPECT_EQ(refused.message, c.message);
  }
  EXPECT_EQ(count_line_breaks("a\x01\x02\x01\x02 \x01 \x02"), 2u);
}

}  // namespace
}  // namespace bftext
