#include "io/backup_file.h"

#include "io/input_file.h"

namespace bftext {

std::string backup_name(const std::string& path) { return path + ".bak"; }

Status start_backup(Env& env, const std::string& path,
                    std::unique_ptr<ReplacingFile>* backup) {
  backup->reset();
  std::string bytes;
  Status status = read_file_bytes(env, path, &bytes);
  if (!status.ok()) return status;
  std::unique_ptr<ReplacingFile> copy(new ReplacingFile(env, backup_name(path), bytes));
  status = copy->finish();
  if (status.ok()) *backup = std::move(copy);
  return status;
}

}  // namespace bftext
