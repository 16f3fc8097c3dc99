// One run of the tool at a time in a folder. A run holds the folder's lock
// from start to end; it first clears away what a killed run left: its
// temporary files and, for a run that uses the data file, an interrupted write.
#ifndef BFTEXT_TRANSFER_FOLDER_RUN_H_
#define BFTEXT_TRANSFER_FOLDER_RUN_H_

#include <memory>
#include <string>
#include <vector>

#include "io/env.h"
#include "io/status.h"

namespace bftext {

// The file that a run locks, beside the data file. It stays when the run ends.
constexpr const char* kLockFile = "loc_UK_cmn.bf.bftext-lock";

// Starts a run in the working folder: takes the lock into `*lock` (held until
// it is destroyed; the system drops it should the process die), completes the
// file sets and removes the temporary files of killed runs
// (clear_interrupted_writes()) and, when `uses_data_file`, recovers an interrupted write
// (recover_interrupted_write()). Adds to `*notes` what the user should be told.
// Fails at once, holding nothing, when another run holds the lock, or when
// what was left cannot be cleared away.
Status start_folder_run(Env& env, bool uses_data_file, std::unique_ptr<FileLock>* lock,
                        std::vector<std::string>* notes);

}  // namespace bftext

#endif  // BFTEXT_TRANSFER_FOLDER_RUN_H_
