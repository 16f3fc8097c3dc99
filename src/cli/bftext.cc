#include "cli/bftext.h"

#include <memory>

#include "cli/command_line.h"
#include "cli/help.h"
#include "cli/verb_handlers.h"
#include "cli/verb_table.h"
#include "game/block_table.h"
#include "platform/console_window.h"
#include "text/excerpt.h"
#include "text/remembered_code_page.h"
#include "transfer/folder_run.h"

namespace bftext {
namespace {

// `exit_status`, or 1 when what went to `out` could not be written (a full
// disk, a closed pipe), said on `err`.
int flushed(std::ostream& out, std::ostream& err, int exit_status) {
  if (out.flush()) return exit_status;
  err << "bftext: cannot write to standard output\n";
  return kExitProblem;
}

// True when `line` asks for help, the version or the table of blocks, and so
// runs no verb.
bool asks_about_bftext(const CommandLine& line) {
  return line.help || line.version || line.print_blocks;
}

// The block that `verb` works on: the one given with --block, else its
// default; null for a verb on both blocks.
const Block* chosen_block(const CommandLine& line, const VerbInfo& verb) {
  if (verb.default_block == kBothBlocks) return nullptr;
  return (line.block != 0 ? line.block : verb.default_block) == 1 ? &kBlock1 : &kBlock2;
}

// Runs `verb` in the folder: takes the folder's lock, clears away what a killed
// run left, chooses the code page when the verb takes one, then calls its
// handler and flushes what it said, the lock still held.
int run_in_folder(Env& env, const VerbInfo& verb, const CommandLine& line,
                  std::ostream& out, std::ostream& err) {
  if (!line.dir.empty()) {
    Status status = env.change_dir(line.dir);
    if (!status.ok()) return report(status, err);
  }
  std::unique_ptr<FileLock> lock;
  std::vector<std::string> notes;
  Status status = start_folder_run(
      env, verb.data_file, &lock, &notes,
      writes_nothing(verb) ? ClearMode::kMayLeave : ClearMode::kMustClear);
  CodePageChoice code_page;
  if (status.ok() && takes_code_page(verb)) {
    status = choose_code_page(env, line.codepage, &code_page);
  }
  // A given code page is remembered once the verb has used it, errors found
  // or not, so that a refusal leaves the record as it was; a verb that holds
  // the lock only for each write remembers it at its start, under the lock.
  const bool remember_given = status.ok() && takes_code_page(verb) && line.codepage != 0;
  if (remember_given && verb.locks_each_write) {
    remember_given_code_page(env, line.codepage, &notes);
  }
  for (const std::string& note : notes) err << "bftext: " << note << '\n';
  if (!status.ok()) return report(status, err);
  if (verb.locks_each_write) lock.reset();
  bool used_code_page = false;
  const VerbCall call = {env, line, chosen_block(line, verb), code_page,
                         out, err,  &used_code_page};
  const int result = verb.run(call);
  if (remember_given && !verb.locks_each_write && (result == kExitOk || used_code_page)) {
    notes.clear();
    remember_given_code_page(env, line.codepage, &notes);
    for (const std::string& note : notes) err << "bftext: " << note << '\n';
  }
  return flushed(out, err, result);
}

// Runs the command line `args`: what run_bftext() does, but for the window.
int run_command(Env& env, const std::vector<std::string>& args, std::ostream& out,
                std::ostream& err) {
  CommandLine line;
  Status status = parse_command_line(args, &line);
  const VerbInfo* verb = find_verb(line.verb);
  // The parser refuses these already; a verb is only ever run from the table.
  if (status.ok() && verb == nullptr && !asks_about_bftext(line)) {
    status = Status::error(line.verb.empty() ? "no verb given"
                                             : "unknown verb " + excerpt(line.verb));
  }
  if (!status.ok()) {
    err << "bftext: " << status.message() << "\n" << usage_line(verb);
    return kExitUsage;
  }
  if (line.help) {
    out << (verb != nullptr ? verb_help_text(*verb) : help_text());
    return flushed(out, err, kExitOk);
  }
  if (line.version) {
    out << version_text() << '\n';
    return flushed(out, err, kExitOk);
  }
  if (line.print_blocks) {
    out << blocks_text();
    return flushed(out, err, kExitOk);
  }
  return run_in_folder(env, *verb, line, out, err);
}

// The result of a run of bftext in a window of its own, in plain words.
std::string window_result(const std::vector<std::string>& args, int exit_status) {
  if (args.empty()) {
    return "bftext is run from a Command Prompt: open one in the game folder (type cmd "
           "in "
           "Explorer's address bar) and type bftext --help. To install a translation, "
           "double-click bftext-reinsert instead.";
  }
  if (exit_status == kExitOk) return "Done.";
  return "Nothing was done: see why above.";
}

}  // namespace

int run_bftext(Env& env, const std::vector<std::string>& args, std::ostream& out,
               std::ostream& err) {
  const int exit_status = run_command(env, args, out, err);
  err.flush();
  const WindowEnding ending = own_window_ending(env, window_result(args, exit_status));
  out << ending.text;
  out.flush();
  if (ending.wait) env.wait_for_key(kCloseWindowPrompt);
  return exit_status;
}

}  // namespace bftext
