#include "cli/command_line.h"

#include <algorithm>

#include "po/code_page.h"

namespace bftext {

const std::vector<VerbInfo>& verbs() {
  static const std::vector<VerbInfo> all = {
      {"extract", "extract",
       "copy both blocks of loc_UK_cmn.bf into org.txt and org2.txt", false, false, false,
       false},
      {"format", "format [--block N]",
       "make a pair file and a count file from a block image (block 1)", true, true,
       false, false},
      {"export", "export [--block N]",
       "write the texts of a pair file as a PO file, part2.po (block 2)", true, true,
       true, false},
      {"import", "import [--block N]",
       "take the translations of a PO file into its pair file (block 2)", true, false,
       true, true},
      {"check", "check [--block N]",
       "list the texts that do not fit their slots (block 2)", true, false, false, false},
      {"unformat", "unformat [--block N]",
       "rebuild a block image from its pair and count files (block 2)", true, false,
       false, false},
      {"reinsert", "reinsert",
       "write unformated01.txt and unformated02.txt into loc_UK_cmn.bf", false, false,
       false, false},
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

// Takes "1252", "cp1252" or "windows-1252".
Status parse_codepage(const std::string& value, int* codepage) {
  std::string digits = value;
  for (const char* prefix : {"cp", "CP", "windows-", "Windows-"}) {
    if (digits.rfind(prefix, 0) == 0) digits = digits.substr(std::string(prefix).size());
  }
  int number = 0;
  for (char c : digits) {
    if (c < '0' || c > '9' || number > 99999) {
      number = 0;
      break;
    }
    number = number * 10 + (c - '0');
  }
  if (find_code_page(number) == nullptr) {
    return Status::error("--codepage takes " + code_page_numbers() + ", not '" + value +
                         "'");
  }
  *codepage = number;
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
    } else if (verb != nullptr && verb->takes_fuzzy && arg == "--fuzzy") {
      line->fuzzy = true;
    } else if (verb != nullptr && verb->takes_codepage &&
               (arg == "--codepage" || arg.rfind("--codepage=", 0) == 0)) {
      std::string value;
      if (arg == "--codepage") {
        if (i + 1 == args.size()) {
          return Status::error("--codepage needs " + code_page_numbers());
        }
        value = args[++i];
      } else {
        value = arg.substr(11);
      }
      Status status = parse_codepage(value, &line->codepage);
      if (!status.ok()) return status;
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
      "replacements;\n"
      "                        export: replace a PO file that holds translations\n"
      "                        not yet imported (kept as part2.po.bak)\n"
      "  --codepage CP         export: the code page of the texts, 1250, 1251 or\n"
      "                        1252 (the default); import takes the export's\n"
      "  --fuzzy               import: take fuzzy translations too\n"
      "  --help                show this help\n"
      "  --version             show the version\n"
      "\n"
      "Files:                block 1            block 2\n"
      "  extracted image     org.txt            org2.txt\n"
      "  pair file           part1.txt          part2.txt\n"
      "  count file          char_num1.txt      char_num2.txt\n"
      "  PO file             part1.po           part2.po\n"
      "  rebuilt image       unformated01.txt   unformated02.txt\n"
      "\n"
      "Exit status: 0 on success, 1 when a verb refused or found a problem,\n"
      "2 for a wrong command line.\n";
  return text;
}

}  // namespace bftext
