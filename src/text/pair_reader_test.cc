#include "text/pair_reader.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace bftext {
namespace {

// The pairs as std::getline() reads the same characters from streams: what
// the pair files of translators have always been read as.
std::vector<Pair> pairs_by_getline(const std::string& pair_chars,
                                   const std::string& count_chars) {
  std::istringstream pairs_in(pair_chars), counts_in(count_chars);
  std::vector<Pair> pairs;
  std::string stored, replacement, count_line = "";
  long pair_lines = 0, count_lines = 0;
  while (std::getline(pairs_in, stored)) {
    Pair pair;
    long stored_line = ++pair_lines;
    bool replaced = static_cast<bool>(std::getline(pairs_in, replacement));
    if (replaced) ++pair_lines;
    pair.text = replaced && !replacement.empty() ? replacement : stored;
    pair.text_line = replaced && !replacement.empty() ? stored_line + 1 : stored_line;
    if (std::getline(counts_in, count_line)) ++count_lines;
    pair.count_line = count_lines;
    pair.count = parse_count(count_line);
    pairs.push_back(pair);
  }
  return pairs;
}

std::vector<Pair> pairs_by_list(const std::string& pair_chars,
                                const std::string& count_chars) {
  const PairList list(pair_chars, count_chars);
  std::vector<Pair> pairs;
  for (long k = 0; k < list.size(); ++k) pairs.push_back(list[k].owned());
  return pairs;
}

TEST(PairListTest, ReadsThePairsAsGetlineDoesAtEveryKindOfEnd) {
  // Ends with and without a line end, empty lines, files that end early,
  // a count file whose last line has no line end (its number is kept) and
  // one whose last line has one (0 after it).
  const struct {
    const char* pairs;
    const char* counts;
  } kCases[] = {
      {"", ""},
      {"", "5\n"},
      {"A", ""},
      {"A", "5"},
      {"A\n", "5\n"},
      {"A\n\n", "5\n"},
      {"A\nB", "5"},
      {"A\nB\n", "5\n"},
      {"A\n\nB\n\nC", "5\n6"},
      {"A\n\nB\n\nC\n", "5\n6\n"},
      {"A\n\nB\n\nC\n\n\n\n", "5\n6\n7\n"},
      {"\n\n\n", "\n\n"},
      {"A\nRepl\nB\n\nC\nD\n", " 7\n+8x\n-9"},
      {"A\r\nR\r\n", "12\r\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message()
                 << "pairs \"" << c.pairs << "\", counts \"" << c.counts << "\"");
    std::vector<Pair> expected = pairs_by_getline(c.pairs, c.counts);
    std::vector<Pair> got = pairs_by_list(c.pairs, c.counts);
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      SCOPED_TRACE(testing::Message() << "pair " << i);
      EXPECT_EQ(got[i].text, expected[i].text);
      EXPECT_EQ(got[i].text_line, expected[i].text_line);
      EXPECT_EQ(got[i].count_line, expected[i].count_line);
      EXPECT_EQ(got[i].count, expected[i].count);
    }
  }
}

TEST(PairListTest, ReadsZeroBytesInsideLines) {
  const std::string pair_chars("Z\0ro\nR\0\n", 8);
  std::vector<Pair> got = pairs_by_list(pair_chars, "3\n");
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].text, std::string("R\0", 2));
  EXPECT_EQ(got[0].text_line, 2);
}

TEST(ParseCountTest, CountsByTheAtoiRuleHeldTo64Bits) {
  EXPECT_EQ(parse_count(" \t\v\f\r\n42 "), 42);
  EXPECT_EQ(parse_count("-17x"), -17);
  EXPECT_EQ(parse_count("+5"), 5);
  EXPECT_EQ(parse_count("x5"), 0);
  EXPECT_EQ(parse_count(""), 0);
  EXPECT_EQ(parse_count("99999999999999999999999"), INT64_MAX);
  EXPECT_EQ(parse_count("-99999999999999999999999"), -INT64_MAX);
}

}  // namespace
}  // namespace bftext
