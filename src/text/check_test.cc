#include "text/check.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "io/mem_env.h"
#include "text/unformat.h"

namespace bftext {
namespace {

TEST(CheckTest, ListsWhatUnformattingWouldWarnAbout) {
  MemEnv env;
  // Pair 1 fits; pair 2's replacement (line 4) fills its slot; pair 3's stored
  // text (line 5) is too long; pair 4 is skipped; pair 5 has an impossible count.
  env.files["part2.txt"] =
      "Fits\r\n\r\nOld\r\nExactly8\r\nToo long\r\n\r\nSkipped\r\n\r\nE\r\n\r\n";
  env.files["char_num2.txt"] = "6\r\n8\r\n4\r\n0\r\n80000";
  std::ostringstream out;
  CheckReport report;
  ASSERT_TRUE(check_block(env, kBlock2, out, &report).ok());
  EXPECT_EQ(
      out.str(),
      "char_num2.txt:5: a slot of 80000 cannot be: no block is longer than 74060 bytes\n"
      "part2.txt:4: 8 characters in a slot of 8\n"
      "part2.txt:5: 8 characters in a slot of 4\n"
      "part2.txt: 2 of 4 texts do not fit their slots (each needs room for one zero "
      "byte); char_num2.txt holds 1 impossible slot length\n");
  EXPECT_EQ(env.files.size(), 2u) << "check writes nothing";
  EXPECT_EQ(env.key_waits, 0);

  // Unformatting warns about exactly the texts listed.
  env.files["char_num2.txt"] = "6\r\n8\r\n4\r\n0\r\n3";
  std::ostringstream console;
  long overflows = 0;
  ASSERT_TRUE(unformat_block(env, kBlock2, console, &overflows).ok());
  EXPECT_EQ(overflows, 2);
  EXPECT_EQ(console.str(),
            "warning! text out of length!\nthe wrong sentence is \nExactly8\n"
            "warning! text out of length!\nthe wrong sentence is \nToo long\n");
}

TEST(CheckTest, SaysWhenAllTextsFit) {
  MemEnv env;
  env.files["part1.txt"] = "A\r\n\r\nB\r\nBe\r\n";
  env.files["char_num1.txt"] = "2\r\n3";
  std::ostringstream out;
  CheckReport report;
  ASSERT_TRUE(check_block(env, kBlock1, out, &report).ok());
  EXPECT_EQ(out.str(), "part1.txt: all 2 texts fit their slots\n");
}

TEST(CheckTest, MissingInputsAreFaults) {
  MemEnv env;
  env.files["part2.txt"] = "A\r\n\r\n";
  std::ostringstream out;
  CheckReport report;
  Status status = check_block(env, kBlock2, out, &report);
  ASSERT_FALSE(status.ok());
  EXPECT_EQ(status.message().rfind("char_num2.txt: cannot open", 0), 0u);
  EXPECT_EQ(out.str(), "");
}

}  // namespace
}  // namespace bftext
