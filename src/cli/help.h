// What bftext prints about itself: its help, each verb's help, the usage line
// after a wrong command line, and the table of blocks. All of it is made from
// the tables of verbs and options.
#ifndef BFTEXT_CLI_HELP_H_
#define BFTEXT_CLI_HELP_H_

#include <string>

#include "cli/verb_table.h"

namespace bftext {

// `verb` with its options, e.g. "format [--block N] [--force]".
std::string synopsis(const VerbInfo& verb);

// The text that `bftext --help` prints.
std::string help_text();

// The text that `bftext VERB --help` prints: synopsis, options, files, example.
std::string verb_help_text(const VerbInfo& verb);

// The line that follows the message on a wrong command line: the synopsis of
// `verb`, or of bftext as a whole when `verb` is null, and where help is.
std::string usage_line(const VerbInfo* verb);

// The text that `bftext --print-blocks` prints, for scripts: a line per block,
// "NUMBER OFFSET LENGTH", its offset in the data file and its length in bytes,
// in decimal.
std::string blocks_text();

// "bftext VERSION", as --version prints it and PO files name their maker.
std::string version_text();

}  // namespace bftext

#endif  // BFTEXT_CLI_HELP_H_
