// The command line of bftext: `bftext [-C DIR] VERB [--block N] [--force]
// [--codepage CP] [--fuzzy]`.
#ifndef BFTEXT_CLI_COMMAND_LINE_H_
#define BFTEXT_CLI_COMMAND_LINE_H_

#include <string>
#include <vector>

#include "io/status.h"

namespace bftext {

struct CommandLine {
  std::string dir;   // -C DIR; empty for the current directory
  std::string verb;  // empty with --help or --version
  int block = 0;     // --block N; 0 when not given
  bool force = false;
  int codepage = 0;  // --codepage CP; 0 when not given
  bool fuzzy = false;
  bool help = false;
  bool version = false;
};

// One verb: its name, the line that --help shows, and the options it takes.
struct VerbInfo {
  const char* name;
  const char* synopsis;
  const char* summary;
  bool takes_block;
  bool takes_force;
  bool takes_codepage;
  bool takes_fuzzy;
};

// Every verb, in the order --help lists them.
const std::vector<VerbInfo>& verbs();

// Parses `args` (without the program's name) into `*line`. On a wrong command
// line (no verb, an unknown verb or option, a --block other than 1 or 2, a
// code page that bftext does not know)
// returns a message that says what is wrong.
Status parse_command_line(const std::vector<std::string>& args, CommandLine* line);

// The text that --help prints.
std::string help_text();

}  // namespace bftext

#endif  // BFTEXT_CLI_COMMAND_LINE_H_
