// An Env held in memory, for tests: files are strings by name, and faults can
// be injected (files that refuse writing, a disk that fills up, a refused
// rename, any one operation failing, and the machine stopping dead at any
// operation, after which only what was made durable remains); the reads of
// each file are counted, and a file can be changed once a run has read it.
#ifndef BFTEXT_TESTING_MEM_ENV_H_
#define BFTEXT_TESTING_MEM_ENV_H_

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/env.h"

namespace bftext {

class MemEnv : public Env {
 public:
  // The contents of every file, by path. Tests read and write it directly.
  std::map<std::string, std::string> files;

  // Paths that exist but cannot be opened for writing (read-only files).
  std::set<std::string> read_only;

  // Paths that are not regular files, with what they are ("a FIFO", "a
  // directory"): opening them is refused.
  std::map<std::string, std::string> not_regular;

  // Paths of `files` that are symbolic links (to a file holding their
  // contents), and the hard link counts of files that have more than one.
  std::set<std::string> symbolic_links;
  std::map<std::string, int> hard_links;

  // Paths whose reads fail, as on a bad disk.
  std::set<std::string> read_faults;

  // How often each path was read: the opens of it from which bytes were read
  // (an open that only sizes the file or tells which it is counts not), and
  // how many bytes were read from it in all.
  std::map<std::string, int> reads;
  std::map<std::string, std::size_t> bytes_read;

  // When set, called with its path each time a file that bytes were read
  // from is closed: a test changes the file there, as another program might
  // between two reads of one run.
  std::function<void(const std::string& path)> after_read;

  // Bytes that writes may still store in all files together before they fail,
  // as on a full disk; negative for no limit.
  long long write_budget = -1;

  // When set, every rename fails and changes nothing.
  bool refuse_renames = false;

  // When set, the folder is read-only: creating, renaming and removing files
  // fail and change nothing (files may still be written in place).
  bool read_only_folder = false;

  // Every operation that changes what is on disk (create, write, sync, close,
  // rename, remove, folder sync) gets the next number from 1, and is logged as
  // "what path".
  long operations = 0;
  std::vector<std::string> log;

  // The operation of this number fails and changes nothing; 0 for none.
  long fail_at = 0;

  // At the operation of this number the machine stops: it and every later
  // operation (reads too) fail and change nothing, until restart(); 0 for none.
  long crash_at = 0;

  // A fault by what it hits rather than by number: the `nth` operation whose
  // log line is `operation` ("sync .", "write loc_UK_cmn.bf"), or begins with
  // it when it ends in '*', fails and changes nothing, or, with `crash`, stops
  // the machine as crash_at does.
  // Each fault counts its own operations; it is dropped once it has struck.
  struct Fault {
    std::string operation;
    int nth = 1;
    bool crash = false;
  };
  std::vector<Fault> faults;

  // True once the machine has stopped at `crash_at` or a crashing fault.
  bool crashed() const { return dead_; }

  // From now on, file contents are durable only once synced (or closed after
  // writing), and new, renamed and removed names only once the folder is
  // synced. Everything there now counts as durable.
  void track_durability();

  // What a restart after a crash finds.
  enum class Restart {
    kDurableOnly,  // power loss: only what was made durable (needs track_durability)
    kAllWritten,   // the process was killed: everything it did before remains
  };

  // Starts the machine again: files as `restart` leaves them, no locks held,
  // no fault pending (`faults` emptied too).
  void restart(Restart restart);

  // How often wait_for_key() was called, and the prompts it was given.
  int key_waits = 0;
  std::string prompts;

  // What console_of_its_own() says.
  bool own_console = false;

  // Files that mark_executable() marked.
  std::set<std::string> executable;

  // What program_folder() says.
  std::string program_dir;

  Status open_file(const std::string& path, OpenMode mode,
                   std::unique_ptr<File>* file) override;
  Status rename_file(const std::string& from, const std::string& to) override;
  Status remove_file(const std::string& path) override;
  bool file_exists(const std::string& path) override;
  bool is_folder(const std::string& path) override;
  bool name_taken(const std::string& path) override { return file_exists(path); }
  Status describe_name(const std::string& path, NameInfo* info) override;
  // Its files have no links: a name leads to itself.
  Status real_path(const std::string& path, std::string* real) override;
  Status sync_dir(const std::string& dir) override;
  Status list_dir(const std::string& dir, std::vector<std::string>* names) override;
  // Locks a file of `files` or the folder ".".
  Status lock_existing(const std::string& path, std::unique_ptr<FileLock>* lock) override;
  unsigned long process_id() override { return 4242; }
  void open_closed_standard_streams() override {}
  void use_utf8_console() override {}
  Status change_dir(const std::string& path) override;
  void wait_for_key(const std::string& prompt) override;
  bool console_of_its_own() override { return own_console; }
  // Folders are names in `not_regular` ("a directory"); files in them are
  // named "FOLDER/NAME", and a rename of a folder moves them.
  Status create_folder(const std::string& path) override;
  // Each file removed and the folder itself are an operation ("remove
  // FOLDER/NAME", then "rmdir FOLDER"); a folder in `symbolic_links` is a link.
  Status remove_made_folder(
      const std::string& path,
      const std::function<bool(const std::string& name)>& made_here) override;
  Status mark_executable(const std::string& path) override;
  std::string program_folder() override { return program_dir; }

  // For the files of this env: counts an operation and says whether it may
  // go ahead; otherwise returns the failure.
  Status begin_operation(const std::string& what, const std::string& path);
  // For the files of this env: `n` bytes of `path` at `offset` are about to
  // be written, so what they were is kept until the next sync.
  void before_write(const std::string& path, std::size_t offset, std::size_t n);
  // For the files of this env: the contents of `path` are now durable.
  void synced(const std::string& path);
  bool dead() const { return dead_; }

 private:
  // One change to a file taken back: `bytes` go back at `offset`, and then
  // the file is cut (or lengthened) to `size` bytes.
  struct Undo {
    std::size_t offset = 0;
    std::string bytes;
    std::size_t size = 0;
  };

  long id_of(const std::string& path);
  // rename_file() of a folder: it and every file in it take the new name.
  Status rename_folder(const std::string& from, const std::string& to);
  void new_file(const std::string& path);
  // `path`'s name goes away (removed, or replaced by a rename): its durable
  // contents are kept while a durable name still leads to it.
  void drop_name(const std::string& path);
  // Takes back every change to file `id` since it was last durable.
  void undo_changes(long id, std::string* contents);

  bool dead_ = false;
  bool tracking_ = false;
  long next_id_ = 0;
  std::map<std::string, long> ids_;  // name -> file
  // While tracking, `files` holds what was written, and each file's changes
  // since it was last durable are kept so that a power loss can take them back
  // in place: a sync drops them, and nothing copies a whole file.
  std::map<long, std::vector<Undo>> undo_;  // file -> its changes, oldest first
  std::map<long, std::string> unnamed_;     // durable contents of files with no name now
  std::map<std::string, long> synced_names_;  // durable names
  std::set<std::string> locks_;
  friend class MemFileLock;
};

}  // namespace bftext

#endif  // BFTEXT_TESTING_MEM_ENV_H_
