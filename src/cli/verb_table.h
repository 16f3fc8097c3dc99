// The verbs of bftext, one entry each: what the command line accepts for it,
// what its help says, how a run treats the data file, and the function that
// runs it. Help, defaults and dispatch all read this table.
#ifndef BFTEXT_CLI_VERB_TABLE_H_
#define BFTEXT_CLI_VERB_TABLE_H_

#include <string>
#include <vector>

#include "transfer/folder_run.h"

namespace bftext {

struct VerbCall;  // verb_handlers.h

// The default block of a verb that works on both blocks at once.
constexpr int kBothBlocks = 0;

// Runs one verb; returns its exit status.
using VerbHandler = int (*)(const VerbCall& call);

// What an option does for one verb, for that verb's help.
struct VerbOption {
  const char* name;  // as in options()
  std::string help;
};

// One verb, declared field by field in verb_table.cc. Texts are plain lines;
// `reads`, `writes` and `details` may hold several lines, each ending in '\n'.
struct VerbInfo {
  const char* name = nullptr;
  VerbHandler run = nullptr;
  // The block it works on without --block, 1 or 2, or kBothBlocks for a verb
  // that works on both at once. A verb with a default block takes --block.
  int default_block = kBothBlocks;
  DataFileUse data_file = DataFileUse::kNone;  // what its run does with the data file
  const char* summary = nullptr;  // one line in `bftext --help`, without the block
  // The options it takes besides --block (and -C and --help, which every verb
  // takes), in the order its help lists them. It takes a code page when one of
  // them is --codepage.
  std::vector<VerbOption> options;
  const char* reads = nullptr;    // the files it reads
  const char* writes = nullptr;   // the files it writes ("nothing" when none)
  const char* details = "";       // what else to know; may be empty
  const char* example = nullptr;  // a command line, starting with "bftext "
  const char* operand = nullptr;  // "FILE" when it takes one file name, else null
  const char* operand_help = nullptr;
  // True when the verb takes the folder's lock itself for each of its writes,
  // so that other runs can work in the folder while it runs.
  bool locks_each_write = false;
};

// Every verb, in the order --help lists them.
const std::vector<VerbInfo>& verbs();

// The verb called `name`, or null.
const VerbInfo* find_verb(const std::string& name);

// Every option that `verb` takes: --block first when it has a default block
// (its help naming the default), then `verb.options`.
std::vector<VerbOption> accepted_options(const VerbInfo& verb);

// True when `verb` takes --codepage: it converts or counts characters, so a
// run chooses the code page (given or remembered) before it starts.
bool takes_code_page(const VerbInfo& verb);

// True when `verb` writes no file (its `writes` says "nothing"): a run of it
// notes what it cannot clear away and goes on.
bool writes_nothing(const VerbInfo& verb);

}  // namespace bftext

#endif  // BFTEXT_CLI_VERB_TABLE_H_
