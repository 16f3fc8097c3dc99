// The command line of bftext: `bftext [-C DIR] VERB [OPTIONS]`.
//
// Verbs and options are tables: a new verb is one entry in verbs()
// (verb_table.h) naming its handler (verb_handlers.h); a new option is a field
// of CommandLine and one entry in options().
#ifndef BFTEXT_CLI_COMMAND_LINE_H_
#define BFTEXT_CLI_COMMAND_LINE_H_

#include <string>
#include <vector>

#include "platform/status.h"

namespace bftext {

struct CommandLine {
  std::string dir;   // -C DIR; empty for the current directory
  std::string verb;  // empty with --help, --version or --print-blocks alone
  int block = 0;     // --block N; 0 when not given
  bool force = false;
  int codepage = 0;            // --codepage CP; 0 when not given
  std::string language;        // --language LL; empty when not given
  bool template_file = false;  // --template
  bool csv = false;            // --csv
  bool xlsx = false;           // --xlsx
  std::string input;           // the verb's FILE; empty when not given
  bool fuzzy = false;
  bool allow_empty = false;  // --allow-empty
  bool json = false;
  bool original = false;    // --original
  int port = 0;             // --port N; 0 when not given
  bool no_browser = false;  // --no-browser
  std::string name;         // --name NAME; empty when not given
  std::string programs;     // --programs DIR; empty when not given
  bool zip = false;         // --zip
  bool vcdiff = false;      // --vcdiff
  bool help = false;        // with a verb: that verb's help
  bool version = false;
  bool print_blocks = false;  // --print-blocks
};

// An option that verbs may take. `value` names its value in help ("N"), or is
// null for a flag; `values` says what it may be ("1 or 2").
struct OptionInfo {
  const char* name;
  const char* value;
  const char* values;
  // For an option with a value: stores it into `*line`; a message on a bad value.
  Status (*store)(const std::string& value, CommandLine* line);
  // For a flag: the member it sets.
  bool CommandLine::*flag = nullptr;
};

// Every option that some verb takes.
const std::vector<OptionInfo>& options();

// The option called `name` ("--block"), or null when no verb takes it.
const OptionInfo* find_option(const std::string& name);

// Parses `args` (without the program's name) into `*line`. On a wrong command
// line (no verb, an unknown verb or option, a bad option value) returns a
// message that says what is wrong and, for a mistyped name, the nearest one;
// `line->verb` then holds the verb if one came before the fault.
Status parse_command_line(const std::vector<std::string>& args, CommandLine* line);

}  // namespace bftext

#endif  // BFTEXT_CLI_COMMAND_LINE_H_
