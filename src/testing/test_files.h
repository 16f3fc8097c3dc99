// Helpers for tests that work on real files: a scratch directory to run in,
// whole-file reads and writes, and running the built programs.
#ifndef BFTEXT_TESTING_TEST_FILES_H_
#define BFTEXT_TESTING_TEST_FILES_H_

#include <string>
#include <vector>

#include "testing/temp_dir.h"

namespace bftext {

// Makes a new empty directory and the working directory for the object's life;
// then goes back and removes it with all it holds.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& path() const { return dir_.path(); }

 private:
  TempDir dir_;
  std::string previous_;
};

// The bytes of `path`; fails the test and returns "" when it cannot be read.
std::string read_bytes(const std::string& path);

// Replaces `path` by `bytes`; fails the test when it cannot.
void write_bytes(const std::string& path, const std::string& bytes);

bool exists(const std::string& path);

struct ProgramRun {
  int exit_status = -1;
  std::string out;  // standard output
  std::string err;  // standard error
};

// The path of the built program `name`.
std::string program_path(const std::string& name);

// Runs the built program `name` (e.g. "bftext") with `args` in the working
// directory, standard input from `input`.
ProgramRun run_program(const std::string& name, const std::vector<std::string>& args,
                       const std::string& input = "");

}  // namespace bftext

#endif  // BFTEXT_TESTING_TEST_FILES_H_
