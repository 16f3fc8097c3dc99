#include "cli/bftext.h"

#include <gtest/gtest.h>

#include <sstream>

#include "cli/command_line.h"
#include "cli/verb_table.h"
#include "io/block_table.h"
#include "io/mem_env.h"

namespace bftext {
namespace {

TEST(CommandLineTest, ParsesVerbsAndOptions) {
  CommandLine line;
  ASSERT_TRUE(parse_command_line({"-C", "some dir", "extract"}, &line).ok());
  EXPECT_EQ(line.dir, "some dir");
  EXPECT_EQ(line.verb, "extract");
  EXPECT_EQ(line.block, 0);
  ASSERT_TRUE(parse_command_line({"format", "--block", "2", "--force"}, &line).ok());
  EXPECT_EQ(line.block, 2);
  EXPECT_TRUE(line.force);
  ASSERT_TRUE(parse_command_line({"check", "--block=1"}, &line).ok());
  EXPECT_EQ(line.block, 1);
  ASSERT_TRUE(parse_command_line({"--help"}, &line).ok());
  EXPECT_TRUE(line.help);
  ASSERT_TRUE(parse_command_line({"--version"}, &line).ok());
  EXPECT_TRUE(line.version);
}

TEST(CommandLineTest, WrongCommandLinesExitTwoAndTouchNothing) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{}, "no verb given"},
      {{"-C", "dir"}, "no verb given"},
      {{"-C"}, "-C needs a directory"},
      {{"translate"}, "unknown verb 'translate'"},
      {{"--verbose", "extract"}, "unknown option '--verbose'"},
      {{"extract", "--block", "1"}, "unknown option '--block' for extract"},
      {{"reinsert", "more"}, "unexpected argument 'more'"},
      {{"format", "--block", "3"}, "--block takes 1 or 2, not '3'"},
      {{"unformat", "--block=0"}, "--block takes 1 or 2, not '0'"},
      {{"check", "--block"}, "--block needs 1 or 2"},
      {{"check", "--force"}, "unknown option '--force' for check"},
  };
  for (const Case& c : cases) {
    MemEnv env;
    env.files[kDataFile] = "data";
    std::ostringstream out, err;
    EXPECT_EQ(run_bftext(env, c.args, out, err), kExitUsage);
    EXPECT_EQ(err.str().rfind("bftext: " + c.message + "\n", 0), 0u) << err.str();
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(env.files.size(), 1u);
    EXPECT_EQ(env.files[kDataFile], "data");
  }
}

TEST(CommandLineTest, HelpListsEveryVerb) {
  MemEnv env;
  std::ostringstream out, err;
  EXPECT_EQ(run_bftext(env, {"--help"}, out, err), kExitOk);
  for (const VerbInfo& verb : verbs()) {
    EXPECT_NE(out.str().find("\n  " + std::string(verb.name) + " "), std::string::npos)
        << verb.name;
  }
  EXPECT_EQ(err.str(), "");
}

TEST(CommandLineTest, RefusedVerbsExitOneWithTheirMessage) {
  MemEnv env;
  std::ostringstream out, err;
  EXPECT_EQ(run_bftext(env, {"extract"}, out, err), kExitProblem);
  EXPECT_EQ(err.str(),
            "bftext: loc_UK_cmn.bf: not found; copy the game's loc_UK_cmn.bf into this "
            "folder first\n");
  EXPECT_TRUE(env.files.empty());
}

}  // namespace
}  // namespace bftext
