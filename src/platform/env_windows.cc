// The platform interface on Windows. Files are opened in binary mode, so the
// C runtime's own text mode never adds a second translation.
#include <conio.h>
#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/console_window.h"
#include "platform/env.h"
#include "platform/errno_status.h"

namespace bftext {
namespace {

// The failure that `errno` tells, of the kind that it is.
Status errno_error(const std::string& path, const char* what) {
  const int code = errno;
  return errno_status(code, path + ": " + what + ": " + std::strerror(code));
}

// A failed Windows call, told in the words that the same failure gets on
// POSIX systems, so that messages read alike everywhere.
Status windows_error(const std::string& path, const char* what) {
  DWORD code = GetLastError();
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_DRIVE:
      errno = ENOENT;
      break;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
      errno = EACCES;
      break;
    case ERROR_NOT_SAME_DEVICE:
      errno = EXDEV;
      break;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      errno = ENOSPC;
      break;
    default: {
      char text[512] = "";
      DWORD length =
          FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                         nullptr, code, 0, text, sizeof(text), nullptr);
      while (length > 0 && std::strchr("\r\n. ", text[length - 1]) != nullptr) {
        text[--length] = '\0';
      }
      return Status::io_error(
          path + ": " + what + ": " +
          (length > 0 ? std::string(text) : "error " + std::to_string(code)));
    }
  }
  return errno_error(path, what);
}

// The output code page of the console before use_utf8_console().
UINT console_code_page = 0;

// The C runtime moves at most INT_MAX bytes per call; a gigabyte is plenty.
unsigned clamp(std::size_t n) {
  constexpr std::size_t kMost = std::size_t{1} << 30;
  return static_cast<unsigned>(n < kMost ? n : kMost);
}

// The volume and file index of the open file `handle`, for a file on disk.
FileIdentity identity_of(HANDLE handle) {
  FileIdentity id;
  BY_HANDLE_FILE_INFORMATION info;
  if (handle != INVALID_HANDLE_VALUE && GetFileType(handle) == FILE_TYPE_DISK &&
      GetFileInformationByHandle(handle, &info)) {
    id.known = true;
    id.device = info.dwVolumeSerialNumber;
    id.node =
        (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  }
  return id;
}

class WindowsFile : public File {
 public:
  WindowsFile(std::string path, int fd) : path_(std::move(path)), fd_(fd) {}
  ~WindowsFile() override {
    if (fd_ >= 0) ::_close(fd_);
  }

  Status read(char* buffer, std::size_t n, std::size_t* got) override {
    int r = ::_read(fd_, buffer, clamp(n));
    if (r < 0) {
      *got = 0;
      return errno_error(path_, "cannot read");
    }
    *got = static_cast<std::size_t>(r);
    return Status();
  }

  Status write(const char* buffer, std::size_t n) override {
    while (n > 0) {
      int w = ::_write(fd_, buffer, clamp(n));
      if (w <= 0) {
        if (w == 0) errno = ENOSPC;  // nothing taken and no error: the disk is full
        return errno_error(path_, "cannot write");
      }
      buffer += w;
      n -= static_cast<std::size_t>(w);
      unsynced_ = true;
    }
    return Status();
  }

  Status sync() override {
    if (::_commit(fd_) != 0) return errno_error(path_, "cannot write");
    unsynced_ = false;
    return Status();
  }

  Status seek(std::uint64_t offset) override {
    if (::_lseeki64(fd_, static_cast<__int64>(offset), SEEK_SET) < 0) {
      return errno_error(path_, "cannot seek");
    }
    return Status();
  }

  Status size(std::uint64_t* size) override {
    struct _stati64 st;
    if (::_fstati64(fd_, &st) != 0) return errno_error(path_, "cannot read its size");
    *size = static_cast<std::uint64_t>(st.st_size);
    return Status();
  }

  void identity(FileIdentity* id) override {
    *id = identity_of(reinterpret_cast<HANDLE>(::_get_osfhandle(fd_)));
  }

  Status close() override {
    Status status;
    if (unsynced_ && ::_commit(fd_) != 0) status = errno_error(path_, "cannot write");
    if (::_close(fd_) != 0 && status.ok()) status = errno_error(path_, "cannot close");
    fd_ = -1;
    return status;
  }

 private:
  std::string path_;
  int fd_;
  bool unsynced_ = false;
};

class WindowsFileLock : public FileLock {
 public:
  explicit WindowsFileLock(HANDLE handle) : handle_(handle) {}
  ~WindowsFileLock() override { CloseHandle(handle_); }  // closing releases the lock

  FileIdentity identity() const override { return identity_of(handle_); }

 private:
  HANDLE handle_;
};

// Windows cannot lock a folder: a mutex named after the folder's identity
// (volume and file index, the same by every path and link to it) stands for
// its lock. The system releases it when the process ends, and it leaves no
// file behind. A mutex can be taken again by the thread that holds it, so the
// names held by this process are kept too.
class WindowsFolderLock : public FileLock {
 public:
  WindowsFolderLock(HANDLE mutex, std::string name)
      : mutex_(mutex), name_(std::move(name)) {}
  ~WindowsFolderLock() override {
    ReleaseMutex(mutex_);
    CloseHandle(mutex_);
    held().erase(name_);
  }

  static std::set<std::string>& held() {
    static std::set<std::string> names;
    return names;
  }

 private:
  HANDLE mutex_;
  std::string name_;
};

// What a file that is not a regular file is, for the message that refuses it.
const char* kind_of(unsigned short mode) {
  if ((mode & _S_IFMT) == _S_IFCHR) return "a device";
  if ((mode & _S_IFMT) == _S_IFDIR) return "a directory";
  if ((mode & _S_IFMT) == _S_IFIFO) return "a pipe";
  return "not a regular file";
}

Status lock_folder(const std::string& path, std::unique_ptr<FileLock>* lock) {
  HANDLE folder =
      CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (folder == INVALID_HANDLE_VALUE)
    return windows_error(path, "cannot open to lock it");
  BY_HANDLE_FILE_INFORMATION info;
  BOOL known = GetFileInformationByHandle(folder, &info);
  Status status = known ? Status() : windows_error(path, "cannot open to lock it");
  CloseHandle(folder);
  if (!status.ok()) return status;
  char name[80];
  std::snprintf(name, sizeof(name), "Local\\bftext-folder-%08lx-%08lx%08lx",
                static_cast<unsigned long>(info.dwVolumeSerialNumber),
                static_cast<unsigned long>(info.nFileIndexHigh),
                static_cast<unsigned long>(info.nFileIndexLow));
  if (WindowsFolderLock::held().count(name)) {
    return Status::busy(path + ": cannot lock: Resource temporarily unavailable");
  }
  HANDLE mutex = CreateMutexA(nullptr, FALSE, name);
  if (mutex == nullptr) return windows_error(path, "cannot lock");
  DWORD waited = WaitForSingleObject(mutex, 0);
  // An abandoned mutex is one whose holder ended without releasing it: ours now.
  if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
    Status status =
        waited == WAIT_TIMEOUT
            ? Status::busy(path + ": cannot lock: Resource temporarily unavailable")
            : windows_error(path, "cannot lock");
    CloseHandle(mutex);
    return status;
  }
  WindowsFolderLock::held().insert(name);
  lock->reset(new WindowsFolderLock(mutex, name));
  return Status();
}

class WindowsEnv : public Env {
 public:
  Status open_file(const std::string& path, OpenMode mode,
                   std::unique_ptr<File>* file) override {
    file->reset();
    int fd = -1;
    if (mode == OpenMode::kCreateExclusive) {
      // CREATE_NEW fails when anything has the name, a symbolic link included.
      HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                  CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
      if (handle == INVALID_HANDLE_VALUE) {
        if (GetLastError() == ERROR_FILE_EXISTS ||
            GetLastError() == ERROR_ALREADY_EXISTS) {
          errno = EEXIST;
          return errno_error(path, "cannot create");
        }
        return windows_error(path, "cannot create");
      }
      fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY);
      if (fd < 0) {
        CloseHandle(handle);
        return errno_error(path, "cannot create");
      }
    } else {
      int flags = _O_BINARY | _O_NOINHERIT;
      const char* what = "cannot create";
      if (mode == OpenMode::kReadExisting) {
        flags |= _O_RDONLY;
        what = "cannot open for reading";
      } else if (mode == OpenMode::kReadWriteExisting) {
        flags |= _O_RDWR;
        what = "cannot open for reading and writing";
      } else {
        flags |= _O_WRONLY | _O_CREAT | _O_TRUNC;
      }
      fd = ::_open(path.c_str(), flags, _S_IREAD | _S_IWRITE);
      if (fd < 0) return errno_error(path, what);
    }
    if (mode == OpenMode::kReadExisting || mode == OpenMode::kReadWriteExisting) {
      struct _stati64 st;
      if (::_fstati64(fd, &st) != 0) {
        ::_close(fd);
        return errno_error(path, "cannot read its size");
      }
      if ((st.st_mode & _S_IFMT) != _S_IFREG) {
        ::_close(fd);
        return Status::refused(path + ": it is " + kind_of(st.st_mode) +
                               ", not a regular file; refused");
      }
    }
    file->reset(new WindowsFile(path, fd));
    return Status();
  }

  Status rename_file(const std::string& from, const std::string& to) override {
    if (!MoveFileExA(from.c_str(), to.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return windows_error(to, ("cannot replace it by " + from).c_str());
    }
    return Status();
  }

  Status remove_file(const std::string& path) override {
    if (::_unlink(path.c_str()) != 0) return errno_error(path, "cannot remove");
    return Status();
  }

  bool file_exists(const std::string& path) override {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
  }

  // The attributes of a symbolic link are its own, wherever it leads.
  bool name_taken(const std::string& path) override {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
  }

  bool is_folder(const std::string& path) override {
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
           (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
  }

  Status describe_name(const std::string& path, NameInfo* info) override {
    *info = NameInfo();
    DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
      DWORD error = GetLastError();
      if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return Status();
      return windows_error(path, "cannot look at it");
    }
    info->exists = true;
    info->symbolic_link = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    if (info->symbolic_link || (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
      return Status();
    // The link count is the file's own; opening it reads nothing.
    HANDLE handle = CreateFileA(
        path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return windows_error(path, "cannot look at it");
    BY_HANDLE_FILE_INFORMATION file_info;
    const bool known = GetFileInformationByHandle(handle, &file_info) != 0 &&
                       GetFileType(handle) == FILE_TYPE_DISK;
    CloseHandle(handle);
    if (known) {
      info->regular_file = true;
      info->links = file_info.nNumberOfLinks;
      info->size =
          (std::uint64_t{file_info.nFileSizeHigh} << 32) | file_info.nFileSizeLow;
    }
    return Status();
  }

  Status real_path(const std::string& path, std::string* real) override {
    HANDLE handle = CreateFileA(
        path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
      return windows_error(path, "cannot follow its links");
    char text[MAX_PATH * 4];
    DWORD length = GetFinalPathNameByHandleA(handle, text, sizeof(text), 0);
    CloseHandle(handle);
    if (length == 0 || length >= sizeof(text))
      return windows_error(path, "cannot follow its links");
    *real = text;
    // "\\?\C:\..." names the same file as "C:\...", and "\\?\UNC\host\..."
    // as "\\host\...".
    if (real->compare(0, 8, "\\\\?\\UNC\\") == 0) {
      real->replace(0, 8, "\\\\");
    } else if (real->compare(0, 4, "\\\\?\\") == 0) {
      real->erase(0, 4);
    }
    return Status();
  }

  // A rename is made durable by MOVEFILE_WRITE_THROUGH and a file by its
  // flush; Windows offers no flush of a folder to ordinary programs.
  Status sync_dir(const std::string&) override { return Status(); }

  Status list_dir(const std::string& dir, std::vector<std::string>* names) override {
    names->clear();
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((dir + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
      if (GetLastError() == ERROR_FILE_NOT_FOUND) return Status();
      return windows_error(dir, "cannot list the folder");
    }
    do {
      std::string name = found.cFileName;
      if (name != "." && name != "..") names->push_back(std::move(name));
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return Status();
  }

  Status lock_existing(const std::string& path,
                       std::unique_ptr<FileLock>* lock) override {
    lock->reset();
    DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
      return windows_error(path, "cannot open to lock it");
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return lock_folder(path, lock);
    // Read-only and sharing everything: the lock alone keeps other runs out.
    HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
      return windows_error(path, "cannot open to lock it");
    if (GetFileType(handle) != FILE_TYPE_DISK) {
      CloseHandle(handle);
      return Status::refused(path + ": it is a device, not a regular file; refused");
    }
    // Windows locks ranges of bytes, and keeps every other open from a locked
    // range: one byte far past the end of any file stops nobody reading.
    OVERLAPPED far_past_the_end = {};
    far_past_the_end.Offset = 0xFFFFFFFFu;
    far_past_the_end.OffsetHigh = 0x7FFFFFFFu;
    if (!LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                    &far_past_the_end)) {
      DWORD code = GetLastError();
      Status status = windows_error(path, "cannot lock");
      if (code == ERROR_LOCK_VIOLATION || code == ERROR_IO_PENDING)
        status = Status::busy(status.message());
      CloseHandle(handle);
      return status;
    }
    lock->reset(new WindowsFileLock(handle));
    return Status();
  }

  unsigned long process_id() override { return GetCurrentProcessId(); }

  void open_closed_standard_streams() override {
    const DWORD which[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
    for (int fd = 0; fd <= 2; ++fd) {
      HANDLE handle = GetStdHandle(which[fd]);
      if (handle != nullptr && handle != INVALID_HANDLE_VALUE) continue;
      int null = ::_open("NUL", fd == 0 ? _O_RDONLY : _O_WRONLY);
      if (null < 0) continue;
      if (null != fd) {
        ::_dup2(null, fd);
        ::_close(null);
      }
      SetStdHandle(which[fd], reinterpret_cast<HANDLE>(::_get_osfhandle(fd)));
    }
  }

  // A console shows the OEM code page unless told otherwise, and the tool's
  // messages and texts are UTF-8. The console gets its own code page back at
  // the end; output to a file or a pipe is not affected.
  void use_utf8_console() override {
    UINT previous = GetConsoleOutputCP();
    if (previous == 0 || previous == CP_UTF8) return;  // no console, or no need
    if (!SetConsoleOutputCP(CP_UTF8)) return;
    console_code_page = previous;
    std::atexit([] { SetConsoleOutputCP(console_code_page); });
  }

  Status change_dir(const std::string& path) override {
    if (::_chdir(path.c_str()) != 0) return errno_error(path, "cannot change into it");
    return Status();
  }

  // Explorer gives a console program a console of its own, which closes as
  // it ends; a Command Prompt shares its console. The standard streams must
  // be that console too: redirected, nobody watches it.
  bool console_of_its_own() override {
    DWORD processes[2];
    DWORD mode;
    const bool streams_on_console =
        GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) &&
        GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode);
    // Wine's own ntdll tells it apart from Windows.
    const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    const bool under_wine =
        ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
    return is_console_of_its_own(GetConsoleProcessList(processes, 2), streams_on_console,
                                 under_wine);
  }

  Status create_folder(const std::string& path) override {
    if (!CreateDirectoryA(path.c_str(), nullptr)) {
      return windows_error(path, "cannot create");
    }
    return Status();
  }

  // The folder stays open, shared for reading and writing but not deleting,
  // while its names are looked at and removed: no one can rename it or put
  // another folder under its name meanwhile.
  Status remove_made_folder(
      const std::string& path,
      const std::function<bool(const std::string& name)>& made_here) override {
    const std::string refused_whole = path +
                                      ": not a folder of its own (a symbolic link or a "
                                      "file); it is left as it is";
    HANDLE folder =
        CreateFileA(path.c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (folder == INVALID_HANDLE_VALUE)
      return windows_error(path, "cannot open the folder");
    BY_HANDLE_FILE_INFORMATION folder_info;
    Status status;
    if (!GetFileInformationByHandle(folder, &folder_info)) {
      status = windows_error(path, "cannot look at it");
    } else if ((folder_info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 ||
               (folder_info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
      status = Status::refused(refused_whole);
    }
    std::vector<std::string> names;
    if (status.ok()) status = list_dir(path, &names);
    for (std::size_t i = 0; status.ok() && i < names.size(); ++i) {
      const std::string inside = path + "\\" + names[i];
      // Opened as itself, a link never followed, to read its kind and links.
      HANDLE file = CreateFileA(
          inside.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
          nullptr, OPEN_EXISTING,
          FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
      if (file == INVALID_HANDLE_VALUE) {
        status = windows_error(inside, "cannot look at it");
        break;
      }
      BY_HANDLE_FILE_INFORMATION info;
      const bool known = GetFileInformationByHandle(file, &info) != 0 &&
                         GetFileType(file) == FILE_TYPE_DISK;
      CloseHandle(file);
      if (!known) {
        status = windows_error(inside, "cannot look at it");
      } else if ((info.dwFileAttributes &
                  (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0 ||
                 info.nNumberOfLinks != 1 || !made_here(names[i])) {
        status = Status::refused(path + ": it holds " + names[i] +
                                 ", which bftext did not write there; it is left as "
                                 "it is");
      }
    }
    for (std::size_t i = 0; status.ok() && i < names.size(); ++i) {
      const std::string inside = path + "\\" + names[i];
      if (!DeleteFileA(inside.c_str())) status = windows_error(inside, "cannot remove");
    }
    CloseHandle(folder);
    if (status.ok() && !RemoveDirectoryA(path.c_str()))
      status = windows_error(path, "cannot remove the folder");
    return status;
  }

  // Windows runs a file by its name's ending.
  Status mark_executable(const std::string&) override { return Status(); }

  std::string program_folder() override {
    char path[MAX_PATH + 1];
    const DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
    if (length == 0 || length >= sizeof path) return "";
    const std::string program(path, length);
    const std::size_t separator = program.find_last_of("\\/");
    return separator == std::string::npos ? "" : program.substr(0, separator);
  }

  void wait_for_key(const std::string& prompt) override {
    DWORD console_mode;
    if (!GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &console_mode)) {
      // A file or a pipe: one character is the key; at the end there is none.
      char c;
      ::_read(0, &c, 1);
      return;
    }
    std::fputs(prompt.c_str(), stdout);
    std::fflush(stdout);
    int key = ::_getch();
    if (key == 0 || key == 0xE0) ::_getch();  // the second half of a function key
    std::fputs("\n", stdout);
    std::fflush(stdout);
  }
};

}  // namespace

Env* Env::Default() {
  static WindowsEnv* env = new WindowsEnv;
  return env;
}

}  // namespace bftext
