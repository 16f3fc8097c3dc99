#include "transfer/folder_run.h"

#include "io/file_set.h"
#include "transfer/journal.h"

namespace bftext {

Status start_folder_run(Env& env, bool uses_data_file, std::unique_ptr<FileLock>* lock,
                        std::vector<std::string>* notes) {
  bool busy = false;
  Status status = env.lock_file(kLockFile, lock, &busy);
  if (busy) {
    return Status::error("another run of bftext is working in this folder (it holds " +
                         std::string(kLockFile) +
                         "); nothing was done: try again once it has finished");
  }
  if (status.ok()) status = clear_interrupted_writes(env, notes);
  std::string report;
  if (status.ok() && uses_data_file) status = recover_interrupted_write(env, &report);
  if (!report.empty()) notes->push_back(report);
  if (!status.ok()) lock->reset();
  return status;
}

}  // namespace bftext
