#include "sample/sample_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/block_table.h"
#include "testing/byte_assertions.h"

namespace bftext {
namespace {

std::size_t count_of(const std::string& s, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1))
    ++n;
  return n;
}

TEST(SampleDataTest, BlocksHoldTextsWithExactlyTheirLineBreaks) {
  std::string data = make_sample_data(11, kSampleDataSize);
  ASSERT_EQ(data.size(), kSampleDataSize);
  struct Case {
    std::int32_t begin, length;
    std::size_t pairs;
  } cases[] = {{begain1, key_num1, 14}, {begain2, key_num2, 195}};
  for (const Case& c : cases) {
    std::string block = data.substr(c.begin, c.length);
    EXPECT_EQ(count_of(block, "\r\n"), c.pairs);
    EXPECT_EQ(count_of(block, "\r"), c.pairs) << "no lone CR";
    EXPECT_EQ(count_of(block, "\n"), c.pairs) << "no lone LF";
    EXPECT_EQ(count_of(block, "\x1a"), 0u);
    EXPECT_GT(count_of(block, "\x85"), 0u);
    EXPECT_EQ(block.back(), '\0');
    EXPECT_NE(block.front(), '\0');
    EXPECT_GT(count_of(block, std::string(1, '\0') + "K"), 0u) << "several texts";
  }
  EXPECT_SAME_BYTES(make_sample_data(11, kSampleDataSize), data) << "deterministic";
}

}  // namespace
}  // namespace bftext
