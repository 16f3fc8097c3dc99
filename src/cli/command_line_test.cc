#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <sstream>

#include "cli/bftext.h"
#include "game/block_table.h"
#include "testing/byte_assertions.h"
#include "testing/mem_env.h"

namespace bftext {
namespace {

// The usage lines that follow the message on a wrong command line, after
// "usage: bftext [-C DIR] ".
const char* const kUsage = "VERB [OPTIONS]; 'bftext --help' lists the verbs\n";
const char* const kFormatUsage =
    "format [--block N] [--force]; 'bftext format --help' says more\n";
const char* const kExtractUsage =
    "extract [--original]; 'bftext extract --help' says more\n";
const char* const kCheckUsage =
    "check [--block N] [--codepage CP]; 'bftext check --help' says more\n";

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

// Runs `args`, which stop before any verb runs, in a folder that holds a data
// file, and checks the exit status and that the fragments of `out` and `err`
// come in order on standard output and error (each empty when they are). The
// data file stays untouched, and nothing else is written. Returns what went to
// standard error.
std::string expect_stops(const std::vector<std::string>& args, int exit_status,
                         const std::vector<std::string>& out_fragments,
                         const std::vector<std::string>& err_fragments) {
  std::string line = "bftext";
  for (const std::string& arg : args) line += " " + arg;
  SCOPED_TRACE(line);
  MemEnv env;
  env.files[kDataFile] = "data";
  std::ostringstream out, err;
  EXPECT_EQ(run_bftext(env, args, out, err), exit_status);
  const std::pair<std::string, const std::vector<std::string>*> streams[] = {
      {out.str(), &out_fragments}, {err.str(), &err_fragments}};
  for (const auto& stream : streams) {
    EXPECT_EQ(stream.first.empty(), stream.second->empty()) << stream.first;
    std::size_t at = 0;
    for (const std::string& fragment : *stream.second) {
      at = stream.first.find(fragment, at);
      EXPECT_NE(at, std::string::npos) << "no '" << fragment << "' in\n" << stream.first;
      if (at == std::string::npos) break;
    }
  }
  EXPECT_EQ(env.files.size(), 1u);
  EXPECT_EQ(env.files[kDataFile], "data");
  return err.str();
}

// Help, the version and the blocks go to standard output and exit 0.
TEST(CommandLineTest, HelpVersionAndBlocks) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> out;  // fragments of standard output, in order
  } cases[] = {
      {{"--help"},
       {"usage: bftext [-C DIR] VERB [OPTIONS]\n", "\n  format      make a pair file",
        "\n  --print-blocks "}},
      {{"-h"}, {"usage: bftext [-C DIR] VERB"}},
      {{"--version"}, {"bftext "}},
      {{"--print-blocks"}, {"1 25659488 2637\n2 25665375 74060\n"}},
      {{"format", "--help"},
       {"usage: bftext [-C DIR] format [--block N] [--force]\n",
        "  --block N     the block: 1 (the default) or 2\n", "  --force ",
        "Reads:   org.txt (block 1) or org2.txt (block 2)\n", "Writes:  part1.txt",
        "\nExample:\n  bftext format --block 2\n"}},
      {{"unformat", "--help"},
       {"usage: bftext [-C DIR] unformat [--block N] [--force]\n",
        "  --block N     the block: 1 or 2 (the default)\n"}},
      {{"--help", "check"},
       {"usage: bftext [-C DIR] check [--block N] [--codepage CP]\n"}},
      {{"help", "check"}, {"usage: bftext [-C DIR] check [--block N] [--codepage CP]\n"}},
      {{"help"}, {"usage: bftext [-C DIR] VERB [OPTIONS]\n"}},
      {{"-C", "game", "reinsert", "-h"}, {"Writes:  loc_UK_cmn.bf, in place"}},
      {{"extract", "--help"},
       {"usage: bftext [-C DIR] extract [--original]\n", "Options:\n  --original  ",
        "\n  -C DIR "}},
  };
  for (const Case& c : cases) expect_stops(c.args, kExitOk, c.out, {});
}

// A wrong command line exits 2 with two lines on standard error: what is
// wrong (the nearest name to a mistyped one), then the usage.
TEST(CommandLineTest, WrongCommandLines) {
  struct Case {
    std::vector<std::string> args;
    std::string message;  // a fragment of the first line
    std::string usage;    // the second line
  } cases[] = {
      {{}, "bftext: no verb given\n", kUsage},
      {{"-C", "dir"}, "bftext: no verb given\n", kUsage},
      {{"-C"}, "bftext: -C needs a directory\n", kUsage},
      {{"exrtact"}, "bftext: unknown verb 'exrtact'; did you mean 'extract'?\n", kUsage},
      {{"Check", "--block", "1"}, "unknown verb 'Check'; did you mean 'check'?", kUsage},
      {{"unfromat", "--help"}, "did you mean 'unformat'?", kUsage},
      {{"translate"}, "bftext: unknown verb 'translate'\n", kUsage},
      {{"frobnicate"}, "bftext: unknown verb 'frobnicate'\n", kUsage},
      {{"--verbose", "extract"}, "bftext: unknown option '--verbose'\n", kUsage},
      {{"--print-blok"}, "did you mean '--print-blocks'?", kUsage},
      {{"--block", "2", "check"}, "bftext: unknown option '--block'\n", kUsage},
      {{"format", "--blok", "2"},
       "bftext: unknown option '--blok' for format; did you mean '--block'?\n",
       kFormatUsage},
      {{"format", "--forse"}, "did you mean '--force'?", kFormatUsage},
      {{"extract", "--hlep"},
       "unknown option '--hlep' for extract; did you mean '--help'?",
       kExtractUsage},
      {{"extract", "--all"},
       "bftext: unknown option '--all' for extract\n",
       kExtractUsage},
      {{"extract", "--block", "1"},
       "bftext: unknown option '--block' for extract\n",
       kExtractUsage},
      {{"check", "--force"}, "bftext: unknown option '--force' for check\n", kCheckUsage},
      {{"format", "--block", "3"},
       "bftext: --block takes 1 or 2, not '3'\n",
       kFormatUsage},
      {{"format", "--block=3"}, "bftext: --block takes 1 or 2, not '3'\n", kFormatUsage},
      {{"unformat", "--block=0"},
       "bftext: --block takes 1 or 2, not '0'\n",
       "unformat [--block N] [--force]; 'bftext unformat --help' says more\n"},
      {{"format", "--block"}, "bftext: --block needs 1 or 2\n", kFormatUsage},
      {{"check", "--block"}, "bftext: --block needs 1 or 2\n", kCheckUsage},
      {{"format", "--force=yes"}, "bftext: --force takes no value\n", kFormatUsage},
      {{"check", "part2.txt"}, "bftext: unexpected argument 'part2.txt'\n", kCheckUsage},
      {{"reinsert", "more"},
       "bftext: unexpected argument 'more'\n",
       "reinsert; 'bftext reinsert --help' says more\n"},
      {{"export", "--csv", "--xlsx"},
       "bftext: --template, --csv and --xlsx each name the file to write: give one\n",
       "export [--block N] [--codepage CP] [--language LL] [--template] [--csv] [--xlsx] "
       "[--force]; 'bftext export --help' says more\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    std::string err = expect_stops(c.args, kExitUsage, {}, {c.message});
    CommandLine line;
    Status parsed = parse_command_line(c.args, &line);
    ASSERT_FALSE(parsed.ok()) << c.message;
    EXPECT_LACKS(parsed.message(), "\n");
    EXPECT_EQ(err, "bftext: " + parsed.message() + "\nusage: bftext [-C DIR] " + c.usage);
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
