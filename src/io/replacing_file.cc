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

Status ReplacingFile::commit() {
  bool written = static_cast<bool>(stream_);
  Status status = stream_.close();
  if (status.ok() && !written) status = Status::error(temporary_path_ + ": cannot write");
  if (status.ok()) status = env_.rename_file(temporary_path_, path_);
  if (status.ok()) committed_ = true;
  return status;
}

}  // namespace bftext
