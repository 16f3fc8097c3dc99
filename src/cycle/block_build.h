// What goes into one block of the data file: the replacements of its pair
// file, checked and rebuilt, in the block as bftext first found it, or its
// extracted image as it stands.
#ifndef BFTEXT_CYCLE_BLOCK_BUILD_H_
#define BFTEXT_CYCLE_BLOCK_BUILD_H_

#include <string>
#include <vector>

#include "game/block_table.h"
#include "platform/env.h"
#include "platform/status.h"
#include "text/check.h"
#include "text/finding.h"
#include "transfer/blocks_found.h"

namespace bftext {

struct BlockBuild {
  bool from_pair_file = false;        // else from the extracted image
  long texts = 0;                     // texts of the pair file
  long translated = 0;                // of them, with a replacement entered
  long kept_originals = 0;            // original texts changed in the pair file
                                      // with no replacement: their slots kept
  bool from_original_record = false;  // the block as first found came from
                                      // kOriginalFile, not the data file now
  std::string pair_bytes;             // the pair file as read, when from it
  CheckReport report;                 // what checking the pair file found
  std::string bytes;                  // the block's bytes; empty on a problem
  std::vector<Finding> problems;      // why there are no bytes, each an error
};

// Builds the bytes of `block`: from its pair and count files, else, with no
// pair file, from its extracted image (a pair file without its count file is
// a problem). The pair file is checked as `check`
// does; each slot with a replacement gets it as `unformat` writes it, every
// other slot keeps its bytes as the block held them when bftext first wrote
// into it (kOriginalFile), or as the data file holds them now before that.
// With neither record nor data file the slots are rebuilt as `unformat` does.
// Never waits. Returns a fault only when a pair, count or image file that is
// there cannot be read; what is wrong goes to `problems`. The blocks as first
// found and as the data file holds them come from `found`.
// Messages name `code_page`, the code page of the texts (0 when none was chosen).
Status build_block(Env& env, BlocksFound& found, const Block& block, BlockBuild* build,
                   int code_page = 0);

// True when `now`, the bytes of a block as the data file holds them, hold
// `build` already (a shorter image leaves the rest of its block as it is).
bool holds_build(const std::string& now, const BlockBuild& build);

}  // namespace bftext

#endif  // BFTEXT_CYCLE_BLOCK_BUILD_H_
