#include "testing/byte_assertions.h"

#include <gtest/gtest.h>

#include <string>

namespace bftext {
namespace {

using namespace std::string_literals;

TEST(ByteAssertionsTest, SameBytesNamesTheFirstDifferenceAndShowsBothSides) {
  EXPECT_TRUE(same_bytes("a", "b", "same\0bytes"s, "same\0bytes"s));

  const std::string expected = std::string(40, 'x') + "\x01\x02" + std::string(40, 'y');
  std::string actual = expected;
  actual[41] = '\r';
  const std::string message =
      same_bytes("actual", "expected", actual, expected).message();
  EXPECT_HAS(message, "differ first at offset 41 (82 and 82 bytes)");
  EXPECT_HAS(message, "actual from offset 25:\n    78 78");
  EXPECT_HAS(message, "[0d]");
  EXPECT_HAS(message, "[02]");
  EXPECT_HAS(message, "\"xxxxxxxxxxxxxxx\\x01\\ryyyyyyyyyyyyyyyy\"");
  EXPECT_HAS(message, "\"xxxxxxxxxxxxxxx\\x01\\x02yyyyyyyyyyyyyyyy\"");
}

TEST(ByteAssertionsTest, SameBytesSaysWhereTheShorterEnds) {
  const std::string message = same_bytes("short", "long", "abc", "abcdef").message();
  EXPECT_HAS(message, "differ first at offset 3 (3 and 6 bytes)");
  EXPECT_HAS(message, "61 62 63 (ends)");
  EXPECT_HAS(message, "61 62 63 [64] 65 66");
}

TEST(ByteAssertionsTest, HasShowsTheNeedleAndWhereTheHaystackPartsFromIt) {
  EXPECT_TRUE(has_text("h", "n", "a haystack", "hay"));
  const std::string message =
      has_text("out", "\"line 12: error\"", "part2.txt:12: warning: x\n",
               "part2.txt:12: error")
          .message();
  EXPECT_HAS(message, "out lacks \"line 12: error\":\n  \"part2.txt:12: error\"");
  EXPECT_HAS(message,
             "its first 14 bytes are at offset 0, followed by:\n  \"warning: x\\n\"");
  EXPECT_HAS(message, "out (25 bytes):\n  \"part2.txt:12: warning: x\\n\"");
}

TEST(ByteAssertionsTest, LacksShowsWhereTheNeedleIs) {
  EXPECT_TRUE(lacks_text("h", "n", "a haystack", "needle"));
  const std::string message = lacks_text("out", "n", "one two three", "two").message();
  EXPECT_HAS(message, "out holds n (\"two\") at offset 4:\n  \"one two three\"");
}

TEST(ByteAssertionsTest, EscapedBytesCutsLongTexts) {
  EXPECT_EQ(escaped_bytes("a\"\\\0\x85"s), "\"a\\\"\\\\\\x00\\x85\"");
  EXPECT_EQ(escaped_bytes("abcdef", 3), "\"abc\"... (6 bytes in all)");
}

}  // namespace
}  // namespace bftext
