#include "transfer/reinsert.h"

#include <memory>
#include <string>

#include "io/block_table.h"
#include "transfer/journal.h"
#include "transfer/transfer_checks.h"

namespace bftext {
namespace {

// Reads the rebuilt image of `block` and sets `*bytes` to what goes into the
// block: every character the image delivers, each LF as CR LF.
Status read_image(Env& env, const Block& block, std::string* bytes) {
  Status status = check_image_size(env, block.rebuilt_image, block);
  if (!status.ok()) return status;
  std::string word;
  status = read_block_characters(env, block.rebuilt_image, 0, block, block.rebuilt_image,
                                 &word);
  if (!status.ok()) return status;
  return block_bytes(block, block.rebuilt_image, word, bytes);
}

}  // namespace

Status reinsert_blocks(Env& env) {
  std::string word;
  std::string word2;
  Status status = read_image(env, kBlock1, &word);
  if (status.ok()) status = read_image(env, kBlock2, &word2);
  if (status.ok()) status = check_data_file(env);
  if (!status.ok()) return status;

  return write_blocks_journaled(env, {{kBlock1.begin, word}, {kBlock2.begin, word2}},
                                "reinsertion");
}

Status write_file() { return reinsert_blocks(*Env::Default()); }

}  // namespace bftext
