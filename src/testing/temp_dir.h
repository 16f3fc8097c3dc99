// A directory of scratch files for tests and perftests; it depends on nothing
// but the standard library, since the perftests do without GoogleTest.
#ifndef BFTEXT_TESTING_TEMP_DIR_H_
#define BFTEXT_TESTING_TEMP_DIR_H_

#include <string>

namespace bftext {

class TempDir {
 public:
  // Makes a new empty directory in the system's temporary directory.
  TempDir();
  // Removes the directory with all it holds.
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }

  // Writes `bytes` as the whole file `name` in the directory; returns its path.
  // Aborts the program when it cannot, since nothing measured would be valid.
  std::string write_file(const std::string& name, const std::string& bytes) const;

 private:
  std::string path_;
};

}  // namespace bftext

#endif  // BFTEXT_TESTING_TEMP_DIR_H_
