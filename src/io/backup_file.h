// Keeping the previous version of a file as "NAME.bak" when a verb replaces
// it: the copy is a replacement of its own (replacing_file.h), exclusive and
// never through a symbolic link, put in place together with the new file.
#ifndef BFTEXT_IO_BACKUP_FILE_H_
#define BFTEXT_IO_BACKUP_FILE_H_

#include <memory>
#include <string>

#include "io/replacing_file.h"
#include "platform/env.h"
#include "platform/status.h"

namespace bftext {

// The name of the backup of `path`: "`path`.bak".
std::string backup_name(const std::string& path);

// Copies the bytes of `path`, a piece at a time whatever its length, into a
// new replacement of its backup, held in `*backup` for
// ReplacingFile::commit_all() to put in place together with the file that
// replaces `path`. Fails, naming the file, when `path` cannot be
// read or the copy cannot be written; an earlier backup then stays as it was.
Status start_backup(Env& env, const std::string& path,
                    std::unique_ptr<ReplacingFile>* backup);

// Like start_backup(), but the backup holds `bytes`, what this run read of
// `path`, so that it is the file the run checked even when `path` has changed
// since. Fails, naming the backup, when it cannot be written.
Status start_backup_of(Env& env, const std::string& path, const std::string& bytes,
                       std::unique_ptr<ReplacingFile>* backup);

}  // namespace bftext

#endif  // BFTEXT_IO_BACKUP_FILE_H_
