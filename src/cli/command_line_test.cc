#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "cli/bftext.h"
#include "cli/help.h"
#include "cli/verb_table.h"
#include "io/block_table.h"
#include "io/mem_env.h"

namespace bftext {
namespace {

std::vector<std::string> split_words(const std::string& text) {
  std::istringstream words(text);
  std::vector<std::string> result;
  for (std::string word; words >> word;) result.push_back(word);
  return result;
}

// Command lines that stop before any verb runs: what they print, where, and
// their exit status. The data file is there, and must stay untouched.
TEST(CommandLineTest, HelpAndWrongCommandLines) {
  struct Case {
    std::vector<std::string> args;
    int exit_status;
    std::vector<std::string> out;  // fragments of standard output, in order
    std::vector<std::string> err;  // fragments of standard error, in order
  } cases[] = {
      {{"--help"},
       0,
       {"usage: bftext [-C DIR] VERB", "\n  format      make a pair file"},
       {}},
      {{"-h"}, 0, {"usage: bftext [-C DIR] VERB"}, {}},
      {{"format", "--help"},
       0,
       {"usage: bftext [-C DIR] format [--block N] [--force]\n",
        "  --block N     the block: 1 (the default) or 2\n", "  --force ",
        "Reads:   org.txt (block 1) or org2.txt (block 2)\n", "Writes:  part1.txt",
        "\nExample:\n  bftext format --block 2\n"},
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
      {{"exrtact"},
       2,
       {},
       {"bftext: unknown verb 'exrtact'; did you mean 'extract'?\n",
        "'bftext --help' lists the verbs"}},
      {{"Check", "--block", "1"}, 2, {}, {"unknown verb 'Check'; did you mean 'check'?"}},
      {{"unfromat", "--help"}, 2, {}, {"did you mean 'unformat'?"}},
      {{"translate"}, 2, {}, {"bftext: unknown verb 'translate'\n"}},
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
      {{"check", "--force"}, 2, {}, {"unknown option '--force' for check\n"}},
      {{"format", "--block=3"}, 2, {}, {"bftext: --block takes 1 or 2, not '3'\n"}},
      {{"format", "--block"}, 2, {}, {"bftext: --block needs 1 or 2\n"}},
      {{"format", "--force=yes"}, 2, {}, {"bftext: --force takes no value\n"}},
      {{"check", "part2.txt"}, 2, {}, {"bftext: unexpected argument 'part2.txt'\n"}},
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

// Every verb's help names the files it reads and writes, lists each option it
// takes, and gives an example that is a right command line for that verb.
TEST(CommandLineTest, EveryVerbHasItsHelp) {
  const std::regex file_name("[A-Za-z0-9_]+\\.[A-Za-z]+");
  for (const VerbInfo& verb : verbs()) {
    SCOPED_TRACE(verb.name);
    EXPECT_TRUE(std::regex_search(verb.reads, file_name)) << verb.reads;
    EXPECT_TRUE(std::regex_search(verb.writes, file_name) ||
                std::string(verb.writes).rfind("nothing", 0) == 0)
        << verb.writes;

    std::string help = verb_help_text(verb);
    EXPECT_EQ(help.rfind("usage: bftext [-C DIR] " + synopsis(verb) + "\n", 0), 0u)
        << help;
    std::string reads = verb.reads, writes = verb.writes;
    EXPECT_NE(help.find("\nReads:   " + reads.substr(0, reads.find('\n') + 1)),
              std::string::npos)
        << help;
    EXPECT_NE(help.find("\nWrites:  " + writes.substr(0, writes.find('\n') + 1)),
              std::string::npos)
        << help;
    for (const VerbOption& taken : verb.options) {
      EXPECT_NE(help.find(std::string("\n  ") + taken.name), std::string::npos) << help;
      bool known = false;
      for (const OptionInfo& option : options())
        known |= std::string(option.name) == taken.name;
      EXPECT_TRUE(known) << taken.name << " is not in options()";
    }

    std::vector<std::string> example = split_words(verb.example);
    ASSERT_FALSE(example.empty());
    EXPECT_EQ(example[0], "bftext");
    example.erase(example.begin());
    CommandLine line;
    Status parsed = parse_command_line(example, &line);
    EXPECT_TRUE(parsed.ok()) << parsed.message();
    EXPECT_EQ(line.verb, verb.name);
    EXPECT_FALSE(line.help);
  }
}

}  // namespace
}  // namespace bftext
