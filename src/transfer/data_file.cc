#include "transfer/data_file.h"

#include <map>
#include <mutex>
#include <string>

#include "game/block_table.h"
#include "io/replacing_file.h"

namespace bftext {
namespace {

// The locked data file of each run, by its env: the editor serves runs one
// after the other from threads of its own.
std::mutex& held_mutex() {
  static std::mutex mutex;
  return mutex;
}
std::map<const Env*, FileIdentity>& held() {
  static std::map<const Env*, FileIdentity> files;
  return files;
}

}  // namespace

std::string records_folder(Env& env) {
  NameInfo info;
  std::string real;
  if (!env.describe_name(kDataFile, &info).ok() || !info.symbolic_link ||
      !env.real_path(kDataFile, &real).ok())
    return ".";
  // A link to a file of this folder keeps the records here.
  std::string here;
  const std::string folder = folder_of(real);
  if (env.real_path(".", &here).ok() && here == folder) return ".";
  return folder;
}

std::string record_path(Env& env, const std::string& name) {
  const std::string folder = records_folder(env);
  if (folder == ".") return name;
  return folder + (folder.back() == '/' || folder.back() == '\\' ? "" : "/") + name;
}

void remember_locked_data_file(Env& env, const FileIdentity& id) {
  std::lock_guard<std::mutex> guard(held_mutex());
  if (id.known) held()[&env] = id;
}

void forget_locked_data_file(Env& env) {
  std::lock_guard<std::mutex> guard(held_mutex());
  held().erase(&env);
}

Status open_data_file(Env& env, OpenMode mode, std::unique_ptr<File>* file) {
  Status status = env.open_file(kDataFile, mode, file);
  if (!status.ok()) return status;
  FileIdentity locked;
  {
    std::lock_guard<std::mutex> guard(held_mutex());
    auto found = held().find(&env);
    if (found == held().end()) return status;
    locked = found->second;
  }
  FileIdentity opened;
  (*file)->identity(&opened);
  if (same_file(opened, locked)) return status;
  file->reset();
  return Status::refused(std::string(kDataFile) +
                         ": it is no longer the file this run of bftext locked (another "
                         "program replaced it, or put a link in its place, while bftext "
                         "ran); nothing was written to it: see what changed it, then "
                         "run again");
}

}  // namespace bftext
