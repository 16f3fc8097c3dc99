// The platform interface on POSIX systems.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/env.h"
#include "platform/errno_status.h"

namespace bftext {
namespace {

// The failure that `errno` tells, of the kind that it is.
Status errno_error(const std::string& path, const char* what) {
  const int code = errno;
  return errno_status(code, path + ": " + what + ": " + std::strerror(code));
}

// What a file that is not a regular file is, for the message that refuses it.
const char* kind_of(mode_t mode) {
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

// The device and inode of a file as `st` describes it, for a regular file.
FileIdentity identity_of(const struct stat& st) {
  FileIdentity id;
  if (S_ISREG(st.st_mode)) {
    id.known = true;
    id.device = static_cast<std::uint64_t>(st.st_dev);
    id.node = static_cast<std::uint64_t>(st.st_ino);
  }
  return id;
}

// The device and inode of the open file `fd`, for a regular file.
FileIdentity identity_of(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return FileIdentity();
  return identity_of(st);
}

class PosixFile : public File {
 public:
  // `id`, when known, is the identity of `fd`, taken at its open: an open
  // file stays the file it is.
  PosixFile(std::string path, int fd, FileIdentity id = FileIdentity())
      : path_(std::move(path)), fd_(fd), id_(id) {}
  ~PosixFile() override {
    if (fd_ >= 0) ::close(fd_);
  }

  Status read(char* buffer, std::size_t n, std::size_t* got) override {
    *got = 0;
    for (;;) {
      ssize_t r = ::read(fd_, buffer, n);
      if (r >= 0) {
        *got = static_cast<std::size_t>(r);
        return Status();
      }
      if (errno != EINTR) return errno_error(path_, "cannot read");
    }
  }

  Status write(const char* buffer, std::size_t n) override {
    while (n > 0) {
      ssize_t w = ::write(fd_, buffer, n);
      if (w < 0) {
        if (errno == EINTR) continue;
        return errno_error(path_, "cannot write");
      }
      buffer += w;
      n -= static_cast<std::size_t>(w);
      unsynced_ = true;
    }
    return Status();
  }

  Status sync() override {
    if (::fsync(fd_) != 0) return errno_error(path_, "cannot write");
    unsynced_ = false;
    return Status();
  }

  Status seek(std::uint64_t offset) override {
    if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) {
      return errno_error(path_, "cannot seek");
    }
    return Status();
  }

  Status size(std::uint64_t* size) override {
    struct stat st;
    if (::fstat(fd_, &st) != 0) return errno_error(path_, "cannot read its size");
    *size = static_cast<std::uint64_t>(st.st_size);
    return Status();
  }

  void identity(FileIdentity* id) override { *id = id_.known ? id_ : identity_of(fd_); }

  Status close() override {
    Status status;
    if (unsynced_ && ::fsync(fd_) != 0) status = errno_error(path_, "cannot write");
    if (::close(fd_) != 0 && status.ok()) status = errno_error(path_, "cannot close");
    fd_ = -1;
    return status;
  }

 private:
  std::string path_;
  int fd_;
  FileIdentity id_;
  bool unsynced_ = false;
};

class PosixFileLock : public FileLock {
 public:
  // `id`: the identity of `fd`, taken at its open.
  PosixFileLock(int fd, FileIdentity id) : fd_(fd), id_(id) {}
  ~PosixFileLock() override { ::close(fd_); }  // closing releases the lock

  FileIdentity identity() const override { return id_; }

 private:
  int fd_;
  FileIdentity id_;
};

// Opens `path` as a regular file, for reading and writing or, when
// `read_only`, for reading, and sets `*id` to its identity. O_NONBLOCK keeps
// the open of a FIFO from waiting; the file is refused before it is read.
int open_regular_file(const std::string& path, int flags, Status* status,
                      FileIdentity* id, bool read_only = false) {
  const char* what =
      read_only ? "cannot open for reading" : "cannot open for reading and writing";
  flags |= read_only ? O_RDONLY : O_RDWR;
  int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) {
    *status = errno_error(path, what);
    return -1;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    *status = errno_error(path, "cannot read its size");
  } else if (!S_ISREG(st.st_mode)) {
    *status = Status::refused(path + ": it is " + kind_of(st.st_mode) +
                              ", not a regular file; refused");
  } else if (::fcntl(fd, F_SETFL, flags) != 0) {
    // The status flags as opened, without O_NONBLOCK (the access mode in
    // `flags` is ignored here).
    *status = errno_error(path, what);
  } else {
    *id = identity_of(st);
    return fd;
  }
  ::close(fd);
  return -1;
}

class PosixEnv : public Env {
 public:
  Status open_file(const std::string& path, OpenMode mode,
                   std::unique_ptr<File>* file) override {
    file->reset();
    int fd;
    FileIdentity id;
    if (mode == OpenMode::kReadExisting || mode == OpenMode::kReadWriteExisting) {
      Status status;
      fd = open_regular_file(path, 0, &status, &id, mode == OpenMode::kReadExisting);
      if (fd < 0) return status;
    } else {
      int flags = mode == OpenMode::kWriteNew ? O_WRONLY | O_CREAT | O_TRUNC
                                              : O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW;
      fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
      if (fd < 0) return errno_error(path, "cannot create");
    }
    file->reset(new PosixFile(path, fd, id));
    return Status();
  }

  Status rename_file(const std::string& from, const std::string& to) override {
    if (std::rename(from.c_str(), to.c_str()) != 0) {
      return errno_error(to, ("cannot replace it by " + from).c_str());
    }
    return Status();
  }

  Status remove_file(const std::string& path) override {
    if (::unlink(path.c_str()) != 0) return errno_error(path, "cannot remove");
    return Status();
  }

  bool file_exists(const std::string& path) override {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
  }

  bool name_taken(const std::string& path) override {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
  }

  bool is_folder(const std::string& path) override {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  }

  Status describe_name(const std::string& path, NameInfo* info) override {
    *info = NameInfo();
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) {
      if (errno == ENOENT || errno == ENOTDIR) return Status();
      return errno_error(path, "cannot look at it");
    }
    info->exists = true;
    info->symbolic_link = S_ISLNK(st.st_mode);
    info->regular_file = S_ISREG(st.st_mode);
    if (info->regular_file) {
      info->links = static_cast<std::uint64_t>(st.st_nlink);
      info->size = static_cast<std::uint64_t>(st.st_size);
    }
    return Status();
  }

  Status real_path(const std::string& path, std::string* real) override {
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr) return errno_error(path, "cannot follow its links");
    *real = resolved;
    std::free(resolved);
    return Status();
  }

  Status sync_dir(const std::string& dir) override {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno_error(dir, "cannot open the folder");
    // Some file systems cannot sync a folder and say so with EINVAL; they
    // make their names durable on their own.
    bool synced = ::fsync(fd) == 0 || errno == EINVAL;
    Status status = synced ? Status() : errno_error(dir, "cannot sync the folder");
    ::close(fd);
    return status;
  }

  Status list_dir(const std::string& dir, std::vector<std::string>* names) override {
    names->clear();
    DIR* d = ::opendir(dir.c_str());
    if (d == nullptr) return errno_error(dir, "cannot list the folder");
    while (struct dirent* entry = ::readdir(d)) {
      std::string name = entry->d_name;
      if (name != "." && name != "..") names->push_back(std::move(name));
    }
    ::closedir(d);
    return Status();
  }

  Status lock_existing(const std::string& path,
                       std::unique_ptr<FileLock>* lock) override {
    lock->reset();
    // Read-only, so that a file or folder that may not be written can be
    // locked; O_NONBLOCK keeps the open of a FIFO from waiting.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno_error(path, "cannot open to lock it");
    struct stat st;
    Status status;
    if (::fstat(fd, &st) != 0) {
      status = errno_error(path, "cannot open to lock it");
    } else if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
      status = Status::refused(path + ": it is " + kind_of(st.st_mode) +
                               ", not a regular file; refused");
    } else if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      status = errno == EWOULDBLOCK
                   ? Status::busy(path + ": cannot lock: " + std::strerror(errno))
                   : errno_error(path, "cannot lock");
    }
    if (!status.ok()) {
      ::close(fd);
      return status;
    }
    lock->reset(new PosixFileLock(fd, identity_of(st)));
    return Status();
  }

  unsigned long process_id() override { return static_cast<unsigned long>(::getpid()); }

  void open_closed_standard_streams() override {
    for (int fd = 0; fd <= 2; ++fd) {
      if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
      // The lowest free descriptor is `fd` itself, since those below are open.
      int null = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
      if (null >= 0 && null != fd) {
        ::dup2(null, fd);
        ::close(null);
      }
    }
  }

  // A terminal here takes the bytes as they are, UTF-8 being the norm.
  void use_utf8_console() override {}

  Status change_dir(const std::string& path) override {
    if (::chdir(path.c_str()) != 0) return errno_error(path, "cannot change into it");
    return Status();
  }

  // A terminal outlives the programs run in it.
  bool console_of_its_own() override { return false; }

  Status create_folder(const std::string& path) override {
    if (::mkdir(path.c_str(), 0777) != 0) return errno_error(path, "cannot create");
    return Status();
  }

  // The folder stays open while its names are looked at and removed, each
  // relative to it, so that a folder put in its place meanwhile is never
  // touched.
  Status remove_made_folder(
      const std::string& path,
      const std::function<bool(const std::string& name)>& made_here) override {
    const int folder =
        ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0) {
      if (errno == ELOOP || errno == ENOTDIR) {
        return Status::refused(path + ": not a folder of its own (a symbolic link or a " +
                               "file); it is left as it is");
      }
      return errno_error(path, "cannot open the folder");
    }
    std::vector<std::string> names;
    Status status;
    const int listed = ::dup(folder);
    DIR* d = listed < 0 ? nullptr : ::fdopendir(listed);
    if (d == nullptr) {
      status = errno_error(path, "cannot list the folder");
      if (listed >= 0) ::close(listed);
    } else {
      while (struct dirent* entry = ::readdir(d)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
      }
      ::closedir(d);
    }
    for (std::size_t i = 0; status.ok() && i < names.size(); ++i) {
      struct stat st;
      if (::fstatat(folder, names[i].c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        status = errno_error(path + "/" + names[i], "cannot look at it");
      } else if (!S_ISREG(st.st_mode) || st.st_nlink != 1 || !made_here(names[i])) {
        status = Status::refused(path + ": it holds " + names[i] +
                                 ", which bftext did not write there; it is left as "
                                 "it is");
      }
    }
    for (std::size_t i = 0; status.ok() && i < names.size(); ++i) {
      if (::unlinkat(folder, names[i].c_str(), 0) != 0)
        status = errno_error(path + "/" + names[i], "cannot remove");
    }
    ::close(folder);
    if (status.ok() && ::rmdir(path.c_str()) != 0)
      status = errno_error(path, "cannot remove the folder");
    return status;
  }

  Status mark_executable(const std::string& path) override {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0)
      return errno_error(path, "cannot read its mode");
    const mode_t readable = info.st_mode & (S_IRUSR | S_IRGRP | S_IROTH);
    if (::chmod(path.c_str(), (info.st_mode & 07777) | (readable >> 2)) != 0) {
      return errno_error(path, "cannot make it executable");
    }
    return Status();
  }

  std::string program_folder() override {
    char path[4096];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return "";
    const std::string program(path, static_cast<std::size_t>(length));
    const std::size_t slash = program.rfind('/');
    return slash == std::string::npos ? "" : program.substr(0, slash == 0 ? 1 : slash);
  }

  void wait_for_key(const std::string& prompt) override {
    char c;
    if (!::isatty(STDIN_FILENO)) {
      while (::read(STDIN_FILENO, &c, 1) < 0 && errno == EINTR) {
      }
      return;
    }
    std::fputs(prompt.c_str(), stdout);
    std::fflush(stdout);
    struct termios saved;
    bool raw = ::tcgetattr(STDIN_FILENO, &saved) == 0;
    if (raw) {
      struct termios one_key = saved;
      one_key.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
      one_key.c_cc[VMIN] = 1;
      one_key.c_cc[VTIME] = 0;
      raw = ::tcsetattr(STDIN_FILENO, TCSANOW, &one_key) == 0;
    }
    while (::read(STDIN_FILENO, &c, 1) < 0 && errno == EINTR) {
    }
    if (raw) ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    std::fputs("\n", stdout);
    std::fflush(stdout);
  }
};

}  // namespace

Env* Env::Default() {
  static PosixEnv* env = new PosixEnv;
  return env;
}

}  // namespace bftext
