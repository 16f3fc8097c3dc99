// Files written together appear together. Before the first of several
// complete temporary files takes its name, a record of the set lists every
// rename still to make; it is removed once all are made and durable. The
// record is all in its name ("part2.txt.bftext-set-PID-1-2": the temporary
// files "NAME.bftext-new-PID-1" and "-2" of one run), an empty file whose
// name one folder sync makes durable; earlier versions wrote the renames in
// a file "part2.txt.bftext-set", which is still followed. A run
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

// True for a name that file_set_record_name() or write_named_file_set()
// gives for one of bftext's own output files (own_files.h);
// "notes.bftext-set" is the translator's own file.
bool is_file_set_record(const std::string& name);

// Splits a name that write_named_file_set() gives, "FIRST.bftext-set-RUN-N-M...",
// into FIRST, RUN and the numbers N, M, ... (two or more, each different);
// false for any other name.
bool split_named_record(const std::string& name, std::string* first, std::string* run,
                        std::vector<std::string>* numbers);

// Writes the record `record` of `renames`, durably, together with the names
// of the temporary files, which must be complete and in the working folder.
// On failure no record is left; a folder at `record` is refused, naming it.
Status write_file_set(Env& env, const std::string& record,
                      const std::vector<SetRename>& renames);

// Records `renames` under a name that holds them all, when every temporary
// name is "NAME.bftext-new-RUN-N" of one RUN and in the working folder: creates
// the empty record exclusively and syncs the folder, which makes the
// temporary files' names durable too; sets `*record` to its name. The files
// must be complete and durable. Sets `*record` empty, writing nothing, when
// the names have another form (write_file_set() then serves); on failure no
// record is left, and a folder at the name is refused, naming it.
Status write_named_file_set(Env& env, const std::vector<SetRename>& renames,
                            std::string* record);

// Makes the renames of the record `record` that are not yet made, syncs the
// folder and removes the record. Sets `*names` to the names put in place now.
// A record that write_file_set() did not write (damaged, or naming anything
// but temporary files of bftext's own output files, each a regular file of
// its own) is not followed: fails as damaged, saying so, and renames nothing.
// Fails, keeping the record, when a rename fails.
Status complete_file_set(Env& env, const std::string& record,
                         std::vector<std::string>* names);

// How a run treats what it cannot clear away.
enum class ClearMode {
  kMustClear,  // a run that writes: it fails
  kMayLeave,   // a run that only reads: it notes what is left and goes on
};

// Completes every set that a killed run left in the working folder, then
// removes the other temporary files of bftext's own files (own_files.h);
// every other file is left alone. Safe only while the folder lock is held.
// Adds to `*notes` what the user should be told: the files a completed set put
// in place, a record not followed, and a folder found at a name of the tool's
// temporary files, which is left alone. In kMustClear, fails when something
// left cannot be cleared away; in kMayLeave, notes it instead.
Status clear_interrupted_writes(Env& env, ClearMode mode,
                                std::vector<std::string>* notes);

}  // namespace bftext

#endif  // BFTEXT_IO_FILE_SET_H_
