// The function that runs each verb: it calls the core with what the command
// line chose and says the outcome. verbs() names one for each verb.
#ifndef BFTEXT_CLI_VERB_HANDLERS_H_
#define BFTEXT_CLI_VERB_HANDLERS_H_

#include <ostream>

#include "cli/command_line.h"
#include "game/block_table.h"
#include "platform/env.h"
#include "platform/status.h"
#include "text/code_page.h"

namespace bftext {

// What a verb runs on: the folder, its command line, the block chosen (given
// with --block, else the verb's default; null for a verb on both blocks) and
// the code page chosen (none for a verb that takes no --codepage).
struct VerbCall {
  Env& env;
  const CommandLine& line;
  const Block* block;
  const CodePageChoice& code_page;
  std::ostream& out;  // what the verb did or found
  std::ostream& err;  // messages, each starting with "bftext: "
  // Set by a verb that found problems after using the code page (check,
  // apply, import), so that a given one is remembered all the same.
  bool* used_code_page;
};

// kExitOk for a success; else says `status` on `err` and returns kExitProblem.
int report(const Status& status, std::ostream& err);

// Each runs its verb on `call` and returns kExitOk on success, or kExitProblem
// when the verb refused or found a problem, said on `call.err` (check, import
// and unformat list their findings first).

// Both blocks into their images; a note when they hold an applied build.
int run_extract(const VerbCall& call);
// A block image into its pair and count files.
int run_format(const VerbCall& call);
// A pair file into a PO, template or CSV file, named on `call.out`.
int run_export(const VerbCall& call);
// A PO or CSV file into its pair file; what changed and check's findings on `out`.
int run_import(const VerbCall& call);
// Serves the translator's page until it is closed.
int run_edit(const VerbCall& call);
// Lists the problems of a pair and count file on `out`; kExitProblem on an error.
int run_check(const VerbCall& call);
// Checks, rebuilds and writes both blocks into the data file.
int run_apply(const VerbCall& call);
// Says where the translation stands, as text or JSON, on `out`.
int run_status(const VerbCall& call);
// A pair and count file into the rebuilt image of its block.
int run_unformat(const VerbCall& call);
// Both rebuilt images into the data file.
int run_reinsert(const VerbCall& call);
// Takes the last change of the blocks back, saying so on `out`.
int run_undo(const VerbCall& call);
// Puts back the blocks as first found, saying so on `out`.
int run_restore(const VerbCall& call);
// Writes the package for players, naming it and its files on `out`.
int run_package(const VerbCall& call);

}  // namespace bftext

#endif  // BFTEXT_CLI_VERB_HANDLERS_H_
