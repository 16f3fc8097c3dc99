#include "transfer/reinsert_program.h"

#include <memory>
#include <string>
#include <vector>

#include "game/block_table.h"
#include "transfer/folder_run.h"
#include "transfer/reinsert.h"

namespace bftext {

ReinsertProgramRun run_reinsert_program(Env& env) {
  ReinsertProgramRun run;
  std::unique_ptr<FileLock> lock;
  std::vector<std::string> notes;
  Status status = start_folder_run(env, DataFileUse::kDepends, &lock, &notes);
  for (const std::string& note : notes) run.err += "bftext-reinsert: " + note + '\n';
  ReinsertOutcome outcome;
  if (status.ok()) status = reinsert_blocks(env, &outcome);
  std::string result;
  if (!status.ok()) {
    // In a window of its own the result line says why, once.
    result = "Refused, nothing was changed: " + status.message();
    if (!env.console_of_its_own())
      run.err += "bftext-reinsert: " + status.message() + '\n';
  } else if (outcome.already_installed) {
    run.out = std::string("bftext-reinsert: the translation is already installed in ") +
              kDataFile + "; nothing was written\n";
    result = "The translation is already installed. Nothing was changed.";
  } else if (outcome.manifest_checked) {
    result = std::string("The translation was installed into ") + kDataFile +
             ". To go back: bftext restore.";
  } else {
    result = std::string("The texts were written into ") + kDataFile + ".";
  }
  run.ending = own_window_ending(env, result);
  run.exit_status = status.ok() ? 0 : 1;
  return run;
}

}  // namespace bftext
