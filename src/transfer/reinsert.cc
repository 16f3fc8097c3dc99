#include "transfer/reinsert.h"

#include <string>
#include <vector>

#include "io/block_table.h"
#include "transfer/journal.h"
#include "transfer/transfer_checks.h"

namespace bftext {
namespace {

// Reads the rebuilt image of `block` into `word` and checks that its write
// count of characters is there and fits the block.
Status read_image(Env& env, const Block& block, std::vector<char>* word) {
  Status status = read_block_characters(env, block.rebuilt_image, 0, block,
                                        block.rebuilt_image, word);
  if (!status.ok()) return status;
  return check_line_breaks(block, block.rebuilt_image, word->data());
}

// The bytes that the write count of characters of `word` puts into the data
// file at `block`'s offset, each LF as CR LF.
BlockBytes block_bytes(const Block& block, const std::vector<char>& word) {
  BlockBytes bytes;
  bytes.offset = block.begin;
  for (std::int32_t i = 0; i < block.write_count; ++i) {
    if (word[i] == '\n') bytes.bytes += '\r';
    bytes.bytes += word[i];
  }
  return bytes;
}

}  // namespace

Status reinsert_blocks(Env& env) {
  std::vector<char> word;
  std::vector<char> word2;
  Status status = read_image(env, kBlock1, &word);
  if (status.ok()) status = read_image(env, kBlock2, &word2);
  if (status.ok()) status = check_data_file(env);
  if (!status.ok()) return status;

  return write_blocks_journaled(
      env, {block_bytes(kBlock1, word), block_bytes(kBlock2, word2)}, "reinsertion");
}

Status write_file() { return reinsert_blocks(*Env::Default()); }

}  // namespace bftext
