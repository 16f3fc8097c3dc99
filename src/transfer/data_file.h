// The data file as the run that holds its lock knows it. The lock is taken on
// the file the name led to at the start of the run; should the name lead to
// another file later (replaced, or swapped for a symbolic link, by another
// program), every open of the data file for the rest of the run is refused,
// so nothing is ever written into a file the run does not hold locked.
#ifndef BFTEXT_TRANSFER_DATA_FILE_H_
#define BFTEXT_TRANSFER_DATA_FILE_H_

#include <memory>
#include <string>

#include "platform/env.h"
#include "platform/status.h"

namespace bftext {

// The folder that holds the records of the data file (its journal, undo
// record and blocks as first found): the one that holds the file the data
// file's name leads to, a symbolic link followed, so that every folder that
// reaches the file through one shares its records; "." otherwise.
std::string records_folder(Env& env);

// The path of the data file's record `name` (kJournalFile, kUndoFile,
// kOriginalFile) in records_folder().
std::string record_path(Env& env, const std::string& name);

// From now until forget_locked_data_file(`env`), the run in `env` holds the
// lock of the data file `id`. An unknown `id` checks nothing.
void remember_locked_data_file(Env& env, const FileIdentity& id);
void forget_locked_data_file(Env& env);

// Opens the data file (block_table.h) in `mode`, as Env::open_file() does.
// While the run holds the data file's lock, fails, opening nothing, when the
// file opened is not the one locked.
Status open_data_file(Env& env, OpenMode mode, std::unique_ptr<File>* file);

}  // namespace bftext

#endif  // BFTEXT_TRANSFER_DATA_FILE_H_
