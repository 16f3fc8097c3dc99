// bftext-reinsert: writes "unformated01.txt" and "unformated02.txt" of the
// current directory into the blocks of "loc_UK_cmn.bf". Arguments are ignored.
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "io/allocator_tuning.h"
#include "transfer/folder_run.h"
#include "transfer/reinsert.h"

int main() {
  bftext::tune_allocator_for_large_blocks();
  bftext::Env& env = *bftext::Env::Default();
  env.open_closed_standard_streams();
  env.use_utf8_console();
  std::unique_ptr<bftext::FileLock> lock;
  std::vector<std::string> notes;
  bftext::Status status =
      bftext::start_folder_run(env, bftext::DataFileUse::kDepends, &lock, &notes);
  for (const std::string& note : notes) std::cerr << "bftext-reinsert: " << note << '\n';
  if (status.ok()) status = bftext::write_file();
  if (!status.ok()) {
    std::cerr << "bftext-reinsert: " << status.message() << '\n';
    return 1;
  }
  return 0;
}
