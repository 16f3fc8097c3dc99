#include "transfer/folder_run.h"

#include "game/block_table.h"
#include "io/file_set.h"
#include "io/replacing_file.h"
#include "transfer/data_file.h"
#include "transfer/journal.h"

namespace bftext {
namespace {

// The locks of this run, held to its end.
struct RunLocks : FileLock {
  explicit RunLocks(Env& run_env) : env(run_env) {}
  ~RunLocks() override {
    if (remembered) forget_locked_data_file(env);
  }
  Env& env;
  bool remembered = false;  // only the holder of the lock forgets it
  std::unique_ptr<FileLock> data_file;
  std::unique_ptr<FileLock> folder;
};

// Checks that the name of the data file still leads to the file `lock` was
// taken on: another program may have replaced it since the lock was opened.
Status check_locked_is_named(Env& env, const FileLock& lock) {
  const FileIdentity locked = lock.identity();
  if (!locked.known) return Status();
  std::unique_ptr<File> file;
  FileIdentity named;
  if (env.open_file(kDataFile, OpenMode::kReadExisting, &file).ok())
    file->identity(&named);
  if (same_file(locked, named)) return Status();
  return Status::error(std::string(kDataFile) +
                       ": another program replaced it while bftext took its lock; "
                       "nothing was done: run again");
}

Status busy(const std::string& what) {
  return Status::busy("another run of bftext is working " + what +
                      " (it holds its lock); nothing was done: try again once it has "
                      "finished");
}

// Locks the data file when there is one to lock, then the folder, so that a
// run that started before the data file appeared (and holds the folder
// only) keeps a later run out as well as one that locked the data file.
Status lock_for_run(Env& env, std::unique_ptr<FileLock>* lock) {
  std::unique_ptr<RunLocks> locks(new RunLocks(env));
  Status status = env.lock_existing(kDataFile, &locks->data_file);
  if (status.is_busy()) return busy(std::string("on ") + kDataFile);
  if (status.ok()) {
    status = check_locked_is_named(env, *locks->data_file);
    if (!status.ok()) return status;
    remember_locked_data_file(env, locks->data_file->identity());
    locks->remembered = true;
  }
  // No data file (or none that can be opened) means no run can write one.
  status = env.lock_existing(".", &locks->folder);
  if (status.is_busy()) return busy("in this folder");
  if (!status.ok()) return status;
  *lock = std::move(locks);
  return Status();
}

// The data file must be the only name of its file for a run that writes it
// or files made from it: its records lie beside the file a symbolic link
// leads to, where every folder that reaches the file through a link finds
// them, but a second hard link is another name in another folder, whose runs
// would not see them.
Status check_one_name(Env& env, DataFileUse use, std::vector<std::string>* notes) {
  NameInfo info;
  std::string real = kDataFile;
  Status status = env.describe_name(kDataFile, &info);
  if (status.ok() && info.symbolic_link) {
    status = env.real_path(kDataFile, &real);
    if (status.ok()) status = env.describe_name(real, &info);
  }
  // A name that leads to no regular file is said by the verb itself.
  if (!status.ok() || !info.regular_file || info.links <= 1) return Status();
  std::string what = std::string(kDataFile) + ": " +
                     (real == kDataFile ? "it" : "the file it leads to, " + real + ",") +
                     " has " + std::to_string(info.links) +
                     " hard links (names of the same file, perhaps in other folders); "
                     "bftext keeps its journal and undo records beside one name only, "
                     "and a run from another name would not see them";
  if (use == DataFileUse::kReports) {
    notes->push_back(what + "; what this folder's records say may not describe it");
    return Status();
  }
  return Status::refused(what +
                         "; nothing was done: put a copy of the file in its place, so "
                         "that this folder has a data file of its own, and run again");
}

// Records that an earlier version kept beside a symbolic link, in the
// working folder, are not where the records are now looked for: a run that
// writes refuses rather than start them anew beside the file, which would
// lose the blocks as first found.
Status check_records_beside_link(Env& env, DataFileUse use,
                                 std::vector<std::string>* notes) {
  const std::string folder = records_folder(env);
  if (folder == ".") return Status();
  std::vector<std::string> here;
  for (const char* record : {kJournalFile, kUndoFile, kOriginalFile}) {
    if (env.name_taken(record)) here.push_back(record);
  }
  if (here.empty()) return Status();
  std::string names;
  for (std::size_t i = 0; i < here.size(); ++i)
    names += (i == 0 ? "" : i + 1 == here.size() ? " and " : ", ") + here[i];
  const std::string what = std::string(kDataFile) +
                           ": it is a symbolic link, and bftext keeps its records "
                           "beside the file it leads to, in " +
                           folder +
                           ", where every folder that reaches "
                           "it finds them; but this folder holds " +
                           names + " of its own";
  if (use == DataFileUse::kReports) {
    notes->push_back(what + ", which are not used");
    return Status();
  }
  return Status::refused(what + "; nothing was done: move them into " + folder +
                         " (where none are yet), or remove them, then run again");
}

}  // namespace

Status start_folder_run(Env& env, DataFileUse use, std::unique_ptr<FileLock>* lock,
                        std::vector<std::string>* notes, ClearMode clear) {
  Status status = lock_for_run(env, lock);
  if (status.ok()) status = clear_interrupted_writes(env, clear, notes);
  std::string report;
  if (status.ok() && use != DataFileUse::kNone)
    status = recover_interrupted_write(env, use == DataFileUse::kDepends, &report);
  if (!report.empty()) notes->push_back(report);
  // A journal of this name is dealt with first: it is this name's own.
  if (status.ok() && use != DataFileUse::kNone) status = check_one_name(env, use, notes);
  if (status.ok() && use != DataFileUse::kNone)
    status = check_records_beside_link(env, use, notes);
  if (!status.ok()) lock->reset();
  return status;
}

}  // namespace bftext
