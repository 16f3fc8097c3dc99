#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <sstream>

#include "cli/bftext.h"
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
  ASSERT_TRUE(parse_command_line({"--print-blocks"}, &line).ok());
  EXPECT_TRUE(line.print_blocks);
  EXPECT_EQ(line.verb, "");
}

// Command lines that stop before any verb runs: what they print, where, and
// their exit status. A wrong one says what is wrong, then the usage line. The
// data file is there, and must stay untouched.
TEST(CommandLineTest, HelpAndWrongCommandLines) {
  struct Case {
    std::vector<std::string> args;
    int exit_status;
    std::vector<std::string> out;  // fragments of standard output, in order
    std::vector<std::string> err;  // fragments of standard error, in order
  } cases[] = {
      {{"--help"},
       0,
       {"usage: bftext [-C DIR] VERB [OPTIONS]\n", "\n  format      make a pair file",
        "\n  --print-blocks "},
       {}},
      {{"-h"}, 0, {"usage: bftext [-C DIR] VERB"}, {}},
      {{"--version"}, 0, {"bftext "}, {}},
      {{"--print-blocks"}, 0, {"1 25659488 2637\n2 25665375 74060\n"}, {}},
      {{"format", "--help"},
       0,
       {"usage: bftext [-C DIR] format [--block N] [--force]\n",
        "  --block N     the block: 1 (the default) or 2\n", "  --force ",
        "Reads:   org.txt (block 1) or org2.txt (block 2)\n", "Writes:  part1.txt",
        "\nExample:\n  bftext format --block 2\n"},
       {}},
      {{"unformat", "--help"},
       0,
       {"usage: bftext [-C DIR] unformat [--block N] [--force]\n",
        "  --block N     the block: 1 or 2 (the default)\n"},
       {}},
      {{"--help", "check"},
       0,
       {"usage: bftext [-C DIR] check [--block N] [--codepage CP]\n"},
       {}},
      {{"-C", "game", "reinsert", "-h"}, 0, {"Writes:  loc_UK_cmn.bf, in place"}, {}},
      {{"extract", "--help"},
       0,
       {"usage: bftext [-C DIR] extract [--original]\n", "Options:\n  --original  ",
        "\n  -C DIR "},
       {}},
      {{}, 2, {}, {"bftext: no verb given\n", "'bftext --help' lists the verbs\n"}},
      {{"-C", "dir"}, 2, {}, {"bftext: no verb given\n"}},
      {{"-C"}, 2, {}, {"bftext: -C needs a directory\n"}},
      {{"exrtact"},
       2,
       {},
       {"bftext: unknown verb 'exrtact'; did you mean 'extract'?\n",
        "'bftext --help' lists the verbs"}},
      {{"Check", "--block", "1"}, 2, {}, {"unknown verb 'Check'; did you mean 'check'?"}},
      {{"unfromat", "--help"}, 2, {}, {"did you mean 'unformat'?"}},
      {{"translate"}, 2, {}, {"bftext: unknown verb 'translate'\n"}},
      {{"frobnicate"}, 2, {}, {"bftext: unknown verb 'frobnicate'\n"}},
      {{"--verbose", "extract"}, 2, {}, {"bftext: unknown option '--verbose'\n"}},
      {{"--print-blok"}, 2, {}, {"did you mean '--print-blocks'?"}},
      {{"format", "--blok", "2"},
       2,
       {},
       {"bftext: unknown option '--blok' for format; did you mean '--block'?\n",
        "usage: bftext [-C DIR] format [--block N] [--force]; "
        "'bftext format --help' says more\n"}},
      {{"format", "--forse"}, 2, {}, {"did you mean '--force'?"}},
      {{"extract", "--hlep"},
       2,
       {},
       {"unknown option '--hlep' for extract; did you mean '--help'?"}},
      {{"extract", "--all"}, 2, {}, {"bftext: unknown option '--all' for extract\n"}},
      {{"extract", "--block", "1"},
       2,
       {},
       {"bftext: unknown option '--block' for extract\n"}},
      {{"check", "--force"}, 2, {}, {"bftext: unknown option '--force' for check\n"}},
      {{"format", "--block", "3"}, 2, {}, {"bftext: --block takes 1 or 2, not '3'\n"}},
      {{"format", "--block=3"}, 2, {}, {"bftext: --block takes 1 or 2, not '3'\n"}},
      {{"unformat", "--block=0"}, 2, {}, {"bftext: --block takes 1 or 2, not '0'\n"}},
      {{"format", "--block"}, 2, {}, {"bftext: --block needs 1 or 2\n"}},
      {{"check", "--block"}, 2, {}, {"bftext: --block needs 1 or 2\n"}},
      {{"format", "--force=yes"}, 2, {}, {"bftext: --force takes no value\n"}},
      {{"check", "part2.txt"}, 2, {}, {"bftext: unexpected argument 'part2.txt'\n"}},
      {{"reinsert", "more"}, 2, {}, {"bftext: unexpected argument 'more'\n"}},
      {{"--block", "2", "check"}, 2, {}, {"bftext: unknown option '--block'\n"}},
  };
  for (const Case& c : cases) {
    std::string args;
    for (const std::string& arg : c.args) args += " " + arg;
    SCOPED_TRACE("bftext" + args);
    MemEnv env;
    env.files[kDataFile] = "data";
    std::ostringstream out, err;
    EXPECT_EQ(run_bftext(env, c.args, out, err), c.exit_status);
    const std::pair<std::string, const std::vector<std::string>*> streams[] = {
        {out.str(), &c.out}, {err.str(), &c.err}};
    for (const auto& stream : streams) {
      EXPECT_EQ(stream.first.empty(), stream.second->empty()) << stream.first;
      std::size_t at = 0;
      for (const std::string& fragment : *stream.second) {
        at = stream.first.find(fragment, at);
        ASSERT_NE(at, std::string::npos) << "no '" << fragment << "' in\n"
                                         << stream.first;
      }
    }
    if (c.exit_status == kExitUsage) {
      // A line that says what is wrong, then the usage line, and nothing else.
      const std::string text = err.str();
      std::size_t first_end = text.find('\n');
      ASSERT_NE(first_end, std::string::npos) << text;
      EXPECT_EQ(text.rfind("bftext: ", 0), 0u) << text;
      EXPECT_NE(text.substr(0, first_end + 1).find(c.err.front()), std::string::npos)
          << text;
      EXPECT_EQ(text.compare(first_end + 1, 23, "usage: bftext [-C DIR] "), 0) << text;
      EXPECT_EQ(text.find('\n', first_end + 1), text.size() - 1) << text;
    }
    EXPECT_EQ(env.files.size(), 1u);
    EXPECT_EQ(env.files[kDataFile], "data");
  }
}

// Every verb's help lists -C DIR among its options, so -C is taken after the
// verb as well as before it.
TEST(CommandLineTest, DirectoryBeforeOrAfterTheVerb) {
  const std::vector<std::string> lines[] = {
      {"-C", "game", "check", "--block", "1"},
      {"check", "-C", "game", "--block", "1"},
      {"check", "--block", "1", "-C", "game"},
  };
  for (const std::vector<std::string>& args : lines) {
    CommandLine line;
    Status status = parse_command_line(args, &line);
    ASSERT_TRUE(status.ok()) << status.message();
    EXPECT_EQ(line.dir, "game");
    EXPECT_EQ(line.verb, "check");
    EXPECT_EQ(line.block, 1);
  }
  CommandLine line;
  EXPECT_EQ(parse_command_line({"check", "-C"}, &line).message(), "-C needs a directory");
}

}  // namespace
}  // namespace bftext
