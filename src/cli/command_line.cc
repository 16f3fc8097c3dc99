#include "cli/command_line.h"

#include <algorithm>

namespace bftext {

const std::vector<VerbInfo>& verbs() {
  static const std::vector<VerbInfo> all = {
      {"extract", "extract",
       "copy both blocks of loc_UK_cmn.bf into org.txt and org2.txt", false, false},
      {"format", "format [--block N]",
       "make a pair file and a count file from a block image (block 1)", true, true},
      {"check", "check [--block N]",
       "list the texts that do not fit their slots (block 2)", true, false},
      {"unformat", "unformat [--block N]",
       "rebuild a block image from its pair and count files (block 2)", true, false},
      {"reinsert", "reinsert",
       "write unformated01.txt and unformated02.txt into loc_UK_cmn.bf", false, false},
      {"undo", "undo",
       "put back the blocks as they were before the last change (again: redo)", false,
       false},
      {"restore", "restore",
       "put back the blocks as the first reinsertion here found them", false, false},
  };
  return all;
}

namespace {

const VerbInfo* find_verb(const std::string& name) {
  for (const VerbInfo& verb : verbs()) {
    if (name == verb.name) return &verb;
  }
  return nullptr;
}

Status parse_block(const std::string& value, int* block) {
  if (value != "1" && value != "2") {
    return Status::error("--block takes 1 or 2, not '" + value + "'");
  }
  *block = value[0] - '0';
  return Status();
}

}  // namespace

Status parse_command_line(const std::vector<std::string>& args, CommandLine* line) {
  *line = CommandLine();
  const VerbInfo* verb = nullptr;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      line->help = true;
    } else if (arg == "--version") {
      line->version = true;
    } else if (arg == "-C" && verb == nullptr) {
      if (i + 1 == args.size()) return Status::error("-C needs a directory");
      line->dir = args[++i];
    } else if (verb == nullptr && !arg.empty() && arg[0] != '-') {
      verb = find_verb(arg);
      if (verb == nullptr) return Status::error("unknown verb '" + arg + "'");
      line->verb = arg;
    } else if (verb != nullptr && verb->takes_block &&
               (arg == "--block" || arg.rfind("--block=", 0) == 0)) {
      std::string value;
      if (arg == "--block") {
        if (i + 1 == args.size()) return Status::error("--block needs 1 or 2");
        value = args[++i];
      } else {
        value = arg.substr(8);
      }
      Status status = parse_block(value, &line->block);
      if (!status.ok()) return status;
    } else if (verb != nullptr && verb->takes_force && arg == "--force") {
      line->force = true;
    } else if (verb != nullptr && (arg.empty() || arg[0] != '-')) {
      return Status::error("unexpected argument '" + arg + "'");
    } else {
      return Status::error("unknown option '" + arg + "'" +
                           (verb != nullptr ? std::string(" for ") + verb->name : ""));
    }
  }
  if (line->help || line->version) return Status();
  if (verb == nullptr) return Status::error("no verb given");
  return Status();
}

std::string help_text() {
  std::string text =
      "usage: bftext [-C DIR] VERB [OPTIONS]\n"
      "\n"
      "Works on the files of fixed names in the current directory (or in DIR).\n"
      "\n"
      "Verbs:\n";
  for (const VerbInfo& verb : verbs()) {
    std::string synopsis = verb.synopsis;
    synopsis.resize(std::max<std::size_t>(synopsis.size() + 2, 22), ' ');
    text += "  " + synopsis + verb.summary + "\n";
  }
  text +=
      "\n"
      "Options:\n"
      "  -C DIR                run in DIR\n"
      "  --block N             work on block 1 or 2 (without it, the block in brackets)\n"
      "  --force               format: replace a pair file that holds entered "
      "replacements\n"
      "  --help                show this help\n"
      "  --version             show the version\n"
      "\n"
      "Files:                block 1            block 2\n"
      "  extracted image     org.txt            org2.txt\n"
      "  pair file           part1.txt          part2.txt\n"
      "  count file          char_num1.txt      char_num2.txt\n"
      "  rebuilt image       unformated01.txt   unformated02.txt\n"
      "\n"
      "Exit status: 0 on success, 1 when a verb refused or found a problem,\n"
      "2 for a wrong command line.\n";
  return text;
}

}  // namespace bftext
