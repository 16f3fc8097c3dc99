// The platform interface on POSIX systems.
#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "io/env.h"

namespace bftext {
namespace {

Status errno_error(const std::string& path, const char* what) {
  return Status::error(path + ": " + what + ": " + std::strerror(errno));
}

class PosixFile : public File {
 public:
  PosixFile(std::string path, int fd) : path_(std::move(path)), fd_(fd) {}
  ~PosixFile() override {
    // Reached with an open descriptor only when close() was not called: nothing is synced and no
    // error can be reported here.
    if (fd_ >= 0) ::close(fd_);
  }

  Status read(char* buffer, std::size_t n, std::size_t* got) override {
    *got = 0;
    for (;;) {
      // A signal may interrupt the call before any byte is read, and then it is repeated. A short
      // read is returned as it is, so callers must go on until `*got` is 0.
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
      written_ = true;
    }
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

  Status close() override {
    Status status;
    if (written_ && ::fsync(fd_) != 0) status = errno_error(path_, "cannot write");
    if (::close(fd_) != 0 && status.ok()) status = errno_error(path_, "cannot close");
    fd_ = -1;
    return status;
  }

 private:
  std::string path_;
  int fd_;
  bool written_ = false;
};

class PosixEnv : public Env {
 public:
  Status open_file(const std::string& path, OpenMode mode,
                   std::unique_ptr<File>* file) override {
    file->reset();
    int flags =
        mode == OpenMode::kReadWriteExisting ? O_RDWR : O_WRONLY | O_CREAT | O_TRUNC;
    int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
    if (fd < 0) {
      return errno_error(path, mode == OpenMode::kReadWriteExisting
                                   ? "cannot open for reading and writing"
                                   : "cannot create");
    }
    file->reset(new PosixFile(path, fd));
    return Status();
  }

  Status rename_file(const std::string& from, const std::string& to) override {
    if (std::rename(from.c_str(), to.c_str()) != 0) {
      // The message begins with the target, the name that was to be replaced, and mentions the
      // source after it.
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
    // stat follows symbolic links, so a link that leads nowhere counts as absent here, while
    // name_taken() uses lstat and finds the link itself.
    return ::stat(path.c_str(), &st) == 0;
  }

  Status change_dir(const std::string& path) override {
    if (::chdir(path.c_str()) != 0) return errno_error(path, "cannot change into it");
    return Status();
  }

  void wait_for_key(const std::string& prompt) override {
    char c;
    if (!::isatty(STDIN_FILENO)) {
      // Only an interrupted read is repeated. The end of the input gives 0 and another error gives
      // -1 with a different errno, and both end the wait.
      while (::read(STDIN_FILENO, &c, 1) < 0 && errno == EINTR) {
      }
      return;
    }
    std::fputs(prompt.c_str(), stdout);
    // A terminal's output is usually buffered by line, so a prompt without a line end might not
    // show before the wait.
    std::fflush(stdout);
    struct termios saved;
    // `raw` stays true only if the settings were both read and changed. Otherwise the wait still
    // works, but in the terminal's current mode, which usually needs Enter.
    bool raw = ::tcgetattr(STDIN_FILENO, &saved) == 0;
    if (raw) {
      struct termios one_key = saved;
      // Without ICANON a read returns at a key press instead of at the end of a line; without ECHO
      // the key is not shown.
      one_key.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
      // One byte is enough to end the read, and a VTIME of 0 sets no time limit.
      one_key.c_cc[VMIN] = 1;
      one_key.c_cc[VTIME] = 0;
      raw = ::tcsetattr(STDIN_FILENO, TCSANOW, &one_key) == 0;
    }
    while (::read(STDIN_FILENO, &c, 1) < 0 && errno == EINTR) {
    }
    // Terminal settings outlast the process, so without this the user's shell could be left
    // without echo.
    if (raw) ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    std::fputs("\n", stdout);
    std::fflush(stdout);
  }
};

}  // namespace

Env* Env::Default() {
  // Made on the first call and never deleted, so it can still be used by destructors that run at
  // program exit.
  static PosixEnv* env = new PosixEnv;
  return env;
}

}  // namespace bftext
