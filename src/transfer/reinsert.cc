#include "transfer/reinsert.h"

#include <string>

#include "game/block_table.h"
#include "io/sha256.h"
#include "transfer/blocks_found.h"
#include "transfer/journal.h"
#include "transfer/package_manifest.h"
#include "transfer/transfer_checks.h"

namespace bftext {
namespace {

// Reads the rebuilt image of `block` and sets `*bytes` to what goes into the
// block: every character the image delivers, each LF as CR LF.
Status read_image(Env& env, const Block& block, std::string* bytes) {
  std::string word;
  Status status = read_image_characters(env, block.rebuilt_image, block, &word);
  if (!status.ok()) return status;
  return block_bytes(block, block.rebuilt_image, word, bytes);
}

// The refusal of a data file that is not the one a package was made for.
Status other_game_version(const std::string& why) {
  return Status::refused(std::string("this ") + kDataFile +
                         " is not the game version this translation was made for (" +
                         why + "); nothing was written");
}

// Checks `images`, the bytes of both blocks as read from their images, and
// the data file against the package manifest beside them; sets
// `*already_installed` when every block holds the translation already.
Status check_against_manifest(Env& env, BlocksFound& found, const std::string images[2],
                              bool* already_installed) {
  PackageManifest manifest;
  Status status = read_manifest(env, kManifestFile, &manifest);
  if (!status.ok()) return status;
  for (const Block& block : kBlocks) {
    const std::string& image = images[block.number - 1];
    if (sha256_hex(image) != manifest.blocks[block.number - 1].translated_sha256) {
      return Status::damaged(std::string(block.rebuilt_image) +
                             ": it is not the image this package's " + kManifestFile +
                             " names (a damaged download?); nothing was written");
    }
  }
  DataFileRead* data = found.data_file(&status);
  if (data == nullptr) return status;
  const std::uint64_t size = data->size;
  if (size != manifest.data_file_size) {
    return other_game_version("it is " + std::to_string(size) + " bytes long, not " +
                              std::to_string(manifest.data_file_size));
  }
  *already_installed = true;
  for (const Block& block : kBlocks) {
    std::string now;
    status = found.data_bytes(block, &now);
    if (status.ok() && now.size() < static_cast<std::size_t>(block.read_count))
      status = Status::damaged(std::string(kDataFile) + ": cannot read: it ends early");
    if (!status.ok()) return status;
    const PackageManifest::BlockHashes& hashes = manifest.blocks[block.number - 1];
    const std::string hash = sha256_hex(now);
    if (hash == hashes.translated_sha256) continue;
    if (hash != hashes.original_sha256) {
      std::string first_found;
      if (found.original_block(block, &first_found).ok() &&
          sha256_hex(first_found) == hashes.original_sha256) {
        return Status::refused(
            std::string("this ") + kDataFile +
            " holds another translation of this game version (block " +
            std::to_string(block.number) +
            " differs): 'bftext restore' puts back the game's own "
            "texts, then run bftext-reinsert again; nothing was written");
      }
      return other_game_version("block " + std::to_string(block.number) + " differs");
    }
    *already_installed = false;
  }
  return Status();
}

}  // namespace

Status reinsert_blocks(Env& env, ReinsertOutcome* outcome) {
  ReinsertOutcome ignored;
  if (outcome == nullptr) outcome = &ignored;
  *outcome = ReinsertOutcome();
  std::string images[2];
  std::string& word = images[0];
  std::string& word2 = images[1];
  Status status = read_image(env, kBlock1, &word);
  if (status.ok()) status = read_image(env, kBlock2, &word2);
  if (status.ok()) status = check_data_file(env);
  // One read of the data file serves the manifest's check and the write.
  BlocksFound found(env, OpenMode::kReadWriteExisting);
  if (status.ok() && env.file_exists(kManifestFile)) {
    outcome->manifest_checked = true;
    status = check_against_manifest(env, found, images, &outcome->already_installed);
    if (status.ok() && outcome->already_installed) return Status();
  }
  if (!status.ok()) return status;
  DataFileRead* data = found.data_file(&status);
  if (data == nullptr) return status;
  return write_blocks_journaled(
      env, data, {{kBlock1.begin, word}, {kBlock2.begin, word2}}, "reinsertion");
}

Status write_file(ReinsertOutcome* outcome) {
  return reinsert_blocks(*Env::Default(), outcome);
}

}  // namespace bftext
