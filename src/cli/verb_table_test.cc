#include "cli/verb_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "cli/command_line.h"
#include "cli/help.h"
#include "game/block_table.h"
#include "testing/byte_assertions.h"

namespace bftext {
namespace {

// True when `text` names the data file itself, not one of the files beside it.
bool names_data_file(const std::string& text) {
  const std::string name = kDataFile;
  for (std::size_t at = text.find(name); at != std::string::npos;
       at = text.find(name, at + 1)) {
    if (text.compare(at + name.size(), 8, ".bftext-") != 0) return true;
  }
  return false;
}

// Every verb in the table can run, is listed by --help with its default block,
// and takes only options that the parser knows, each once.
TEST(VerbTableTest, EveryVerbRunsAndIsListed) {
  const std::string help = help_text();
  std::set<std::string> names;
  for (const VerbInfo& verb : verbs()) {
    SCOPED_TRACE(verb.name);
    EXPECT_NE(verb.run, nullptr) << "no handler";
    EXPECT_TRUE(names.insert(verb.name).second) << "listed twice";
    EXPECT_EQ(find_verb(verb.name), &verb);
    EXPECT_TRUE(verb.default_block == kBothBlocks || verb.default_block == 1 ||
                verb.default_block == 2);
    std::string listed = "\n  " + std::string(verb.name) + " ";
    std::size_t at = help.find(listed);
    ASSERT_NE(at, std::string::npos) << help;
    std::string line = help.substr(at + 1, help.find('\n', at + 1) - at - 1);
    EXPECT_HAS(line, verb.summary);
    EXPECT_EQ(line.find("(block ") != std::string::npos,
              verb.default_block != kBothBlocks)
        << line;

    std::set<std::string> taken;
    for (const VerbOption& option : accepted_options(verb)) {
      EXPECT_NE(find_option(option.name), nullptr)
          << option.name << " is not in options()";
      EXPECT_TRUE(taken.insert(option.name).second) << option.name << " twice";
      EXPECT_FALSE(option.help.empty()) << option.name;
    }
    EXPECT_EQ(taken.count("--block") == 1, verb.default_block != kBothBlocks);
  }
  EXPECT_EQ(find_verb("no such verb"), nullptr);
  EXPECT_EQ(find_verb(""), nullptr);
}

// What a run does with the data file agrees with what the verb's help says it
// reads and writes: a verb that reads it finishes an interrupted write first,
// and one that writes it is refused over a journal that cannot be finished.
TEST(VerbTableTest, DataFileUseAgreesWithTheHelp) {
  for (const VerbInfo& verb : verbs()) {
    SCOPED_TRACE(verb.name);
    bool reads = names_data_file(verb.reads);
    bool writes = names_data_file(verb.writes);
    if (writes) {
      EXPECT_EQ(verb.data_file, DataFileUse::kDepends);
    } else if (reads) {
      EXPECT_NE(verb.data_file, DataFileUse::kNone);
    } else {
      EXPECT_EQ(verb.data_file, DataFileUse::kNone);
    }
  }
}

}  // namespace
}  // namespace bftext
