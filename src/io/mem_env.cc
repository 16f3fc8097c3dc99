#include "io/mem_env.h"

#include <algorithm>
#include <cstring>

namespace bftext {
namespace {

class MemFile : public File {
 public:
  MemFile(MemEnv* env, std::string path) : env_(env), path_(std::move(path)) {}

  Status read(char* buffer, std::size_t n, std::size_t* got) override {
    *got = 0;
    if (env_->read_faults.count(path_))
      return Status::error(path_ + ": cannot read: Input/output error");
    const std::string& data = contents();
    std::size_t available = position_ < data.size() ? data.size() - position_ : 0;
    *got = std::min(n, available);
    if (*got > 0) std::memcpy(buffer, data.data() + position_, *got);
    position_ += *got;
    return Status();
  }

  Status write(const char* buffer, std::size_t n) override {
    std::string& data = contents();
    std::size_t allowed = n;
    if (env_->write_budget >= 0) {
      allowed = std::min<std::size_t>(n, static_cast<std::size_t>(env_->write_budget));
      env_->write_budget -= static_cast<long long>(allowed);
    }
    if (data.size() < position_ + allowed) data.resize(position_ + allowed, '\0');
    data.replace(position_, allowed, buffer, allowed);
    position_ += allowed;
    if (allowed < n)
      return Status::error(path_ + ": cannot write: No space left on device");
    return Status();
  }

  Status seek(std::uint64_t offset) override {
    position_ = static_cast<std::size_t>(offset);
    return Status();
  }

  Status size(std::uint64_t* size) override {
    *size = contents().size();
    return Status();
  }

  Status close() override { return Status(); }

 private:
  // The lookup creates an empty file when the path is gone, so a handle must not be used once its
  // file is renamed or removed.
  std::string& contents() { return env_->files[path_]; }

  MemEnv* env_;
  std::string path_;
  std::size_t position_ = 0;
};

}  // namespace

Status MemEnv::open_file(const std::string& path, OpenMode mode,
                         std::unique_ptr<File>* file) {
  file->reset();
  bool exists = files.count(path) > 0;
  if (mode == OpenMode::kReadWriteExisting) {
    if (!exists) {
      return Status::error(
          path + ": cannot open for reading and writing: No such file or directory");
    }
    if (read_only.count(path)) {
      return Status::error(path +
                           ": cannot open for reading and writing: Permission denied");
    }
  } else {
    if (read_only.count(path))
      return Status::error(path + ": cannot create: Permission denied");
    files[path].clear();
  }
  file->reset(new MemFile(this, path));
  return Status();
}

Status MemEnv::rename_file(const std::string& from, const std::string& to) {
  if (refuse_renames || !files.count(from)) {
    return Status::error(to + ": cannot replace it by " + from);
  }
  files[to] = files[from];
  files.erase(from);
  return Status();
}

Status MemEnv::remove_file(const std::string& path) {
  if (!files.erase(path)) return Status::error(path + ": cannot remove");
  return Status();
}

bool MemEnv::file_exists(const std::string& path) { return files.count(path) > 0; }

Status MemEnv::change_dir(const std::string& path) {
  return Status::error(path + ": cannot change into it");
}

void MemEnv::wait_for_key(const std::string& prompt) {
  ++key_waits;
  prompts += prompt;
}

}  // namespace bftext
