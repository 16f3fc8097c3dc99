#include "transfer/extract.h"

#include <string>

#include "io/block_table.h"
#include "io/replacing_file.h"
#include "transfer/transfer_checks.h"

namespace bftext {
namespace {

Status read_block(Env& env, const Block& block, std::string* word) {
  return read_block_characters(
      env, kDataFile, block.begin, block,
      std::string(kDataFile) + ": block " + std::to_string(block.number), word);
}

// The image takes every character of the block, so that it holds the block's
// bytes to its end and a text near the end is never cut.
Status write_image(Env& env, const Block& block, const std::string& word) {
  ReplacingFile org_text(env, block.extracted_image);
  org_text.stream().write(word.data(), static_cast<std::streamsize>(word.size()));
  return org_text.commit();
}

}  // namespace

Status extract_blocks(Env& env) {
  std::string word;
  std::string word2;
  Status status = check_data_file(env);
  if (status.ok()) status = read_block(env, kBlock1, &word);
  if (status.ok()) status = read_block(env, kBlock2, &word2);
  if (status.ok()) status = write_image(env, kBlock1, word);
  if (status.ok()) status = write_image(env, kBlock2, word2);
  return status;
}

Status read_file() { return extract_blocks(*Env::Default()); }

}  // namespace bftext
