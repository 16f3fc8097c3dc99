#include "cli/command_line.h"

#include "cli/nearest_word.h"
#include "cli/verb_table.h"
#include "text/code_page.h"
#include "text/excerpt.h"
#include "translation_files/po_header.h"

namespace bftext {
namespace {

// The number `digits` spells in decimal, or 0 when it holds anything else or
// exceeds `most`.
int decimal_or_zero(const std::string& digits, int most) {
  int number = 0;
  for (char c : digits) {
    // Testing against most / 10 before multiplying keeps a long string of digits from overflowing.
    // The last digit can still pass the limit, so the return tests again: with most 65535, "65536"
    // gets through the loop and gives 0.
    if (c < '0' || c > '9' || number > most / 10) return 0;
    number = number * 10 + (c - '0');
  }
  return number <= most ? number : 0;
}

Status store_block(const std::string& value, CommandLine* line) {
  // The whole string is compared, so "01" is refused, and a stored block is never 0, which means
  // not given.
  if (value != "1" && value != "2") {
    return Status::error("--block takes 1 or 2, not " + excerpt(value));
  }
  line->block = value[0] - '0';
  return Status();
}

// Takes "1252", "cp1252" or "windows-1252".
Status store_codepage(const std::string& value, CommandLine* line) {
  std::string digits = value;
  for (const char* prefix : {"cp", "CP", "windows-", "Windows-"}) {
    if (digits.rfind(prefix, 0) == 0) digits = digits.substr(std::string(prefix).size());
  }
  int number = decimal_or_zero(digits, 99999);
  if (find_code_page(number) == nullptr) {
    return Status::error("--codepage takes " + code_page_numbers() + ", not " +
                         excerpt(value));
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

Status store_port(const std::string& value, CommandLine* line) {
  // 0 stands both for text that is no number and for port 0; the test below refuses the two alike.
  int number = decimal_or_zero(value, 65535);
  if (number < 1) {
    return Status::error("--port takes a port number from 1 to 65535, not " +
                         excerpt(value));
  }
  line->port = number;
  return Status();
}

// A name that is one plain file name everywhere: letters, digits, '.', '-'
// and '_', not starting with '.' or '-'.
Status store_name(const std::string& value, CommandLine* line) {
  bool plain = !value.empty() && value.size() <= 64 && value[0] != '.' && value[0] != '-';
  for (char c : value) {
    plain = plain && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                      (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_');
  }
  if (!plain) {
    return Status::error(
        "--name takes a name of letters, digits, '.', '-' and '_' such as "
        "my-translation, not " +
        excerpt(value));
  }
  line->name = value;
  return Status();
}

Status store_programs(const std::string& value, CommandLine* line) {
  if (value.empty()) return Status::error("--programs needs a folder");
  line->programs = value;
  return Status();
}

}  // namespace

const std::vector<OptionInfo>& options() {
  static const std::string code_pages = code_page_numbers();
  static const std::vector<OptionInfo> all = {
      {"--block", "N", "1 or 2", store_block},
      {"--force", nullptr, nullptr, nullptr, &CommandLine::force},
      {"--codepage", "CP", code_pages.c_str(), store_codepage},
      {"--fuzzy", nullptr, nullptr, nullptr, &CommandLine::fuzzy},
      {"--allow-empty", nullptr, nullptr, nullptr, &CommandLine::allow_empty},
      {"--language", "LL", "a language code such as uk, pl or pt_BR", store_language},
      {"--template", nullptr, nullptr, nullptr, &CommandLine::template_file},
      {"--csv", nullptr, nullptr, nullptr, &CommandLine::csv},
      {"--xlsx", nullptr, nullptr, nullptr, &CommandLine::xlsx},
      {"--json", nullptr, nullptr, nullptr, &CommandLine::json},
      {"--original", nullptr, nullptr, nullptr, &CommandLine::original},
      {"--port", "N", "a port number from 1 to 65535", store_port},
      {"--no-browser", nullptr, nullptr, nullptr, &CommandLine::no_browser},
      {"--name", "NAME", "a name such as my-translation", store_name},
      {"--programs", "DIR", "a folder", store_programs},
      {"--zip", nullptr, nullptr, nullptr, &CommandLine::zip},
      {"--vcdiff", nullptr, nullptr, nullptr, &CommandLine::vcdiff},
  };
  return all;
}

const OptionInfo* find_option(const std::string& name) {
  for (const OptionInfo& option : options()) {
    if (name == option.name) return &option;
  }
  return nullptr;
}

namespace {

// The option `name` when `verb` takes it, else null.
const OptionInfo* find_verb_option(const VerbInfo& verb, const std::string& name) {
  // A name that the verb accepts but that has no row in options() also gives null, and is reported
  // as unknown.
  for (const VerbOption& taken : accepted_options(verb)) {
    if (name == taken.name) return find_option(name);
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
  return Status::error("unknown verb " + excerpt(typed) + did_you_mean(typed, names));
}

Status unknown_option(const std::string& typed, const VerbInfo* verb) {
  std::vector<std::string> names = {"--help", "--version", "--print-blocks", "-C"};
  if (verb != nullptr) {
    for (const VerbOption& taken : accepted_options(*verb)) names.push_back(taken.name);
  }
  // The nearest name is sought without the value, so "--blok=2" is compared as "--blok", while the
  // message quotes the argument as typed.
  std::string name = typed.substr(0, typed.find('='));
  return Status::error("unknown option " + excerpt(typed) +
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
    if (arg == "--print-blocks") {
      line->print_blocks = true;
      continue;
    }
    if (arg == "-C") {  // before the verb or after it, as every verb's help shows
      if (i + 1 == args.size()) return Status::error("-C needs a directory");
      line->dir = args[++i];
      continue;
    }
    if (arg == "help" && verb == nullptr && !line->help) {
      line->help = true;  // "bftext help VERB" is "bftext VERB --help"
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
    const OptionInfo* option = verb != nullptr ? find_verb_option(*verb, name) : nullptr;
    if (option == nullptr) return unknown_option(arg, verb);
    std::string value;
    if (option->value == nullptr) {
      if (name != arg) return Status::error(name + " takes no value");
      line->*option->flag = true;
      continue;
    }
    if (name != arg) {
      value = arg.substr(name.size() + 1);
    } else if (i + 1 < args.size()) {
      value = args[++i];
    } else {
      return Status::error(name + " needs " + option->values);
    }
    Status status = option->store(value, line);
    if (!status.ok()) return status;
  }
  if (line->help || line->version || line->print_blocks) return Status();
  if (verb == nullptr) return Status::error("no verb given");
  if (int{line->template_file} + int{line->csv} + int{line->xlsx} > 1) {
    return Status::error(
        "--template, --csv and --xlsx each name the file to write: give one");
  }
  return Status();
}

}  // namespace bftext
