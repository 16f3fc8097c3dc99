/*
 * Holds the UTF-8 encoder, decoder, whole-string check and message text to fixed byte strings.
 * Good characters go both ways over the same bytes, so encoder and decoder must agree; malformed
 * ones must be refused by the decoder and by the whole-string check alike.
 */
#include "text/utf8.h"

#include <gtest/gtest.h>

namespace bftext {
namespace {

TEST(Utf8Test, EncodesAndDecodesEveryLength) {
  struct Case {
    char32_t code_point;
    // A std::string and not a char pointer, because the one byte of U+0000 is NUL and would
    // otherwise read as an empty string.
    std::string bytes;
  } cases[] = {
      {0x0000, std::string(1, '\0')},
      {0x0041, "A"},
      {0x007F, "\x7F"},
      {0x0080, "\xC2\x80"},
      {0x00E9, "\xC3\xA9"},
      {0x07FF, "\xDF\xBF"},
      {0x0800, "\xE0\xA0\x80"},
      {0x20AC, "\xE2\x82\xAC"},
      {0xFFFD, "\xEF\xBF\xBD"},
      {0x10000, "\xF0\x90\x80\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
  };
  for (const Case& c : cases) {
    std::string encoded;
    append_utf8(c.code_point, &encoded);
    EXPECT_EQ(encoded, c.bytes) << std::hex << c.code_point;
    std::size_t at = 0;
    char32_t decoded = 0;
    ASSERT_TRUE(decode_utf8(c.bytes, &at, &decoded)) << std::hex << c.code_point;
    EXPECT_EQ(decoded, c.code_point);
    EXPECT_EQ(at, c.bytes.size());
  }
}

TEST(Utf8Test, RefusesMalformedSequences) {
  const char* malformed[] = {
      "\x80",              // a continuation byte alone
      "\xC3",              // cut by the end
      "\xC3(",             // a missing continuation byte
      "\xC0\xAF",          // overlong '/'
      "\xC1\xBF",          // overlong
      "\xE0\x80\xAF",      // overlong in three bytes
      "\xF0\x80\x80\xAF",  // overlong in four bytes
      "\xED\xA0\x80",      // a surrogate
      "\xF4\x90\x80\x80",  // past U+10FFFF
      "\xF5\x80\x80\x80",  // no such lead byte
      "\xFF",
      "\xE2\x82",  // cut
  };
  for (const char* bytes : malformed) {
    std::size_t at = 0;
    char32_t code_point = 0;
    EXPECT_FALSE(decode_utf8(bytes, &at, &code_point)) << bytes;
    // A refusal leaves the position where it was, even when the first bytes were good, as in E2
    // 82.
    EXPECT_EQ(at, 0u);
    // The good start makes the check read on to reach the bad bytes.
    EXPECT_FALSE(is_utf8(std::string("ok ") + bytes));
  }
  EXPECT_TRUE(is_utf8("caf\xC3\xA9 \xE2\x82\xAC"));
  std::string replaced;
  // A surrogate and a value past U+10FFFF are each written as U+FFFD, EF BF BD.
  append_utf8(0xD800, &replaced);
  append_utf8(0x110000, &replaced);
  EXPECT_EQ(replaced, "\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(Utf8Test, DescribesCharactersForMessages) {
  EXPECT_EQ(describe_code_point(0x0436), "'\xD0\xB6' (U+0436)");
  EXPECT_EQ(describe_code_point(0x1F600), "'\xF0\x9F\x98\x80' (U+1F600)");
  // Controls and the space are given by number alone, since quoting them would show nothing
  // readable.
  EXPECT_EQ(describe_code_point(0x0007), "U+0007");
  EXPECT_EQ(describe_code_point(0x0081), "U+0081");
  EXPECT_EQ(describe_code_point(0x0020), "U+0020");
}

}  // namespace
}  // namespace bftext
