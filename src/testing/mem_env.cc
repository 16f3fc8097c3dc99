#include "testing/mem_env.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace bftext {

// A file of a MemEnv is known by its name: the env has no links.
FileIdentity identity_of_name(const std::string& path) {
  FileIdentity id;
  id.known = true;
  id.node = std::hash<std::string>()(path);
  return id;
}

class MemFileLock : public FileLock {
 public:
  MemFileLock(MemEnv* env, std::string path) : env_(env), path_(std::move(path)) {}
  ~MemFileLock() override { env_->locks_.erase(path_); }

  FileIdentity identity() const override {
    return path_ == "." ? FileIdentity() : identity_of_name(path_);
  }

 private:
  MemEnv* env_;
  std::string path_;
};

namespace {

Status stopped(const std::string& path) {
  return Status::io_error(path + ": the machine has stopped");
}

class MemFile : public File {
 public:
  MemFile(MemEnv* env, std::string path) : env_(env), path_(std::move(path)) {}
  ~MemFile() override {
    if (!closed_ && read_ && env_->after_read) env_->after_read(path_);
  }

  Status read(char* buffer, std::size_t n, std::size_t* got) override {
    *got = 0;
    if (env_->dead()) return stopped(path_);
    if (env_->read_faults.count(path_))
      return Status::io_error(path_ + ": cannot read: Input/output error");
    const std::string& data = contents();
    std::size_t available = position_ < data.size() ? data.size() - position_ : 0;
    *got = std::min(n, available);
    if (*got > 0) std::memcpy(buffer, data.data() + position_, *got);
    position_ += *got;
    if (!read_) ++env_->reads[path_];
    read_ = true;
    env_->bytes_read[path_] += *got;
    return Status();
  }

  Status write(const char* buffer, std::size_t n) override {
    Status status = env_->begin_operation("write", path_);
    if (!status.ok()) return status;
    std::size_t allowed = n;
    if (env_->write_budget >= 0) {
      allowed = std::min<std::size_t>(n, static_cast<std::size_t>(env_->write_budget));
      env_->write_budget -= static_cast<long long>(allowed);
    }
    env_->before_write(path_, position_, allowed);
    std::string& data = contents();
    if (data.size() < position_ + allowed) data.resize(position_ + allowed, '\0');
    data.replace(position_, allowed, buffer, allowed);
    position_ += allowed;
    unsynced_ = true;
    if (allowed < n)
      return Status::io_error(path_ + ": cannot write: No space left on device");
    return Status();
  }

  Status seek(std::uint64_t offset) override {
    if (env_->dead()) return stopped(path_);
    position_ = static_cast<std::size_t>(offset);
    return Status();
  }

  Status size(std::uint64_t* size) override {
    if (env_->dead()) return stopped(path_);
    *size = contents().size();
    return Status();
  }

  Status sync() override {
    Status status = env_->begin_operation("sync", path_);
    if (!status.ok()) return status;
    env_->synced(path_);
    unsynced_ = false;
    return Status();
  }

  void identity(FileIdentity* id) override { *id = identity_of_name(path_); }

  Status close() override {
    if (closed_) return Status();
    closed_ = true;
    if (read_ && env_->after_read) env_->after_read(path_);
    Status status = env_->begin_operation("close", path_);
    if (!status.ok()) return status;
    if (unsynced_) env_->synced(path_);
    return Status();
  }

 private:
  std::string& contents() { return env_->files[path_]; }

  MemEnv* env_;
  std::string path_;
  std::size_t position_ = 0;
  bool read_ = false;  // read() was called
  bool unsynced_ = false;
  bool closed_ = false;
};

}  // namespace

Status MemEnv::begin_operation(const std::string& what, const std::string& path) {
  if (dead_) return stopped(path);
  ++operations;
  log.push_back(what + " " + path);
  if (operations == crash_at) {
    dead_ = true;
    return stopped(path);
  }
  bool fail = operations == fail_at;
  for (auto fault = faults.begin(); fault != faults.end();) {
    const std::string& line = log.back();
    const std::string& named = fault->operation;
    bool hit = !named.empty() && named.back() == '*'
                   ? line.compare(0, named.size() - 1, named, 0, named.size() - 1) == 0
                   : line == named;
    if (!hit || --fault->nth > 0) {
      ++fault;
      continue;
    }
    if (fault->crash) {
      dead_ = true;
      faults.clear();
      return stopped(path);
    }
    fail = true;
    fault = faults.erase(fault);
  }
  if (fail) return Status::io_error(path + ": cannot " + what + ": Input/output error");
  return Status();
}

long MemEnv::id_of(const std::string& path) {
  auto found = ids_.find(path);
  if (found != ids_.end()) return found->second;
  long id = ids_[path] = ++next_id_;
  // A file put in `files` by the test after tracking began: never synced.
  if (tracking_) undo_[id].push_back({0, std::string(), 0});
  return id;
}

void MemEnv::new_file(const std::string& path) {
  long id = ids_[path] = ++next_id_;
  files[path].clear();
  if (tracking_) undo_[id].push_back({0, std::string(), 0});
}

void MemEnv::before_write(const std::string& path, std::size_t offset, std::size_t n) {
  if (!tracking_) return;
  const std::string& data = files[path];
  Undo undo;
  undo.offset = offset;
  undo.size = data.size();
  if (offset < data.size()) undo.bytes = data.substr(offset, n);
  undo_[id_of(path)].push_back(std::move(undo));
}

void MemEnv::synced(const std::string& path) {
  if (tracking_) undo_.erase(id_of(path));
}

void MemEnv::undo_changes(long id, std::string* contents) {
  auto found = undo_.find(id);
  if (found == undo_.end()) return;
  for (auto undo = found->second.rbegin(); undo != found->second.rend(); ++undo) {
    // Shorter only when a test cut the file in `files` itself.
    if (contents->size() < undo->offset) contents->resize(undo->offset);
    contents->replace(undo->offset, undo->bytes.size(), undo->bytes);
    contents->resize(undo->size);
  }
  undo_.erase(found);
}

void MemEnv::drop_name(const std::string& path) {
  auto found = ids_.find(path);
  if (found == ids_.end()) return;
  const long id = found->second;
  ids_.erase(found);
  if (!tracking_) return;
  for (const auto& name : synced_names_) {
    if (name.second != id) continue;
    std::string& contents = unnamed_[id];
    contents = std::move(files[path]);
    undo_changes(id, &contents);
    return;
  }
  undo_.erase(id);
}

void MemEnv::track_durability() {
  tracking_ = false;  // what is there now is durable: no changes to take back
  ids_.clear();
  for (const auto& file : files) id_of(file.first);
  tracking_ = true;
  undo_.clear();
  unnamed_.clear();
  synced_names_ = ids_;
}

void MemEnv::restart(Restart restart) {
  dead_ = false;
  crash_at = 0;
  fail_at = 0;
  faults.clear();
  locks_.clear();
  if (restart == Restart::kAllWritten || !tracking_) return;
  std::map<long, std::string> named;  // file -> its current name
  for (const auto& name : ids_) {
    if (files.count(name.first)) named[name.second] = name.first;
  }
  std::map<std::string, std::string> durable;
  for (const auto& name : synced_names_) {
    std::string& contents = durable[name.first];
    auto current = named.find(name.second);
    if (current != named.end()) {
      contents = std::move(files[current->second]);
    } else {
      auto kept = unnamed_.find(name.second);
      if (kept != unnamed_.end()) contents = std::move(kept->second);
    }
    undo_changes(name.second, &contents);
  }
  files = std::move(durable);
  ids_ = synced_names_;
  undo_.clear();
  unnamed_.clear();
}

Status MemEnv::open_file(const std::string& path, OpenMode mode,
                         std::unique_ptr<File>* file) {
  file->reset();
  bool exists = files.count(path) > 0;
  if (mode == OpenMode::kReadExisting || mode == OpenMode::kReadWriteExisting) {
    if (dead_) return stopped(path);
    const std::string what = mode == OpenMode::kReadExisting
                                 ? ": cannot open for reading"
                                 : ": cannot open for reading and writing";
    if (!exists && !not_regular.count(path)) {
      return Status::not_found(path + what + ": No such file or directory");
    }
    if (read_only.count(path) && mode == OpenMode::kReadWriteExisting) {
      return Status::refused(path + what + ": Permission denied");
    }
    if (not_regular.count(path)) {
      return Status::refused(path + ": it is " + not_regular[path] +
                             ", not a regular file; refused");
    }
  } else {
    if (read_only.count(path))
      return Status::refused(path + ": cannot create: Permission denied");
    if (read_only_folder && (!exists || mode == OpenMode::kCreateExclusive))
      return Status::refused(path + ": cannot create: Permission denied");
    if (mode == OpenMode::kCreateExclusive && (exists || not_regular.count(path)))
      return Status::refused(path + ": cannot create: File exists");
    Status status = begin_operation("create", path);
    if (!status.ok()) return status;
    if (exists && mode == OpenMode::kWriteNew) {
      if (tracking_) {
        Undo undo;
        undo.size = files[path].size();
        undo.bytes = std::move(files[path]);
        undo_[id_of(path)].push_back(std::move(undo));
      }
      files[path].clear();
    } else {
      new_file(path);
    }
  }
  file->reset(new MemFile(this, path));
  return Status();
}

Status MemEnv::rename_file(const std::string& from, const std::string& to) {
  Status status = begin_operation("rename", from + " " + to);
  if (!status.ok()) return status;
  if (read_only_folder) {
    return Status::refused(to + ": cannot replace it by " + from + ": Permission denied");
  }
  if (is_folder(from)) return rename_folder(from, to);
  if (!files.count(from)) {
    return Status::not_found(to + ": cannot replace it by " + from);
  }
  if (refuse_renames) return Status::refused(to + ": cannot replace it by " + from);
  const long id = id_of(from);
  std::string moved = std::move(files[from]);
  files.erase(from);
  ids_.erase(from);
  drop_name(to);
  files[to] = std::move(moved);
  ids_[to] = id;
  return Status();
}

Status MemEnv::rename_folder(const std::string& from, const std::string& to) {
  if (refuse_renames || name_taken(to)) {
    return Status::refused(to + ": cannot rename " + from + " to it");
  }
  not_regular.erase(from);
  not_regular[to] = "a directory";
  const std::string prefix = from + "/";
  for (auto it = files.lower_bound(prefix);
       it != files.end() && it->first.compare(0, prefix.size(), prefix) == 0;) {
    const std::string moved_to = to + "/" + it->first.substr(prefix.size());
    auto id = ids_.find(it->first);
    if (id != ids_.end()) {
      ids_[moved_to] = id->second;
      ids_.erase(id);
    }
    if (executable.erase(it->first)) executable.insert(moved_to);
    files[moved_to] = std::move(it->second);
    it = files.erase(it);
  }
  return Status();
}

Status MemEnv::create_folder(const std::string& path) {
  Status status = begin_operation("mkdir", path);
  if (!status.ok()) return status;
  if (read_only_folder)
    return Status::refused(path + ": cannot create: Permission denied");
  if (name_taken(path)) return Status::refused(path + ": cannot create: File exists");
  not_regular[path] = "a directory";
  return Status();
}

Status MemEnv::remove_made_folder(
    const std::string& path,
    const std::function<bool(const std::string& name)>& made_here) {
  if (dead_) return stopped(path);
  if (!file_exists(path)) return Status::not_found(path + ": cannot open the folder");
  if (!is_folder(path) || symbolic_links.count(path)) {
    return Status::refused(path +
                           ": not a folder of its own (a symbolic link or a file); it "
                           "is left as it is");
  }
  const std::string prefix = path + "/";
  std::vector<std::string> inside;
  for (const auto* names : {&files, &not_regular}) {
    for (auto it = names->lower_bound(prefix);
         it != names->end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it) {
      const std::string name = it->first.substr(prefix.size());
      const bool regular = names == &files && !symbolic_links.count(it->first) &&
                           !hard_links.count(it->first) &&
                           name.find('/') == std::string::npos;
      if (!regular || !made_here(name)) {
        return Status::refused(path + ": it holds " + name.substr(0, name.find('/')) +
                               ", which bftext did not write there; it is left as it "
                               "is");
      }
      inside.push_back(it->first);
    }
  }
  for (const std::string& file : inside) {
    Status status = remove_file(file);
    if (!status.ok()) return status;
    executable.erase(file);
  }
  Status status = begin_operation("rmdir", path);
  if (!status.ok()) return status;
  if (read_only_folder)
    return Status::refused(path + ": cannot remove: Permission denied");
  not_regular.erase(path);
  return Status();
}

Status MemEnv::mark_executable(const std::string& path) {
  Status status = begin_operation("chmod", path);
  if (!status.ok()) return status;
  if (!files.count(path)) return Status::not_found(path + ": cannot make it executable");
  executable.insert(path);
  return Status();
}

Status MemEnv::remove_file(const std::string& path) {
  Status status = begin_operation("remove", path);
  if (!status.ok()) return status;
  if (read_only_folder) {
    return Status::refused(path + ": cannot remove: Permission denied");
  }
  if (!files.count(path)) return Status::not_found(path + ": cannot remove");
  drop_name(path);
  files.erase(path);
  return Status();
}

bool MemEnv::file_exists(const std::string& path) {
  return files.count(path) > 0 || not_regular.count(path) > 0;
}

bool MemEnv::is_folder(const std::string& path) {
  auto found = not_regular.find(path);
  return found != not_regular.end() && found->second == "a directory";
}

Status MemEnv::describe_name(const std::string& path, NameInfo* info) {
  *info = NameInfo();
  if (dead_) return stopped(path);
  info->exists = file_exists(path);
  info->symbolic_link = symbolic_links.count(path) > 0;
  info->regular_file = files.count(path) > 0 && !info->symbolic_link;
  if (info->regular_file) {
    auto found = hard_links.find(path);
    info->links =
        found == hard_links.end() ? 1 : static_cast<std::uint64_t>(found->second);
    info->size = files[path].size();
  }
  return Status();
}

Status MemEnv::real_path(const std::string& path, std::string* real) {
  if (dead_) return stopped(path);
  if (!file_exists(path)) return Status::not_found(path + ": cannot follow its links");
  *real = path;
  return Status();
}

Status MemEnv::sync_dir(const std::string& dir) {
  Status status = begin_operation("sync", dir);
  if (!status.ok()) return status;
  if (tracking_) {
    for (const auto& file : files) id_of(file.first);
    for (auto it = ids_.begin(); it != ids_.end();) {
      it = files.count(it->first) ? std::next(it) : ids_.erase(it);
    }
    synced_names_ = ids_;
    unnamed_.clear();  // no durable name leads to them any more
  }
  return Status();
}

Status MemEnv::list_dir(const std::string& dir, std::vector<std::string>* names) {
  names->clear();
  if (dead_) return stopped(dir);
  for (const auto& file : files) names->push_back(file.first);
  for (const auto& other : not_regular) names->push_back(other.first);
  return Status();
}

Status MemEnv::lock_existing(const std::string& path, std::unique_ptr<FileLock>* lock) {
  lock->reset();
  if (dead_) return stopped(path);
  if (path != "." && !files.count(path)) {
    return Status::not_found(path +
                             ": cannot open to lock it: No such file or directory");
  }
  if (not_regular.count(path)) {
    return Status::refused(path + ": it is " + not_regular[path] +
                           ", not a regular file; refused");
  }
  if (!locks_.insert(path).second) {
    return Status::busy(path + ": cannot lock: Resource temporarily unavailable");
  }
  lock->reset(new MemFileLock(this, path));
  return Status();
}

Status MemEnv::change_dir(const std::string& path) {
  return Status::not_found(path + ": cannot change into it");
}

void MemEnv::wait_for_key(const std::string& prompt) {
  ++key_waits;
  prompts += prompt;
}

}  // namespace bftext
