#include "transfer/reinsert.h"

#include <string>
#include <vector>

#include "io/block_table.h"
#include "io/text_stream.h"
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

Status write_block(Env& env, const Block& block, const std::vector<char>& word) {
  TextStream file(env, kDataFile, OpenMode::kReadWriteExisting);
  file.seekp(block.begin);
  file.write(word.data(), block.write_count);
  bool written = static_cast<bool>(file);
  Status status = file.close();
  if (!status.ok()) return status;
  if (!written) {
    return Status::error(std::string(kDataFile) + ": cannot write block " +
                         std::to_string(block.number));
  }
  return Status();
}

}  // namespace

Status reinsert_blocks(Env& env) {
  std::vector<char> word;
  std::vector<char> word2;
  Status status = read_image(env, kBlock1, &word);
  if (status.ok()) status = read_image(env, kBlock2, &word2);
  if (status.ok()) status = check_data_file(env);
  if (!status.ok()) return status;

  status = write_block(env, kBlock1, word);
  if (!status.ok()) return status;
  status = write_block(env, kBlock2, word2);
  if (!status.ok()) {
    return Status::error(status.message() +
                         " (block 1 was written; block 2 may be partly)");
  }
  return Status();
}

Status write_file() { return reinsert_blocks(*Env::Default()); }

}  // namespace bftext
