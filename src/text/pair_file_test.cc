#include "text/pair_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace bftext {
namespace {

std::vector<std::string> all_lines(const Lines& lines) {
  std::vector<std::string> all;
  for (std::size_t i = 0; i < lines.size(); ++i) all.emplace_back(lines[i]);
  return all;
}

TEST(LinesTest, SplitsAtEachLineEndAndNoFurtherAfterTheLast) {
  using V = std::vector<std::string>;
  EXPECT_EQ(all_lines(Lines("")), V{});
  EXPECT_EQ(all_lines(Lines("\n")), V{""});
  EXPECT_EQ(all_lines(Lines("\n\n")), (V{"", ""}));
  EXPECT_EQ(all_lines(Lines("a")), V{"a"});
  EXPECT_EQ(all_lines(Lines("a\n")), V{"a"});
  EXPECT_EQ(all_lines(Lines("a\n\nbc")), (V{"a", "", "bc"}));
  EXPECT_EQ(all_lines(Lines("a\r\nb\r\n")), (V{"a\r", "b\r"}));
  EXPECT_EQ(all_lines(count_file_lines("5\n6\n \t\r\n\n")), (V{"5", "6"}));
}

TEST(LinesTest, FindsTheFirstLineHoldingACharacter) {
  const std::string zero_in_third("a\nb\nc\0d\ne\0", 11);
  EXPECT_EQ(Lines(zero_in_third).first_line_holding('\0'), 2u);
  EXPECT_EQ(Lines(std::string("\0\n", 2)).first_line_holding('\0'), 0u);
  EXPECT_EQ(Lines(std::string("a\n\0", 3)).first_line_holding('\0'), 1u);
  EXPECT_EQ(Lines("a\nb\n").first_line_holding('\0'), 2u);  // none: size()
  EXPECT_EQ(Lines("").first_line_holding('\0'), 0u);
  EXPECT_EQ(Lines("a\nb\nxy").first_line_holding('y'), 2u);
}

}  // namespace
}  // namespace bftext
