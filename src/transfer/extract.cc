#include "transfer/extract.h"

#include <string>
#include <vector>

#include "io/block_table.h"
#include "io/replacing_file.h"
#include "transfer/transfer_checks.h"

namespace bftext {
namespace {

Status read_block(Env& env, const Block& block, std::vector<char>* word) {
  return read_block_characters(
      env, kDataFile, block.begin, block,
      std::string(kDataFile) + ": block " + std::to_string(block.number), word);
}

Status write_image(Env& env, const Block& block, const std::vector<char>& word) {
  ReplacingFile org_text(env, block.extracted_image);
  org_text.stream().write(word.data(), block.write_count);
  return org_text.commit();
}

}  // namespace

Status extract_blocks(Env& env) {
  std::vector<char> word;
  std::vector<char> word2;
  Status status = check_data_file(env);
  if (status.ok()) status = read_block(env, kBlock1, &word);
  if (status.ok()) status = read_block(env, kBlock2, &word2);
  if (status.ok()) status = write_image(env, kBlock1, word);
  if (status.ok()) status = write_image(env, kBlock2, word2);
  return status;
}

Status read_file() { return extract_blocks(*Env::Default()); }

}  // namespace bftext
