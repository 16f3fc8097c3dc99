// Files written together appear together. Before the first of several
// complete temporary files takes its name, a record of the set lists every
// rename still to make; it is removed once all are made and durable. A run
// killed between the renames leaves the record, and the next run makes the
// rest, so no one ever sees some files of a set new and others old.
#ifndef BFTEXT_IO_FILE_SET_H_
#define BFTEXT_IO_FILE_SET_H_

#include <string>
#include <utility>
#include <vector>

#include "platform/env.h"
#include "platform/status.h"

namespace bftext {

// A file of the set: its temporary name, then the name it takes.
using SetRename = std::pair<std::string, std::string>;

// The record of a set whose first file is `path`: "`path`.bftext-set".
std::string file_set_record_name(const std::string& path);

// True for a name that file_set_record_name() gives.
bool is_file_set_record(const std::string& name);

// Writes the record `record` of `renames`, durably, together with the names
// of the temporary files, which must be complete and in the working folder.
// On failure no record is left; a folder at `record` is refused, naming it.
Status write_file_set(Env& env, const std::string& record,
                      const std::vector<SetRename>& renames);

// Makes the renames of the record `record` that are not yet made, syncs the
// folder and removes the record. Sets `*names` to the names put in place now.
// Fails, keeping the record, when it is damaged or a rename fails.
Status complete_file_set(Env& env, const std::string& record,
                         std::vector<std::string>* names);

// Completes every set that a killed run left in the working folder, then
// removes its other temporary files. Safe only while the folder lock is held.
// Adds to `*notes` what the user should be told: the files a completed set put
// in place, and a folder found at a name of the tool's temporary files, which
// is left alone. Fails when something left cannot be cleared away.
Status clear_interrupted_writes(Env& env, std::vector<std::string>* notes);

}  // namespace bftext

#endif  // BFTEXT_IO_FILE_SET_H_
