#include "cli/command_line.h"

#include <algorithm>

#include "cli/nearest_word.h"
#include "po/excerpt.h"
#include "po/po_header.h"
#include "text/code_page.h"

namespace bftext {
namespace {

Status store_block(const std::string& value, CommandLine* line) {
  if (value != "1" && value != "2") {
    return Status::error("--block takes 1 or 2, not '" + value + "'");
  }
  line->block = value[0] - '0';
  return Status();
}

Status store_force(const std::string&, CommandLine* line) {
  line->force = true;
  return Status();
}

// Takes "1252", "cp1252" or "windows-1252".
Status store_codepage(const std::string& value, CommandLine* line) {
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
  line->codepage = number;
  return Status();
}

Status store_language(const std::string& value, CommandLine* line) {
  if (!is_language_code(value)) {
    return Status::error(
        "--language takes a language code such as uk, pl or pt_BR, not " +
        excerpt(value));
  }
  line->language = value;
  return Status();
}

Status store_template(const std::string&, CommandLine* line) {
  line->template_file = true;
  return Status();
}

Status store_csv(const std::string&, CommandLine* line) {
  line->csv = true;
  return Status();
}

Status store_json(const std::string&, CommandLine* line) {
  line->json = true;
  return Status();
}

Status store_original(const std::string&, CommandLine* line) {
  line->original = true;
  return Status();
}

Status store_fuzzy(const std::string&, CommandLine* line) {
  line->fuzzy = true;
  return Status();
}

Status store_port(const std::string& value, CommandLine* line) {
  int number = 0;
  for (char c : value) {
    if (c < '0' || c > '9' || number > 65535) {
      number = 0;
      break;
    }
    number = number * 10 + (c - '0');
  }
  if (number < 1 || number > 65535) {
    return Status::error("--port takes a port number from 1 to 65535, not " +
                         excerpt(value));
  }
  line->port = number;
  return Status();
}

Status store_no_browser(const std::string&, CommandLine* line) {
  line->no_browser = true;
  return Status();
}

}  // namespace

const std::vector<OptionInfo>& options() {
  static const std::vector<OptionInfo> all = {
      {"--block", "N", "1 or 2", store_block},
      {"--force", nullptr, nullptr, store_force},
      {"--codepage", "CP", "1250, 1251 or 1252", store_codepage},
      {"--fuzzy", nullptr, nullptr, store_fuzzy},
      {"--language", "LL", "a language code such as uk, pl or pt_BR", store_language},
      {"--template", nullptr, nullptr, store_template},
      {"--csv", nullptr, nullptr, store_csv},
      {"--json", nullptr, nullptr, store_json},
      {"--original", nullptr, nullptr, store_original},
      {"--port", "N", "a port number from 1 to 65535", store_port},
      {"--no-browser", nullptr, nullptr, store_no_browser},
  };
  return all;
}

const std::vector<VerbInfo>& verbs() {
  static const std::vector<VerbInfo> all = {
      {"extract",
       "copy both blocks of loc_UK_cmn.bf into org.txt and org2.txt",
       {{"--original",
         "the blocks as first found (loc_UK_cmn.bf.bftext-original),\n"
         "not as loc_UK_cmn.bf holds them now"}},
       "loc_UK_cmn.bf; with --original, loc_UK_cmn.bf.bftext-original\n",
       "org.txt (block 1), org2.txt (block 2)\n",
       "Both blocks are read and checked before either image is written. After\n"
       "an apply the blocks hold the translated build, and so do the images:\n"
       "a note says so; --original gives the texts as first found.\n",
       "bftext extract"},
      {"format",
       "make a pair file and a count file from a block image (block 1)",
       {{"--block", "the block: 1 (the default) or 2"},
        {"--force",
         "replace a pair file that holds entered replacements, keeping it as\n"
         "part1.txt.bak or part2.txt.bak"}},
       "org.txt (block 1) or org2.txt (block 2)\n",
       "part1.txt and char_num1.txt (block 1), or\n"
       "part2.txt and char_num2.txt (block 2)\n",
       "The pair file holds each text on a line, followed by a line for its\n"
       "replacement; the count file holds the length of each text's slot.\n",
       "bftext format --block 2"},
      {"export",
       "write the texts of a pair file as a PO file, part2.po (block 2)",
       {{"--block", "the block: 1 or 2 (the default)"},
        {"--codepage",
         "the code page of the texts: 1250, 1251 or 1252; given once, it\n"
         "is remembered (without one: the remembered one, else 1252)"},
        {"--language",
         "the translation's language for the PO header (kept\n"
         "from the previous PO file when not given)"},
        {"--template",
         "write the template part1.pot or part2.pot instead, every\n"
         "translation empty, for msginit, msgmerge and Weblate"},
        {"--csv", "write part1.csv or part2.csv instead, for spreadsheets"},
        {"--force",
         "replace a PO or CSV file that holds translations not yet\n"
         "imported, keeping it as part2.po.bak or part2.csv.bak"}},
       "part1.txt and char_num1.txt (block 1), or\n"
       "part2.txt and char_num2.txt (block 2)\n",
       "part1.po (block 1) or part2.po (block 2); with --template part2.pot,\n"
       "with --csv part2.csv\n",
       "A UTF-8 PO file for Poedit, Weblate, Lokalize or any PO editor: one entry a\n"
       "text, the slot's limit in bytes in a comment and in Weblate's flags\n"
       "(max-length:N with each line break counted as two), so that an editor\n"
       "that reads them holds each translation to its slot. gettext's own tools\n"
       "and Poedit drop the flags; import and check still hold the limit. The\n"
       "CSV file (UTF-8 with a byte order mark) has the columns slot, limit,\n"
       "original and translation.\n",
       "bftext export --codepage 1251 --language uk"},
      {"import",
       "take the translations of a PO or CSV file into its pair file (block 2)",
       {{"--block", "the block: 1 or 2 (the default)"},
        {"--fuzzy", "take fuzzy translations too"},
        {"--codepage",
         "the code page, when the file does not name the one of its\n"
         "export (a CSV file never does); given once, it is remembered"}},
       "FILE (part1.po or part2.po when not given), part1.txt and\n"
       "char_num1.txt (block 1), or part2.txt and char_num2.txt (block 2)\n",
       "part1.txt (block 1) or part2.txt (block 2): the replacement lines only;\n"
       "the previous file is kept as part1.txt.bak or part2.txt.bak\n",
       "Entries are matched by their context; a PO file from another extraction,\n"
       "or a character the code page cannot hold, is refused and nothing is\n"
       "written. Then the texts are checked as check does, each problem of a\n"
       "translation told at its line of FILE with its slot; exit 1 when any\n"
       "does not fit its slot.\n",
       "bftext import part2.csv",
       "FILE",
       "the PO file (.po) or CSV file (.csv) to take the translations from"},
      {"edit",
       "translate in the browser, each text's room in its slot shown (block 2)",
       {{"--block", "the block: 1 or 2 (the default)"},
        {"--codepage",
         "the code page of the texts: 1250, 1251 or 1252; given once,\n"
         "it is remembered"},
        {"--port", "the port to serve on (a free one when not given)"},
        {"--no-browser", "only print the address; open no browser"}},
       "part1.txt and char_num1.txt (block 1), or\n"
       "part2.txt and char_num2.txt (block 2); org.txt or org2.txt when there\n",
       "part1.txt or part2.txt: the replacement lines only, as you type;\n"
       "loc_UK_cmn.bf through the journal on 'Apply to the game'\n",
       "Serves a page on 127.0.0.1 and prints its address, with a secret token,\n"
       "as the first line. Each text shows the bytes it takes in the code page\n"
       "and the room in its slot; changes are saved within a second. A pair\n"
       "file changed on disk since the page loaded it is never overwritten.\n"
       "Runs until the page's Close button or Ctrl+C.\n",
       "bftext edit"},
      {"check",
       "list texts too long and pair and count files that do not match (block 2)",
       {{"--block", "the block: 1 or 2 (the default)"},
        {"--codepage",
         "the code page of the texts: 1250, 1251 or 1252; given once,\n"
         "it is remembered"}},
       "part1.txt and char_num1.txt (block 1), or\n"
       "part2.txt and char_num2.txt (block 2); org.txt or org2.txt when there\n",
       "nothing; lists every problem as FILE:LINE: error: ... or warning: ...\n",
       "Errors: a text that leaves no room for a zero byte in its slot; pair and\n"
       "count files that no longer belong together (a line added or removed, a\n"
       "slot length changed); a pair file saved as UTF-16, with a byte order mark,\n"
       "or saved as UTF-8 as a whole while the block is in a one-byte code page.\n"
       "Warnings never change the exit status, which is 1 when there is an error.\n",
       "bftext check"},
      {"apply",
       "check, rebuild and write both blocks into loc_UK_cmn.bf in one step",
       {{"--codepage",
         "the code page of the texts: 1250, 1251 or 1252; given once,\n"
         "it is remembered"}},
       "per block its pair and count files when both are there, else its\n"
       "extracted image (org.txt, org2.txt); loc_UK_cmn.bf\n",
       "loc_UK_cmn.bf, in place, through the journal; loc_UK_cmn.bf.bftext-undo\n",
       "Each pair file is checked as check does; a text with a replacement gets\n"
       "it as unformat writes it, every other keeps its bytes as first found\n"
       "(0x85 and line breaks too), and a changed original text is not written.\n"
       "When either block has a problem, every finding is listed and nothing is\n"
       "written. Never waits for a key. 'bftext undo' takes it back.\n",
       "bftext apply"},
      {"status",
       "say where the translation stands: texts translated, problems, data file",
       {{"--json", "the same as one JSON object, for scripts and editors"},
        {"--codepage",
         "the code page of the texts: 1250, 1251 or 1252; given once,\n"
         "it is remembered"}},
       "the pair, count and image files of both blocks; loc_UK_cmn.bf and its\n"
       "undo record and first-found record\n",
       "nothing\n",
       "Per block: texts, translated, untranslated, too long, and problems; whether\n"
       "the data file holds the texts as first found, the last applied build or\n"
       "something else, and whether the files hold changes not yet applied;\n"
       "whether an undo record is there, or damaged. Exits 0.\n",
       "bftext status --json"},
      {"unformat",
       "rebuild a block image from its pair and count files (block 2)",
       {{"--block", "the block: 1 or 2 (the default)"},
        {"--force",
         "write the image although check finds errors, each text\n"
         "whole, even one too long"}},
       "part1.txt and char_num1.txt (block 1), or\n"
       "part2.txt and char_num2.txt (block 2); org.txt or org2.txt when there\n",
       "unformated01.txt (block 1) or unformated02.txt (block 2)\n",
       "Each text is padded with zero bytes to the length of its slot. The files\n"
       "are checked first, as check does: on an error nothing is written. A text\n"
       "that does not fit is shown and the tool waits for a key; then nothing is\n"
       "written and the exit status is 1. With --force the image is written all\n"
       "the same, each text whole, moving every text after one too long.\n",
       "bftext unformat"},
      {"reinsert",
       "write unformated01.txt and unformated02.txt into loc_UK_cmn.bf",
       {},
       "unformated01.txt, unformated02.txt\n",
       "loc_UK_cmn.bf, in place (its size and every other byte stay)\n",
       "Both images and the data file are checked before anything is written;\n"
       "on a refusal the data file is left exactly as it was. To keep a block\n"
       "as extracted, copy its image first: cp org.txt unformated01.txt\n",
       "bftext reinsert"},
      {"undo",
       "put back the blocks as they were before the last change (again: redo)",
       {},
       "loc_UK_cmn.bf.bftext-undo, loc_UK_cmn.bf\n",
       "loc_UK_cmn.bf, in place; loc_UK_cmn.bf.bftext-undo\n",
       "Every reinsert, undo and restore keeps the bytes it overwrote in\n"
       "loc_UK_cmn.bf.bftext-undo; undo puts them back and keeps the bytes it\n"
       "overwrote in their place, so a second undo redoes the change. Refused\n"
       "when the blocks were changed since by other means.\n",
       "bftext undo"},
      {"restore",
       "put back the blocks as the first reinsertion here found them",
       {},
       "loc_UK_cmn.bf.bftext-original, loc_UK_cmn.bf\n",
       "loc_UK_cmn.bf, in place; loc_UK_cmn.bf.bftext-undo\n",
       "The first reinsertion in a folder keeps both blocks as it found them in\n"
       "loc_UK_cmn.bf.bftext-original, which is never replaced; restore puts\n"
       "them back. 'bftext undo' takes a restore back. On blocks that are as\n"
       "first found already nothing is written and the undo record stays.\n",
       "bftext restore"},
  };
  return all;
}

const VerbInfo* find_verb(const std::string& name) {
  for (const VerbInfo& verb : verbs()) {
    if (name == verb.name) return &verb;
  }
  return nullptr;
}

namespace {

const OptionInfo* find_option(const VerbInfo& verb, const std::string& name) {
  for (const VerbOption& taken : verb.options) {
    if (name != taken.name) continue;
    for (const OptionInfo& option : options()) {
      if (name == option.name) return &option;
    }
  }
  return nullptr;
}

// ", did you mean 'NEAREST'?" when one of `candidates` is near `typed`.
std::string did_you_mean(const std::string& typed,
                         const std::vector<std::string>& candidates) {
  std::string nearest = nearest_word(typed, candidates);
  return nearest.empty() ? "" : "; did you mean '" + nearest + "'?";
}

Status unknown_verb(const std::string& typed) {
  std::vector<std::string> names;
  for (const VerbInfo& verb : verbs()) names.push_back(verb.name);
  return Status::error("unknown verb '" + typed + "'" + did_you_mean(typed, names));
}

Status unknown_option(const std::string& typed, const VerbInfo* verb) {
  std::vector<std::string> names = {"--help", "--version", "-C"};
  if (verb != nullptr) {
    for (const VerbOption& taken : verb->options) names.push_back(taken.name);
  }
  std::string name = typed.substr(0, typed.find('='));
  return Status::error("unknown option '" + typed + "'" +
                       (verb != nullptr ? std::string(" for ") + verb->name : "") +
                       did_you_mean(name, names));
}

}  // namespace

Status parse_command_line(const std::vector<std::string>& args, CommandLine* line) {
  *line = CommandLine();
  const VerbInfo* verb = nullptr;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      line->help = true;
      continue;
    }
    if (arg == "--version") {
      line->version = true;
      continue;
    }
    if (arg == "-C") {  // before the verb or after it, as every verb's help shows
      if (i + 1 == args.size()) return Status::error("-C needs a directory");
      line->dir = args[++i];
      continue;
    }
    if (arg.empty() || arg[0] != '-') {
      if (verb != nullptr && verb->operand != nullptr && line->input.empty() &&
          !arg.empty()) {
        line->input = arg;
        continue;
      }
      if (verb != nullptr) return Status::error("unexpected argument " + excerpt(arg));
      verb = find_verb(arg);
      if (verb == nullptr) return unknown_verb(arg);
      line->verb = arg;
      continue;
    }
    // --NAME VALUE or --NAME=VALUE for an option with a value, --NAME for a flag.
    std::string name = arg.substr(0, arg.find('='));
    const OptionInfo* option = verb != nullptr ? find_option(*verb, name) : nullptr;
    if (option == nullptr) return unknown_option(arg, verb);
    std::string value;
    if (option->value == nullptr) {
      if (name != arg) return Status::error(name + " takes no value");
    } else if (name != arg) {
      value = arg.substr(name.size() + 1);
    } else if (i + 1 < args.size()) {
      value = args[++i];
    } else {
      return Status::error(name + " needs " + option->values);
    }
    Status status = option->store(value, line);
    if (!status.ok()) return status;
  }
  if (line->help || line->version) return Status();
  if (verb == nullptr) return Status::error("no verb given");
  return Status();
}

std::string synopsis(const VerbInfo& verb) {
  std::string text = verb.name;
  for (const VerbOption& taken : verb.options) {
    text += std::string(" [") + taken.name;
    for (const OptionInfo& option : options()) {
      if (option.value != nullptr && std::string(taken.name) == option.name) {
        text += std::string(" ") + option.value;
      }
    }
    text += "]";
  }
  if (verb.operand != nullptr) text += std::string(" [") + verb.operand + "]";
  return text;
}

namespace {

// `left` padded to the column where the explanations start.
std::string column(std::string left, std::size_t width) {
  left.resize(std::max(left.size() + 2, width), ' ');
  return left;
}

// Each line of `text` after `first` (on the first line) or `indent`.
std::string indented(const std::string& first, const std::string& indent,
                     const std::string& text) {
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

// The summary of a verb as a sentence of its own help; the default block in
// brackets belongs to the list of verbs, and its help names it under --block.
std::string sentence(std::string summary) {
  std::size_t bracket = summary.find(" (");
  if (bracket != std::string::npos) summary.erase(bracket);
  if (!summary.empty() && summary[0] >= 'a' && summary[0] <= 'z') {
    summary[0] = static_cast<char>(summary[0] - 'a' + 'A');
  }
  return summary + ".\n";
}

}  // namespace

std::string help_text() {
  std::string text =
      "usage: bftext [-C DIR] VERB [OPTIONS]\n"
      "\n"
      "Works on the files of fixed names in the current directory (or in DIR).\n"
      "\n"
      "Verbs:\n";
  for (const VerbInfo& verb : verbs()) {
    text += "  " + column(verb.name, 12) + verb.summary + "\n";
  }
  text +=
      "\n"
      "Options:\n"
      "  -C DIR                run in DIR\n"
      "  --block N             work on block 1 or 2 (without it, the block in brackets)\n"
      "  --help                show this help; after a verb, that verb's help\n"
      "  --version             show the version\n"
      "\n"
      "Files:                block 1            block 2\n"
      "  extracted image     org.txt            org2.txt\n"
      "  pair file           part1.txt          part2.txt\n"
      "  count file          char_num1.txt      char_num2.txt\n"
      "  rebuilt image       unformated01.txt   unformated02.txt\n"
      "  PO file             part1.po           part2.po\n"
      "  PO template         part1.pot          part2.pot\n"
      "  CSV file            part1.csv          part2.csv\n"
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
      "'bftext VERB --help' shows what a verb reads and writes, and its options.\n";
  return text;
}

std::string verb_help_text(const VerbInfo& verb) {
  std::string text = "usage: bftext [-C DIR] " + synopsis(verb) + "\n\n";
  text += sentence(verb.summary);
  if (*verb.details != '\0') text += verb.details;
  text += "\nOptions:\n";
  for (const VerbOption& taken : verb.options) {
    std::string left = taken.name;
    for (const OptionInfo& option : options()) {
      if (option.value != nullptr && left == option.name)
        left += std::string(" ") + option.value;
    }
    text += indented("  " + column(left, 14), std::string(16, ' '), taken.help);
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

}  // namespace bftext
