#include "transfer/folder_run.h"

#include "game/block_table.h"
#include "io/file_set.h"
#include "io/replacing_file.h"
#include "transfer/journal.h"

namespace bftext {
namespace {

// Locks the data file when there is one to lock, else the folder. Sets
// `*what` to what the lock is of, for the message when it is busy.
Status lock_for_run(Env& env, std::unique_ptr<FileLock>* lock, std::string* what) {
  *what = std::string("on ") + kDataFile;
  Status status = env.lock_existing(kDataFile, lock);
  // No data file (or none that can be opened) means no run can write one:
  // the folder's lock keeps runs on its text files apart.
  if (!status.ok() && !status.is_busy()) {
    *what = "in this folder";
    status = env.lock_existing(".", lock);
  }
  return status;
}

}  // namespace

Status start_folder_run(Env& env, DataFileUse use, std::unique_ptr<FileLock>* lock,
                        std::vector<std::string>* notes) {
  std::string what;
  Status status = lock_for_run(env, lock, &what);
  if (status.is_busy()) {
    return Status::busy("another run of bftext is working " + what +
                        " (it holds its lock); nothing was done: try again once it has "
                        "finished");
  }
  if (status.ok()) status = clear_interrupted_writes(env, notes);
  std::string report;
  if (status.ok() && use != DataFileUse::kNone)
    status = recover_interrupted_write(env, use == DataFileUse::kDepends, &report);
  if (!report.empty()) notes->push_back(report);
  if (!status.ok()) lock->reset();
  return status;
}

}  // namespace bftext
