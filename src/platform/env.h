// The one narrow interface to the platform: byte files, renaming, the working
// directory, locks, the standard streams, the console window and its key. The logic of
// the tool sees nothing else of the platform; tests can put a fake (mem_env.h) in its
// place.
#ifndef BFTEXT_PLATFORM_ENV_H_
#define BFTEXT_PLATFORM_ENV_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/status.h"

namespace bftext {

// How a file is opened. Files are always opened as raw bytes: the only
// translation of line ends is our own (text_mode_buf.h).
enum class OpenMode {
  kReadExisting,       // must exist and be a regular file; opened for reading
                       // only, position 0. Never waits (a FIFO is refused).
  kReadWriteExisting,  // must exist, be a regular file and be writable; not
                       // truncated; position 0. Never waits (a FIFO is refused).
  kWriteNew,           // created, or truncated to zero length when it exists
  kCreateExclusive,    // created for writing; fails when anything, a symbolic
                       // link included, already has the name
};

// Which file an open file or a lock is on: two opens of one file, by any of
// its names, have the same identity; `known` is false where it cannot be told.
struct FileIdentity {
  bool known = false;
  std::uint64_t device = 0;
  std::uint64_t node = 0;
};

// True when both are known and name the same file.
inline bool same_file(const FileIdentity& a, const FileIdentity& b) {
  return a.known && b.known && a.device == b.device && a.node == b.node;
}

// An open file of bytes with one position for reading and writing.
class File {
 public:
  virtual ~File() = default;

  // Reads up to `n` bytes at the position into `buffer` and sets `*got` to the
  // number read; 0 only at the end of the file. Fails on an I/O error.
  virtual Status read(char* buffer, std::size_t n, std::size_t* got) = 0;

  // Writes all `n` bytes at the position, or fails.
  virtual Status write(const char* buffer, std::size_t n) = 0;

  // Moves the position to byte `offset` from the start; fails when refused.
  virtual Status seek(std::uint64_t offset) = 0;

  // Sets `*size` to the file's length in bytes, or fails.
  virtual Status size(std::uint64_t* size) = 0;

  // Makes the bytes written so far durable; fails when they may be lost.
  virtual Status sync() = 0;

  // Sets `*id` to which file this is; leaves it unknown where that cannot be told.
  virtual void identity(FileIdentity* id) { *id = FileIdentity(); }

  // Makes the written bytes durable and closes the file; fails when they may be lost.
  // A file that is destroyed without close() is closed quietly.
  virtual Status close() = 0;
};

// A lock held on a file; the destructor releases it. The operating system
// releases it too when the process ends in any way.
class FileLock {
 public:
  virtual ~FileLock() = default;

  // Which file the lock is on (as File::identity()); unknown for a folder or
  // where that cannot be told.
  virtual FileIdentity identity() const { return FileIdentity(); }
};

// What a name itself is: a symbolic link is described, never followed.
struct NameInfo {
  bool exists = false;
  bool symbolic_link = false;  // the name is a symbolic link (or a Windows reparse point)
  bool regular_file = false;   // the name is a regular file itself
  std::uint64_t links = 0;     // the hard links of a regular file; 0 for anything else
  std::uint64_t size = 0;      // the bytes of a regular file; 0 for anything else
};

class Env {
 public:
  virtual ~Env() = default;

  // The real platform. Never null; lives as long as the program.
  static Env* Default();

  // Opens `path` in `mode` into `*file`; on failure the status names the path
  // and the reason, and `*file` is left empty. A missing file (for the modes
  // that open an existing one) fails as not found; one that may not be opened
  // so, or is not a regular file, as refused; other faults as I/O errors.
  virtual Status open_file(const std::string& path, OpenMode mode,
                           std::unique_ptr<File>* file) = 0;

  // Renames `from` to `to`, replacing `to` at once when it exists; fails and
  // leaves both as they were otherwise.
  virtual Status rename_file(const std::string& from, const std::string& to) = 0;

  // Removes `path`; fails when it cannot (a missing file fails as not found).
  virtual Status remove_file(const std::string& path) = 0;

  // True when `path` names an existing file.
  virtual bool file_exists(const std::string& path) = 0;

  // True when `path` names a folder itself (a symbolic link to one is no folder).
  virtual bool is_folder(const std::string& path) = 0;

  // True when anything has the name `path`: a file, a folder or a symbolic
  // link, one that leads nowhere included.
  virtual bool name_taken(const std::string& path) = 0;

  // Sets `*info` to what the name `path` itself is; a missing name gives
  // `exists` false. Fails only when the name cannot be looked at.
  virtual Status describe_name(const std::string& path, NameInfo* info) = 0;

  // Sets `*real` to the path of the file that `path` leads to, every symbolic
  // link on the way followed; fails when it leads to nothing.
  virtual Status real_path(const std::string& path, std::string* real) = 0;

  // Makes the names created, renamed and removed in the directory `dir`
  // durable; fails when they may be lost.
  virtual Status sync_dir(const std::string& dir) = 0;

  // Sets `*names` to the names in directory `dir` ("." and ".." left out), or fails.
  virtual Status list_dir(const std::string& dir, std::vector<std::string>* names) = 0;

  // Takes an exclusive lock on the existing regular file or folder `path`
  // without waiting, creating and changing nothing. A symbolic link is
  // followed, so that every name of one file or folder shares one lock. When
  // another process or lock object holds it, fails as busy; when it is
  // missing, as not found; when it is neither file nor folder, as refused.
  virtual Status lock_existing(const std::string& path,
                               std::unique_ptr<FileLock>* lock) = 0;

  // A number that no other running process shares, for names of this run's own.
  virtual unsigned long process_id() = 0;

  // Opens the null device on any of standard input, output and error that is
  // closed, so that no file opened later takes its place.
  virtual void open_closed_standard_streams() = 0;

  // Makes a console on the standard output and error show the UTF-8 text that
  // the tool writes; does nothing where no console needs it.
  virtual void use_utf8_console() = 0;

  // Makes `path` the working directory, or fails and keeps the old one.
  virtual Status change_dir(const std::string& path) = 0;

  // Waits for the user: on a console, shows `prompt` and waits for one key;
  // otherwise reads one character of standard input and returns at once at
  // the end of the input, so a script never hangs.
  virtual void wait_for_key(const std::string& prompt) = 0;

  // True when the program runs in a console window of its own, which closes
  // as it ends: on Windows, started from Explorer (no other process shares
  // the console, and the standard streams are that console). False from a
  // Command Prompt, a script, with redirected streams, and on POSIX systems.
  virtual bool console_of_its_own() = 0;

  // Creates the folder `path`; fails, changing nothing, when anything has the
  // name already or it cannot be made.
  virtual Status create_folder(const std::string& path) = 0;

  // Removes the folder `path` that this program made, with the files in it,
  // when `path` is a folder itself (a symbolic link or reparse point is never
  // followed) holding only regular files of one link each whose names
  // `made_here` accepts. Otherwise refuses, naming `path` and the first thing
  // in it that it may not remove, and removes nothing. Fails on a fault; the
  // files removed before it stay removed.
  virtual Status remove_made_folder(
      const std::string& path,
      const std::function<bool(const std::string& name)>& made_here) = 0;

  // Lets the file `path` be run as a program by whoever may read it; does
  // nothing where files carry no such mark (Windows). Fails when refused.
  virtual Status mark_executable(const std::string& path) = 0;

  // The folder that holds the running program, or "" when the system cannot say.
  virtual std::string program_folder() = 0;
};

}  // namespace bftext

#endif  // BFTEXT_PLATFORM_ENV_H_
