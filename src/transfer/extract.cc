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

}  // namespace

Status extract_blocks(Env& env) {
  std::string word;
  std::string word2;
  Status status = check_data_file(env, false);
  if (status.ok()) status = read_block(env, kBlock1, &word);
  if (status.ok()) status = read_block(env, kBlock2, &word2);
  if (!status.ok()) return status;

  // Both images are written whole before either is put in place. An image
  // takes every character of its block, so that it holds the block's bytes to
  // its end and a text near the end is never cut.
  ReplacingFile org_text(env, kBlock1.extracted_image);
  ReplacingFile org_text2(env, kBlock2.extracted_image);
  org_text.stream().write(word.data(), static_cast<std::streamsize>(word.size()));
  org_text2.stream().write(word2.data(), static_cast<std::streamsize>(word2.size()));
  status = org_text.finish();
  if (status.ok()) status = org_text2.finish();
  if (status.ok()) status = ReplacingFile::commit_all({&org_text, &org_text2});
  return status;
}

Status read_file() { return extract_blocks(*Env::Default()); }

}  // namespace bftext
