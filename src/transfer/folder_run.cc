#include "transfer/folder_run.h"

#include "io/block_table.h"
#include "io/file_set.h"
#include "io/replacing_file.h"
#include "transfer/journal.h"

namespace bftext {
namespace {

// Locks the data file when there is one to lock, else the folder. Sets
// `*what` to what the lock is of, for the message when it is busy.
Status lock_for_run(Env& env, std::unique_ptr<FileLock>* lock, bool* busy,
                    std::string* what) {
  *what = std::string("on ") + kDataFile;
  Status status = env.lock_existing(kDataFile, lock, busy);
  // No data file (or none that can be opened) means no run can write one:
  // the folder's lock keeps runs on its text files apart.
  if (!status.ok() && !*busy) {
    *what = "in this folder";
    status = env.lock_existing(".", lock, busy);
  }
  return status;
}

}  // namespace

Status start_folder_run(Env& env, DataFileUse use, std::unique_ptr<FileLock>* lock,
                        std::vector<std::string>* notes) {
  bool busy = false;
  std::string what;
  Status status = lock_for_run(env, lock, &busy, &what);
  if (busy) {
    return Status::error("another run of bftext is working " + what +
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
