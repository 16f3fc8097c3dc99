/*
 * Gives tests real files and real program runs to work with. A ScratchDir moves the whole process
 * into a fresh directory, so relative paths used while it lives land there. run_program() passes
 * input and output through temporary files, using write_bytes() and read_bytes(), so a file that
 * fails there also fails the calling test.
 */
#include "testing/test_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "testing/run_command.h"

#ifndef BFTEXT_BIN_DIR
#define BFTEXT_BIN_DIR "."
#endif

namespace fs = std::filesystem;

namespace bftext {

ScratchDir::ScratchDir() : previous_(fs::current_path().string()) {
  fs::current_path(dir_.path());
}

ScratchDir::~ScratchDir() {
  // A destructor must not throw, hence the error code. This body runs before dir_ is destroyed, so
  // the process has left the directory by the time it is removed.
  std::error_code ignored;
  fs::current_path(previous_, ignored);
}

std::string read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // EXPECT, since gtest's ASSERT macros need a function returning void.
  EXPECT_TRUE(in.is_open()) << "cannot read " << path;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void write_bytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so a late write error shows in the check below.
  out.close();
  ASSERT_TRUE(out.good()) << "cannot write " << path;
}

bool exists(const std::string& path) { return fs::exists(path); }

std::string program_path(const std::string& name) {
  return (fs::path(BFTEXT_BIN_DIR) / name).string();
}

ProgramRun run_program(const std::string& name, const std::vector<std::string>& args,
                       const std::string& input) {
  static int runs = 0;
  // The random number keeps test processes running side by side apart, the counter the runs within
  // one process.
  std::string stem = fs::temp_directory_path().string() + "/bftext-run-" +
                     std::to_string(std::random_device()()) + "-" +
                     std::to_string(++runs);
  std::string in_path = stem + ".in", out_path = stem + ".out", err_path = stem + ".err";
  write_bytes(in_path, input);
  std::vector<std::string> command = {program_path(name)};
  command.insert(command.end(), args.begin(), args.end());
  ProgramRun run;
  run.exit_status = run_command(command, in_path, out_path, err_path);
  run.out = read_bytes(out_path);
  run.err = read_bytes(err_path);
  std::error_code ignored;
  for (const std::string& path : {in_path, out_path, err_path}) fs::remove(path, ignored);
  return run;
}

}  // namespace bftext
