#include "io/replacing_file.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "io/file_set.h"
#include "io/own_files.h"
#include "io/read_at.h"

namespace bftext {
namespace {

// Removes this run's temporary file `path` after a failure or an abandoned
// replacement. Should the removal fail too, the file stays until the next run
// clears interrupted writes (file_set.h): nobody here could do more.
void remove_temporary_file(Env& env, const std::string& path) {
  static_cast<void>(env.remove_file(path));
}

// `failure`, met before any of `files` took its name, with what it means for
// the user's files: "...; nothing was written; part2.txt is as it was".
Status nothing_written(Env& env, const std::vector<std::string>& paths,
                       const Status& failure) {
  std::vector<std::string> there;
  for (const std::string& path : paths) {
    if (env.file_exists(path)) there.push_back(path);
  }
  std::string text = failure.message() + "; nothing was written";
  for (std::size_t i = 0; i < there.size(); ++i) {
    text += i == 0 ? "; " : i + 1 == there.size() ? " and " : ", ";
    text += there[i];
  }
  if (!there.empty()) text += there.size() == 1 ? " is as it was" : " are as they were";
  return Status::error(text);
}

// The run that the temporary name `name` ("NAME.bftext-new-RUN-N") is of;
// empty for any other name, one of earlier versions ("NAME.bftext-new") too.
std::string temporary_run(const std::string& name) {
  if (!is_temporary_name(name)) return "";
  const std::size_t run = name.rfind(kTemporaryMark) + std::string(kTemporaryMark).size();
  if (run == name.size()) return "";
  return name.substr(run + 1, name.rfind('-') - run - 1);
}

// True when `path` is a regular file of one name that holds exactly the bytes
// of `temporary_path`, and then sets `*theirs` to `path` open for reading;
// false when it does not or either cannot be read.
bool holds_same_bytes(Env& env, const std::string& temporary_path,
                      const std::string& path, std::unique_ptr<File>* theirs_open) {
  NameInfo info;
  NameInfo temporary;
  // Names of other sizes hold other bytes: nothing is opened.
  if (!env.describe_name(path, &info).ok() || !info.regular_file || info.symbolic_link ||
      info.links != 1 || !env.describe_name(temporary_path, &temporary).ok() ||
      temporary.size != info.size) {
    return false;
  }
  std::unique_ptr<File> ours;
  std::unique_ptr<File> theirs;
  std::uint64_t our_size = 0;
  std::uint64_t their_size = 0;
  if (!env.open_file(temporary_path, OpenMode::kReadExisting, &ours).ok() ||
      !env.open_file(path, OpenMode::kReadExisting, &theirs).ok() ||
      !ours->size(&our_size).ok() || !theirs->size(&their_size).ok() ||
      our_size != their_size) {
    return false;
  }
  constexpr std::size_t kPiece = std::size_t{64} << 10;
  std::string ours_piece;
  std::string theirs_piece;
  for (std::uint64_t offset = 0; offset < our_size; offset += kPiece) {
    // Only the bytes that are there: each read first sizes its buffer.
    const auto piece =
        static_cast<std::size_t>(std::min<std::uint64_t>(kPiece, our_size - offset));
    if (!read_at(*ours, offset, piece, &ours_piece).ok() ||
        !read_at(*theirs, offset, piece, &theirs_piece).ok() ||
        ours_piece != theirs_piece) {
      return false;
    }
  }
  *theirs_open = std::move(theirs);
  return true;
}

// "`path`.bftext-new-PID-N" with this run's next N, whether taken or not.
std::string next_temporary_name(Env& env, const std::string& path) {
  static std::atomic<unsigned long> counter{0};
  return path + kTemporaryMark + "-" + std::to_string(env.process_id()) + "-" +
         std::to_string(++counter);
}

}  // namespace

std::string temporary_name(Env& env, const std::string& path) {
  std::string name;
  do {
    name = next_temporary_name(env, path);
  } while (env.name_taken(name));
  return name;
}

Status create_temporary_file(Env& env, const std::string& path,
                             std::string* temporary_path, std::unique_ptr<File>* file) {
  // The exclusive creation itself tells whether a name is taken: then the
  // next name serves. The bound only stops a folder that takes every name.
  Status status;
  for (int tries = 0; tries < 1000; ++tries) {
    *temporary_path = next_temporary_name(env, path);
    status = env.open_file(*temporary_path, OpenMode::kCreateExclusive, file);
    if (status.ok() || !env.name_taken(*temporary_path)) break;
  }
  return status;
}

bool is_temporary_name(const std::string& name) {
  // "NAME.bftext-new-PID-N", or "NAME.bftext-new" as earlier versions named
  // it; never a name of the user's that merely holds the mark.
  const std::size_t mark = name.rfind(kTemporaryMark);
  if (mark == std::string::npos || mark == 0) return false;
  std::size_t at = mark + std::string(kTemporaryMark).size();
  if (at == name.size()) return true;
  for (int number = 0; number < 2; ++number) {
    if (at == name.size() || name[at] != '-') return false;
    const std::size_t digits = ++at;
    while (at < name.size() && name[at] >= '0' && name[at] <= '9') ++at;
    if (at == digits) return false;
  }
  return at == name.size();
}

Status remove_temporary_folder(
    Env& env, const std::string& path,
    const std::function<bool(const std::string& name)>& own_file) {
  const std::string folder_name = path.substr(path.find_last_of("/\\") + 1);
  const std::string run = temporary_run(folder_name);
  if (run.empty()) {
    return Status::refused(path +
                           ": not a name that bftext gives a folder it writes; it is "
                           "left as it is");
  }
  return env.remove_made_folder(path, [&](const std::string& name) {
    if (own_file(name)) return true;
    const std::size_t mark = name.rfind(kTemporaryMark);
    return temporary_run(name) == run && own_file(name.substr(0, mark));
  });
}

std::string folder_of(const std::string& path) {
  std::size_t slash = path.find_last_of("/\\");
  if (slash == std::string::npos) return ".";
  return slash == 0 ? path.substr(0, 1) : path.substr(0, slash);
}

Status replace_file_bytes(Env& env, const std::string& path, const std::string& bytes) {
  std::string temporary_path;
  std::unique_ptr<File> file;
  Status status = create_temporary_file(env, path, &temporary_path, &file);
  if (!status.ok()) return status;
  status = file->write(bytes.data(), bytes.size());
  Status closed = file->close();
  if (status.ok()) status = closed;
  if (status.ok()) status = env.rename_file(temporary_path, path);
  if (!status.ok()) {
    remove_temporary_file(env, temporary_path);
    return status;
  }
  return env.sync_dir(folder_of(path));
}

ReplacingFile::ReplacingFile(Env& env, const std::string& path) : env_(env), path_(path) {
  std::unique_ptr<File> file;
  Status status = create_temporary_file(env, path, &temporary_path_, &file);
  created_ = status.ok();
  stream_.reset(new TextStream(std::move(file), status));
}

ReplacingFile::ReplacingFile(Env& env, const std::string& path, const std::string& bytes)
    : ReplacingFile(env, path, [&bytes](File& file) {
        return file.write(bytes.data(), bytes.size());
      }) {}

ReplacingFile::ReplacingFile(Env& env, const std::string& path,
                             const std::function<Status(File& file)>& write)
    : env_(env), path_(path) {
  std::unique_ptr<File> file;
  written_ = create_temporary_file(env, path, &temporary_path_, &file);
  created_ = written_.ok();
  if (!created_) return;
  written_ = write(*file);
  // Closed, and so synced, by finish(): a set's files are all written before
  // the first is synced, which lets the disk take them in fewer commits.
  bytes_file_ = std::move(file);
}

ReplacingFile::~ReplacingFile() {
  if (committed_) return;
  // Its faults no longer matter: the file is abandoned.
  if (stream_ && stream_->is_open()) static_cast<void>(stream_->close());
  bytes_file_.reset();  // closed quietly
  // Only a file that this object created: a failed exclusive creation means
  // that something else has the name.
  if (created_) remove_temporary_file(env_, temporary_path_);
}

Status ReplacingFile::finish() {
  if (closed_) return finished_;
  closed_ = true;
  if (!stream_) {
    if (bytes_file_) {
      Status closed = bytes_file_->close();
      bytes_file_.reset();
      if (written_.ok()) written_ = closed;
    }
    return finished_ = written_;
  }
  bool written = static_cast<bool>(*stream_);
  finished_ = stream_->close();
  if (finished_.ok() && !written)
    finished_ = Status::error(temporary_path_ + ": cannot write");
  return finished_;
}

bool ReplacingFile::leave_in_place_if_unchanged() {
  if (closed_ || !created_) return false;
  if (stream_ ? !*stream_ || !stream_->status().ok() : !written_.ok() || !bytes_file_) {
    return false;
  }
  // A rename would put the same bytes under the same name: the file there is
  // made durable as it is instead, and the temporary file, never synced, goes.
  // The file there was not written by this run: it is synced through the
  // open that compared it.
  std::unique_ptr<File> there;
  if (!holds_same_bytes(env_, temporary_path_, path_, &there)) return false;
  if (!there->sync().ok()) return false;
  if (stream_) {
    stream_->abandon();
  } else {
    bytes_file_.reset();  // closed quietly, unsynced
  }
  remove_temporary_file(env_, temporary_path_);
  closed_ = true;
  committed_ = true;
  return true;
}

Status ReplacingFile::rename_into_place() {
  Status status = env_.rename_file(temporary_path_, path_);
  if (status.ok()) committed_ = true;
  return status;
}

Status ReplacingFile::commit() { return commit_all({this}); }

Status ReplacingFile::commit_all(const std::vector<ReplacingFile*>& files) {
  Status status;
  if (files.empty()) return status;
  Env& env = files.front()->env_;
  std::vector<std::string> paths;
  for (ReplacingFile* file : files) paths.push_back(file->path_);
  // Every file's bytes go to the system before the first sync, so that the
  // syncs after it find most of their work done.
  for (ReplacingFile* file : files) {
    if (file->stream_ && !file->closed_) file->stream_->flush();
  }
  // A file whose name holds its bytes already is left in place; only the
  // others are synced and renamed, and they need a record only when there
  // are two or more of them (no one can then see a set half old, half new).
  std::vector<std::string> folders;
  std::vector<ReplacingFile*> changed;
  for (ReplacingFile* file : files) {
    if (!file->leave_in_place_if_unchanged()) {
      changed.push_back(file);
      continue;
    }
    std::string folder = folder_of(file->path_);
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) {
      folders.push_back(folder);
    }
  }
  for (ReplacingFile* file : changed) {
    status = file->finish();
    if (!status.ok()) return nothing_written(env, paths, status);
  }
  std::string record;
  if (changed.size() > 1) {
    std::vector<SetRename> renames;
    for (ReplacingFile* file : changed)
      renames.emplace_back(file->temporary_path_, file->path_);
    status = write_named_file_set(env, renames, &record);
    if (status.ok() && record.empty()) {
      record = file_set_record_name(files.front()->path_);
      status = write_file_set(env, record, renames);
    }
    if (!status.ok()) return nothing_written(env, paths, status);
    // From here on the temporary files belong to the record.
    for (ReplacingFile* file : changed) file->committed_ = true;
  }
  bool any_placed = false;
  for (ReplacingFile* file : changed) {
    status = file->rename_into_place();
    if (!status.ok()) break;
    any_placed = true;
    std::string folder = folder_of(file->path_);
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) {
      folders.push_back(folder);
    }
  }
  for (const std::string& folder : folders) {
    Status synced = env.sync_dir(folder);
    if (status.ok()) status = synced;
  }
  if (record.empty()) {
    return status.ok() || any_placed ? status : nothing_written(env, paths, status);
  }
  if (!any_placed && env.remove_file(record).ok()) {
    // Nothing was put in place: the set is given up as if never begun, so
    // that a rename that keeps failing (a folder at the name) does not stop
    // every later run. The temporary files go with their owners.
    static_cast<void>(env.sync_dir(folder_of(record)));
    for (ReplacingFile* file : changed) file->committed_ = false;
    return nothing_written(env, paths, status);
  }
  if (!status.ok()) {
    return Status::error(status.message() + "; " + record +
                         " keeps the files not yet in place, and the next run of bftext "
                         "puts them there");
  }
  // Every file is in place and durable; a record left behind by a failed
  // removal only makes the next run find nothing to do.
  static_cast<void>(env.remove_file(record));
  return Status();
}

}  // namespace bftext
