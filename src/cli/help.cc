#include "cli/help.h"

#include <algorithm>

#include "cli/command_line.h"
#include "game/block_table.h"

#ifndef BFTEXT_VERSION
// A build that defines this must give a string literal or something else that can be appended to a
// std::string.
#define BFTEXT_VERSION "unknown"
#endif

namespace bftext {
namespace {

// `name` and the name of its value, e.g. "--block N".
std::string with_value(const std::string& name) {
  // A name not in the option table, or an option without a value, comes back alone.
  const OptionInfo* option = find_option(name);
  return option != nullptr && option->value != nullptr ? name + " " + option->value
                                                       : name;
}

// `left` padded to the column where the explanations start.
std::string column(std::string left, std::size_t width) {
  // At least two spaces follow `left`, even when it overruns the column: with width 12, "check" is
  // padded to 12, but a label of 11 characters grows to 13.
  left.resize(std::max(left.size() + 2, width), ' ');
  return left;
}

// Each line of `text` after `first` (on the first line) or `indent`.
std::string indented(const std::string& first, const std::string& indent,
                     const std::string& text) {
  // A final line break adds no empty line: for "a\n", begin moves from 0 to 2, past the size, and
  // the loop ends. Empty text gives an empty result, without even `first`.
  std::string result;
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t end = text.find('\n', begin);
    if (end == std::string::npos) end = text.size();
    result += (begin == 0 ? first : indent) + text.substr(begin, end - begin) + "\n";
    begin = end + 1;
  }
  return result;
}

// The summary of a verb as a sentence of its own help, without a remark in
// brackets; its help names the default block under --block.
std::string sentence(std::string summary) {
  // Everything from the first " (" to the end goes, including words after the closing bracket.
  std::size_t bracket = summary.find(" (");
  if (bracket != std::string::npos) summary.erase(bracket);
  if (!summary.empty() && summary[0] >= 'a' && summary[0] <= 'z') {
    summary[0] = static_cast<char>(summary[0] - 'a' + 'A');
  }
  return summary + ".\n";
}

// The summary of a verb in the list of verbs, with its default block.
std::string summary_line(const VerbInfo& verb) {
  std::string line = verb.summary;
  // These are the brackets that the --block line in help_text refers to; a verb that defaults to
  // both blocks shows none.
  if (verb.default_block != kBothBlocks) {
    line += " (block " + std::to_string(verb.default_block) + ")";
  }
  return line;
}

}  // namespace

std::string synopsis(const VerbInfo& verb) {
  std::string text = verb.name;
  for (const VerbOption& taken : accepted_options(verb)) {
    text += " [" + with_value(taken.name) + "]";
  }
  if (verb.operand != nullptr) text += std::string(" [") + verb.operand + "]";
  return text;
}

std::string help_text() {
  std::string text =
      "usage: bftext [-C DIR] VERB [OPTIONS]\n"
      "\n"
      "Works on the files of fixed names in the current directory (or in DIR).\n"
      "\n"
      "Verbs:\n";
  for (const VerbInfo& verb : verbs()) {
    text += "  " + column(verb.name, 12) + summary_line(verb) + "\n";
  }
  text +=
      "\n"
      "Options:\n"
      "  -C DIR                run in DIR\n"
      "  --block N             work on block 1 or 2 (without it, the block in brackets)\n"
      "  --help                show this help; after a verb, that verb's help\n"
      "  --version             show the version\n"
      "  --print-blocks        print each block's number, offset and length in bytes\n"
      "\n"
      "Files:                block 1            block 2\n"
      "  extracted image     org.txt            org2.txt\n"
      "  pair file           part1.txt          part2.txt\n"
      "  count file          char_num1.txt      char_num2.txt\n"
      "  rebuilt image       unformated01.txt   unformated02.txt\n"
      "  PO file             part1.po           part2.po\n"
      "  PO template         part1.pot          part2.pot\n"
      "  CSV file            part1.csv          part2.csv\n"
      "  workbook            part1.xlsx         part2.xlsx\n"
      "\n"
      "Beside loc_UK_cmn.bf: loc_UK_cmn.bf.bftext-undo (what undo puts back),\n"
      "loc_UK_cmn.bf.bftext-original (the blocks as first found; what restore puts\n"
      "back), loc_UK_cmn.bf.bftext-journal (a write in progress; the next run\n"
      "finishes it) and loc_UK_cmn.bf.bftext-codepage (the code page given with\n"
      "--codepage). One run at a time: a run locks loc_UK_cmn.bf itself.\n"
      "\n"
      "Exit status: 0 on success, 1 when a verb refused or found a problem,\n"
      "2 for a wrong command line.\n"
      "\n"
      "'bftext VERB --help' (or 'bftext help VERB') shows what a verb reads and\n"
      "writes, and its options.\n";
  return text;
}

std::string verb_help_text(const VerbInfo& verb) {
  std::string text = "usage: bftext [-C DIR] " + synopsis(verb) + "\n\n";
  text += sentence(verb.summary);
  if (*verb.details != '\0') text += verb.details;
  text += "\nOptions:\n";
  for (const VerbOption& taken : accepted_options(verb)) {
    // An option too long for the column gets a line of its own, so that
    // every explanation starts in the same column.
    const std::string name = with_value(taken.name);
    if (name.size() + 2 > 14) text += "  " + name + "\n";
    text +=
        indented(name.size() + 2 > 14 ? std::string(16, ' ') : "  " + column(name, 14),
                 std::string(16, ' '), taken.help);
  }
  if (verb.operand != nullptr) {
    text += indented("  " + column(verb.operand, 14), std::string(16, ' '),
                     verb.operand_help);
  }
  text +=
      "  -C DIR        run in DIR instead of the current directory\n"
      "  --help        show this help\n"
      "\n";
  text += indented("Reads:   ", "         ", verb.reads);
  text += indented("Writes:  ", "         ", verb.writes);
  text += "\nExample:\n  " + std::string(verb.example) + "\n";
  return text;
}

std::string usage_line(const VerbInfo* verb) {
  if (verb == nullptr) {
    return "usage: bftext [-C DIR] VERB [OPTIONS]; 'bftext --help' lists the verbs\n";
  }
  return "usage: bftext [-C DIR] " + synopsis(*verb) + "; 'bftext " + verb->name +
         " --help' says more\n";
}

std::string blocks_text() {
  std::string text;
  for (const Block& block : kBlocks) {
    // `end` is one past the last byte: a block from 100 to 150 would print a length of 50.
    text += std::to_string(block.number) + " " + std::to_string(block.begin) + " " +
            std::to_string(block.end - block.begin) + "\n";
  }
  return text;
}

std::string version_text() { return std::string("bftext ") + BFTEXT_VERSION; }

}  // namespace bftext
