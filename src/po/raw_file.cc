/*
 * Reads whole files through Env and copies one to its backup by way of a temporary file that is
 * renamed at the end.
 */
#include "po/raw_file.h"

#include <memory>

namespace bftext {

Status read_file_bytes(Env& env, const std::string& path, std::string* bytes) {
  std::unique_ptr<File> file;
  Status status = env.open_file(path, OpenMode::kReadWriteExisting, &file);
  if (!status.ok()) return status;
  bytes->clear();
  char buffer[64 * 1024];
  for (;;) {
    std::size_t got = 0;
    status = file->read(buffer, sizeof(buffer), &got);
    if (!status.ok() || got == 0) break;
    bytes->append(buffer, got);
  }
  Status closed = file->close();
  // A read error takes precedence over one from closing; the file is closed either way.
  return status.ok() ? closed : status;
}

Status keep_backup(Env& env, const std::string& path) {
  std::string bytes;
  Status status = read_file_bytes(env, path, &bytes);
  if (!status.ok()) return status;
  const std::string backup = path + ".bak";
  const std::string temporary = backup + ".bftext-new";
  std::unique_ptr<File> file;
  status = env.open_file(temporary, OpenMode::kWriteNew, &file);
  if (!status.ok()) return status;
  status = file->write(bytes.data(), bytes.size());
  Status closed = file->close();
  // A failed close counts as a failed write, so an incomplete copy is not renamed over the earlier
  // backup.
  if (status.ok()) status = closed;
  if (status.ok()) status = env.rename_file(temporary, backup);
  // The result of the removal is ignored, so the caller gets the first error.
  if (!status.ok() && env.file_exists(temporary)) env.remove_file(temporary);
  return status;
}

}  // namespace bftext
