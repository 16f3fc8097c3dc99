// bftext-make-sample: writes a synthetic data file for tests and the demo.
//   bftext-make-sample [--seed N] [FILE]    (FILE defaults to loc_UK_cmn.bf)
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "io/block_table.h"
#include "io/env.h"
#include "sample/sample_data.h"

int main(int argc, char** argv) {
  std::uint32_t seed = 1;
  std::string path = bftext::kDataFile;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--seed" && i + 1 < argc) {
      seed = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
    } else if (!arg.empty() && arg[0] != '-') {
      path = arg;
    } else {
      std::cerr << "usage: bftext-make-sample [--seed N] [FILE]\n";
      return 2;
    }
  }
  std::string data = bftext::make_sample_data(seed, bftext::kSampleDataSize);
  std::unique_ptr<bftext::File> file;
  bftext::Status status =
      bftext::Env::Default()->open_file(path, bftext::OpenMode::kWriteNew, &file);
  if (status.ok()) status = file->write(data.data(), data.size());
  if (status.ok()) status = file->close();
  if (!status.ok()) {
    std::cerr << "bftext-make-sample: " << status.message() << '\n';
    return 1;
  }
  return 0;
}
