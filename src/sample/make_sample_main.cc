// bftext-make-sample: writes a synthetic data file for tests and the demo.
//   bftext-make-sample [--seed N] [--force] [FILE]    (FILE defaults to loc_UK_cmn.bf)
// An existing FILE is replaced only with --force: it may be the real data file.
#include <cstdlib>
#include <iostream>
#include <string>

#include "game/block_table.h"
#include "io/replacing_file.h"
#include "platform/env.h"
#include "sample/sample_data.h"

int main(int argc, char** argv) {
  bftext::Env& env = *bftext::Env::Default();
  env.open_closed_standard_streams();
  std::uint32_t seed = 1;
  bool force = false;
  std::string path = bftext::kDataFile;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--seed" && i + 1 < argc) {
      seed = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
    } else if (arg == "--force") {
      force = true;
    } else if (!arg.empty() && arg[0] != '-') {
      path = arg;
    } else {
      std::cerr << "usage: bftext-make-sample [--seed N] [--force] [FILE]\n";
      return 2;
    }
  }
  if (!force && (env.file_exists(path) || env.is_folder(path))) {
    std::cerr << "bftext-make-sample: " << path
              << ": it exists and is left as it is; add --force to replace it by a "
                 "sample\n";
    return 1;
  }
  std::string data = bftext::make_sample_data(seed, bftext::kSampleDataSize);
  bftext::Status status = bftext::replace_file_bytes(env, path, data);
  if (!status.ok()) {
    std::cerr << "bftext-make-sample: " << status.message() << '\n';
    return 1;
  }
  std::cout << path << ": a synthetic data file (seed " << seed
            << "); next: 'bftext extract' in its folder\n";
  return 0;
}
