#include "io/replacing_file.h"

namespace bftext {

ReplacingFile::ReplacingFile(Env& env, const std::string& path)
    : env_(env),
      path_(path),
      temporary_path_(path + ".bftext-new"),
      stream_(env, temporary_path_, OpenMode::kWriteNew) {}

ReplacingFile::~ReplacingFile() {
  if (committed_) return;
  if (stream_.is_open()) stream_.close();
  if (env_.file_exists(temporary_path_)) env_.remove_file(temporary_path_);
}

Status ReplacingFile::finish() {
  if (closed_) return finished_;
  closed_ = true;
  bool written = static_cast<bool>(stream_);
  finished_ = stream_.close();
  if (finished_.ok() && !written)
    finished_ = Status::error(temporary_path_ + ": cannot write");
  return finished_;
}

Status ReplacingFile::commit() {
  Status status = finish();
  if (status.ok()) status = env_.rename_file(temporary_path_, path_);
  if (status.ok()) committed_ = true;
  return status;
}

}  // namespace bftext
