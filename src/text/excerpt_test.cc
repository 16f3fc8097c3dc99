#include "text/excerpt.h"

#include <gtest/gtest.h>

#include <string>

namespace bftext {
namespace {

std::string repeated(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

// What a message quotes: what shows is at most 80 characters, escapes
// counted in full, and nothing invisible passes unseen.
TEST(ExcerptTest, ShowsAtMostEightyCharactersAndEveryInvisibleOne) {
  struct Case {
    std::string text;
    std::string quoted;
  } cases[] = {
      {"Привіт", "'Привіт'"},
      {"\xEF\xBB\xBF"
       "1@0",
       "'\\uFEFF1@0'"},
      {"a\nb\r\tc\x01", "'a\\nb\\r\\tc\\x01'"},
      {"\xC2\x85", "'\\u0085'"},
      {"\xFF"
       "x",
       "'\\xFFx'"},
      {std::string(80, 'x'), "'" + std::string(80, 'x') + "'"},
      {std::string(81, 'x'), "'" + std::string(80, 'x') + "'..."},
      {std::string(400, '\0'), "'" + repeated("\\x00", 20) + "'..."},
      {"abc" + std::string(100, '\0'), "'abc" + repeated("\\x00", 19) + "'..."},
  };
  for (const Case& c : cases) EXPECT_EQ(excerpt(c.text), c.quoted);
}

}  // namespace
}  // namespace bftext
