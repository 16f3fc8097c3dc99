/*
 * Claims a randomly named scratch directory, writes files into it and removes it when the object
 * goes.
 */
#include "testing/temp_dir.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

namespace fs = std::filesystem;

namespace bftext {

TempDir::TempDir() {
  std::random_device seed;
  fs::path base = fs::temp_directory_path();
  for (;;) {
    fs::path candidate = base / ("bftext-scratch-" + std::to_string(seed()));
    // False means that the name is already taken, so another number is tried; other failures
    // throw.
    if (fs::create_directory(candidate)) {
      path_ = candidate.string();
      return;
    }
  }
}

TempDir::~TempDir() {
  // The overload with an error code keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

std::string TempDir::write_file(const std::string& name, const std::string& bytes) const {
  std::string path = (fs::path(path_) / name).string();
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closed before the check, since buffered bytes may fail only when flushed.
  out.close();
  if (!out) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    std::abort();
  }
  return path;
}

}  // namespace bftext
