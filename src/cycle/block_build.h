// What goes into one block of the data file: the texts of its pair and count
// files, checked and rebuilt, or its extracted image as it stands.
#ifndef BFTEXT_CYCLE_BLOCK_BUILD_H_
#define BFTEXT_CYCLE_BLOCK_BUILD_H_

#include <string>
#include <vector>

#include "io/block_table.h"
#include "io/env.h"
#include "io/status.h"
#include "text/check.h"

namespace bftext {

struct BlockBuild {
  bool from_pair_file = false;        // else from the extracted image
  long texts = 0;                     // texts of the pair file
  long translated = 0;                // of them, with a replacement entered
  CheckReport report;                 // what checking the pair file found
  std::string bytes;                  // the block's bytes; empty on a problem
  std::vector<std::string> problems;  // why there are no bytes
};

// Builds the bytes of `block`: from its pair and count files when both are
// there (checked as `check` does, rebuilt as `unformat` does, never waiting),
// else from its extracted image. Returns a fault only when a file that is
// there cannot be read; what is wrong with the files goes to `problems`.
// Messages name `code_page`, the code page of the texts (0 when none was chosen).
Status build_block(Env& env, const Block& block, BlockBuild* build, int code_page = 0);

// Reads the bytes of `block` as the data file holds them now.
Status read_data_block(Env& env, const Block& block, std::string* bytes);

}  // namespace bftext

#endif  // BFTEXT_CYCLE_BLOCK_BUILD_H_
