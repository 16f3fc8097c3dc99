#include "transfer/reinsert.h"

#include <memory>
#include <string>

#include "io/block_table.h"
#include "transfer/journal.h"
#include "transfer/transfer_checks.h"

namespace bftext {
namespace {

// Fails when the image of `block` is longer than the block: its bytes past the
// block would be dropped, so a text overflowed or it is another block's image.
Status check_image_size(Env& env, const Block& block) {
  std::unique_ptr<File> file;
  Status status = env.open_file(block.rebuilt_image, OpenMode::kReadWriteExisting, &file);
  if (!status.ok()) return status;
  std::uint64_t size = 0;
  status = file->size(&size);
  Status closed = file->close();
  if (!status.ok()) return status;
  if (!closed.ok()) return closed;
  if (size > static_cast<std::uint64_t>(block.read_count)) {
    return Status::error(std::string(block.rebuilt_image) + ": it is " +
                         std::to_string(size) + " bytes long; block " +
                         std::to_string(block.number) + " holds " +
                         std::to_string(block.read_count) +
                         " (a text that did not fit its slot moved the rest, or this is "
                         "not the image of block " +
                         std::to_string(block.number) + ")");
  }
  return Status();
}

// Reads the rebuilt image of `block` and sets `*bytes` to what goes into the
// block: every character the image delivers, each LF as CR LF.
Status read_image(Env& env, const Block& block, std::string* bytes) {
  Status status = check_image_size(env, block);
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
