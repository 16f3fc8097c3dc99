#include "cli/bftext.h"

#include <memory>

#include "cli/command_line.h"
#include "io/block_table.h"
#include "text/check.h"
#include "text/format.h"
#include "text/unformat.h"
#include "transfer/extract.h"
#include "transfer/folder_run.h"
#include "transfer/reinsert.h"
#include "transfer/undo.h"

#ifndef BFTEXT_VERSION
#define BFTEXT_VERSION "unknown"
#endif

namespace bftext {
namespace {

int report(const Status& status, std::ostream& err) {
  if (status.ok()) return kExitOk;
  err << "bftext: " << status.message() << '\n';
  return kExitProblem;
}

const Block& chosen_block(const CommandLine& line, int default_block) {
  return (line.block != 0 ? line.block : default_block) == 1 ? kBlock1 : kBlock2;
}

int run_unformat(Env& env, const Block& block, std::ostream& out, std::ostream& err) {
  long overflows = 0;
  Status status = unformat_block(env, block, out, &overflows);
  if (!status.ok()) return report(status, err);
  if (overflows > 0) {
    err << "bftext: " << block.pair_file << ": " << overflows
        << (overflows == 1 ? " text does" : " texts do")
        << " not fit its slot; written whole into " << block.rebuilt_image
        << ", moving every later text\n";
    return kExitProblem;
  }
  return kExitOk;
}

int run_check(Env& env, const Block& block, std::ostream& out, std::ostream& err) {
  CheckReport found;
  Status status = check_block(env, block, out, &found);
  if (!status.ok()) return report(status, err);
  return found.overflows.empty() && found.bad_counts.empty() ? kExitOk : kExitProblem;
}

// Undo and restore say what they did on `out`.
int run_undo(Env& env, bool restore, std::ostream& out, std::ostream& err) {
  std::string done;
  Status status =
      restore ? restore_original_blocks(env, &done) : undo_last_change(env, &done);
  if (!status.ok()) return report(status, err);
  out << done << '\n';
  return kExitOk;
}

// The verbs that work on text files only need not recover the data file.
bool uses_data_file(const std::string& verb) {
  return verb != "format" && verb != "check" && verb != "unformat";
}

int run_verb(Env& env, const CommandLine& line, std::ostream& out, std::ostream& err) {
  if (line.verb == "extract") return report(extract_blocks(env), err);
  if (line.verb == "format") {
    return report(format_block(env, chosen_block(line, 1), line.force), err);
  }
  if (line.verb == "check") return run_check(env, chosen_block(line, 2), out, err);
  if (line.verb == "unformat") return run_unformat(env, chosen_block(line, 2), out, err);
  if (line.verb == "undo") return run_undo(env, false, out, err);
  if (line.verb == "restore") return run_undo(env, true, out, err);
  return report(reinsert_blocks(env), err);
}

}  // namespace

int run_bftext(Env& env, const std::vector<std::string>& args, std::ostream& out,
               std::ostream& err) {
  CommandLine line;
  Status status = parse_command_line(args, &line);
  if (!status.ok()) {
    err << "bftext: " << status.message() << "\n"
        << "usage: bftext [-C DIR] VERB [OPTIONS]; 'bftext --help' lists the verbs\n";
    return kExitUsage;
  }
  if (line.help) {
    out << help_text();
    return kExitOk;
  }
  if (line.version) {
    out << "bftext " << BFTEXT_VERSION << '\n';
    return kExitOk;
  }
  if (!line.dir.empty()) {
    status = env.change_dir(line.dir);
    if (!status.ok()) return report(status, err);
  }
  std::unique_ptr<FileLock> lock;
  std::vector<std::string> notes;
  status = start_folder_run(env, uses_data_file(line.verb), &lock, &notes);
  for (const std::string& note : notes) err << "bftext: " << note << '\n';
  if (!status.ok()) return report(status, err);
  int exit_status = run_verb(env, line, out, err);
  if (!out.flush()) {
    err << "bftext: cannot write to standard output\n";
    return kExitProblem;
  }
  return exit_status;
}

}  // namespace bftext
