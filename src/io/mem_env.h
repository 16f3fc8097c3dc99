// An Env held in memory, for tests: files are strings by name, and faults can
// be injected (files that refuse writing, a disk that fills up, a refused rename).
#ifndef BFTEXT_IO_MEM_ENV_H_
#define BFTEXT_IO_MEM_ENV_H_

#include <map>
#include <memory>
#include <set>
#include <string>

#include "io/env.h"

namespace bftext {

class MemEnv : public Env {
 public:
  // The contents of every file, by path. Tests read and write it directly.
  std::map<std::string, std::string> files;

  // Paths that exist but cannot be opened for writing (read-only files).
  std::set<std::string> read_only;

  // Paths whose reads fail, as on a bad disk.
  std::set<std::string> read_faults;

  // Bytes that writes may still store in all files together before they fail,
  // as on a full disk; negative for no limit.
  long long write_budget = -1;

  // When set, every rename fails and changes nothing.
  bool refuse_renames = false;

  // How often wait_for_key() was called, and the prompts it was given.
  int key_waits = 0;
  std::string prompts;

  Status open_file(const std::string& path, OpenMode mode,
                   std::unique_ptr<File>* file) override;
  Status rename_file(const std::string& from, const std::string& to) override;
  Status remove_file(const std::string& path) override;
  bool file_exists(const std::string& path) override;
  Status change_dir(const std::string& path) override;
  void wait_for_key(const std::string& prompt) override;
};

}  // namespace bftext

#endif  // BFTEXT_IO_MEM_ENV_H_
