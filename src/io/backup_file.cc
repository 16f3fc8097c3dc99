#include "io/backup_file.h"

#include "io/input_file.h"

namespace bftext {
namespace {

// Copies the rest of `from` into `to`, a piece at a time, however long it is.
Status copy_bytes(File& from, File& to) {
  char buffer[64 * 1024];
  for (;;) {
    std::size_t got = 0;
    Status status = from.read(buffer, sizeof(buffer), &got);
    // A good status with no bytes is the end of the file, so this returns success as well as read
    // errors.
    if (!status.ok() || got == 0) return status;
    status = to.write(buffer, got);
    if (!status.ok()) return status;
  }
}

}  // namespace

std::string backup_name(const std::string& path) { return path + ".bak"; }

Status start_backup(Env& env, const std::string& path,
                    std::unique_ptr<ReplacingFile>* backup) {
  backup->reset();
  std::unique_ptr<File> original;
  Status status = open_input(env, path, &original);
  if (!status.ok()) return status;
  // The lambda holds `original` by reference, so it must have run before the close below.
  std::unique_ptr<ReplacingFile> copy(new ReplacingFile(
      env, backup_name(path), [&](File& file) { return copy_bytes(*original, file); }));
  Status closed = original->close();
  status = copy->finish();
  // A failure of the copy is reported ahead of one from closing the original.
  if (status.ok()) status = closed;
  if (status.ok()) *backup = std::move(copy);
  return status;
}

Status start_backup_of(Env& env, const std::string& path, const std::string& bytes,
                       std::unique_ptr<ReplacingFile>* backup) {
  backup->reset();
  std::unique_ptr<ReplacingFile> copy(new ReplacingFile(env, backup_name(path), bytes));
  Status status = copy->finish();
  if (status.ok()) *backup = std::move(copy);
  return status;
}

}  // namespace bftext
