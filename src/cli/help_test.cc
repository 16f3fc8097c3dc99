#include "cli/help.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "cli/command_line.h"
#include "game/block_table.h"
#include "testing/byte_assertions.h"

namespace bftext {
namespace {

std::vector<std::string> split_words(const std::string& text) {
  std::istringstream words(text);
  std::vector<std::string> result;
  for (std::string word; words >> word;) result.push_back(word);
  return result;
}

// Every verb's help names the files it reads and writes, lists each option it
// takes, and gives an example that is a right command line for that verb.
TEST(HelpTest, EveryVerbHasItsHelp) {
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
    EXPECT_HAS(help, "\nReads:   " + reads.substr(0, reads.find('\n') + 1));
    EXPECT_HAS(help, "\nWrites:  " + writes.substr(0, writes.find('\n') + 1));
    for (const VerbOption& taken : accepted_options(verb)) {
      EXPECT_HAS(help, std::string("\n  ") + taken.name);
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

// Scripts read the blocks from `bftext --print-blocks`: a line per block, its
// number, offset and length, as the block table has them.
TEST(HelpTest, BlocksTextIsTheBlockTable) {
  std::istringstream lines(blocks_text());
  for (const Block& block : kBlocks) {
    std::string line;
    ASSERT_TRUE(std::getline(lines, line));
    EXPECT_EQ(line, std::to_string(block.number) + " " + std::to_string(block.begin) +
                        " " + std::to_string(block.read_count));
    EXPECT_EQ(block.end - block.begin, block.read_count);
  }
  EXPECT_EQ(lines.peek(), EOF) << "one line per block, and nothing else";
}

}  // namespace
}  // namespace bftext
