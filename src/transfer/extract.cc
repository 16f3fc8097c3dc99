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

}  // namespace

Status extract_blocks(Env& env) {
  std::vector<char> word;
  std::vector<char> word2;
  Status status = check_data_file(env);
  if (status.ok()) status = read_block(env, kBlock1, &word);
  if (status.ok()) status = read_block(env, kBlock2, &word2);
  if (!status.ok()) return status;

  // Both images are written whole before either is put in place.
  ReplacingFile org_text(env, kBlock1.extracted_image);
  ReplacingFile org_text2(env, kBlock2.extracted_image);
  org_text.stream().write(word.data(), kBlock1.write_count);
  org_text2.stream().write(word2.data(), kBlock2.write_count);
  status = org_text.finish();
  if (status.ok()) status = org_text2.finish();
  if (status.ok()) status = org_text.commit();
  if (status.ok()) status = org_text2.commit();
  return status;
}

Status read_file() { return extract_blocks(*Env::Default()); }

}  // namespace bftext
