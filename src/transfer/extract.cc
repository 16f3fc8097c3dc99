#include "transfer/extract.h"

#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "game/block_table.h"
#include "io/replacing_file.h"
#include "transfer/journal.h"
#include "transfer/transfer_checks.h"

namespace bftext {
namespace {

// The characters of `block` as the data file holds it now or, with
// `original`, as the first change in this folder found it.
Status read_block(BlocksFound& found, const Block& block, bool original,
                  std::string* word) {
  const std::string name = ": block " + std::to_string(block.number);
  std::string bytes;
  Status status =
      original ? found.original_block(block, &bytes) : found.data_bytes(block, &bytes);
  if (!status.ok()) return status;
  if (!original) return characters_of_block_read(block, bytes, kDataFile + name, word);
  return block_characters(block, bytes, kOriginalFile + name, word);
}

}  // namespace

Status extract_blocks(Env& env, bool original, std::vector<std::string>* chars) {
  BlocksFound found(env);
  return extract_blocks(env, found, original, chars);
}

Status extract_blocks(Env& env, BlocksFound& found, bool original,
                      std::vector<std::string>* chars) {
  std::string word;
  std::string word2;
  Status status = check_data_file(env, false);
  if (status.ok()) status = read_block(found, kBlock1, original, &word);
  if (status.ok()) status = read_block(found, kBlock2, original, &word2);
  if (!status.ok()) return status;

  // Both images are written whole before either is put in place. An image
  // takes every character of its block, so that it holds the block's bytes to
  // its end and a text near the end is never cut.
  ReplacingFile org_text(env, kBlock1.extracted_image);
  ReplacingFile org_text2(env, kBlock2.extracted_image);
  org_text.stream().write(word.data(), static_cast<std::streamsize>(word.size()));
  org_text2.stream().write(word2.data(), static_cast<std::streamsize>(word2.size()));
  status = ReplacingFile::commit_all({&org_text, &org_text2});
  if (status.ok() && chars != nullptr) {
    // Moved, not copied as a braced list would be.
    chars->clear();
    chars->push_back(std::move(word));
    chars->push_back(std::move(word2));
  }
  return status;
}

std::string applied_build_note(Env& env, const std::vector<std::string>& chars) {
  BlocksFound found(env);
  return applied_build_note(found, chars);
}

std::string applied_build_note(BlocksFound& found,
                               const std::vector<std::string>& chars) {
  std::vector<std::string> images;
  if (chars.size() != std::size(kBlocks)) return "";
  for (std::size_t i = 0; i < std::size(kBlocks); ++i) {
    std::string first, first_chars;
    if (!found.original_block(kBlocks[i], &first).ok() ||
        !block_characters(kBlocks[i], first, kOriginalFile, &first_chars).ok())
      return "";
    if (chars[i] != first_chars) images.push_back(kBlocks[i].extracted_image);
  }
  if (images.empty()) return "";
  std::string names = images.size() == 1 ? images[0] : images[0] + " and " + images[1];
  return std::string(kDataFile) +
         " holds texts that bftext wrote, not those it first found: " + names +
         (images.size() == 1 ? " now holds" : " now hold") +
         " the translated build; 'bftext extract --original' writes the texts as first "
         "found";
}

Status read_file() { return extract_blocks(*Env::Default()); }

}  // namespace bftext
