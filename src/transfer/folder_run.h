// One run of the tool at a time on a data file. A run holds the lock of the
// data file itself from start to end, so that every folder that reaches the
// same file, through a hard or symbolic link too, shares it, and the lock of
// its folder, so that a data file appearing mid-run admits no second run.
// Neither leaves a file behind.
// A run first clears away what a killed run left: its temporary files and,
// for a run that uses the data file, an interrupted write.
#ifndef BFTEXT_TRANSFER_FOLDER_RUN_H_
#define BFTEXT_TRANSFER_FOLDER_RUN_H_

#include <memory>
#include <string>
#include <vector>

#include "io/file_set.h"
#include "platform/env.h"
#include "platform/status.h"

namespace bftext {

// The lock file that earlier versions left beside the data file. It is no
// longer made or opened: whatever has that name is left alone.
constexpr const char* kOldLockFile = "loc_UK_cmn.bf.bftext-lock";

// What a run does with the data file.
enum class DataFileUse {
  kNone,     // works on text files only
  kReports,  // reads it and writes nothing made from it
  kDepends,  // writes it, or files made from its blocks
};

// Starts a run in the working folder: takes the locks into `*lock` (held until
// it is destroyed; the system drops them should the process die), completes
// the file sets and removes the temporary files of killed runs
// (clear_interrupted_writes() in `clear`) and, unless `use` is kNone, recovers
// an interrupted write (recover_interrupted_write(), refusing for kDepends a
// journal it keeps). A data file that is a symbolic link or has more than one
// hard link is refused for kDepends and noted for kReports. Adds to `*notes`
// what the user should be told. Fails at once, holding nothing, when another
// run holds a lock, or when what was left cannot be cleared away.
Status start_folder_run(Env& env, DataFileUse use, std::unique_ptr<FileLock>* lock,
                        std::vector<std::string>* notes,
                        ClearMode clear = ClearMode::kMustClear);

}  // namespace bftext

#endif  // BFTEXT_TRANSFER_FOLDER_RUN_H_
