// The manifest of a translation package: which data file the package's block
// images are for (its size, and a SHA-256 of each block as first found) and
// what they make of it (a SHA-256 of each block as translated), so that
// bftext-reinsert writes them only into the game version they were made for.
#ifndef BFTEXT_TRANSFER_PACKAGE_MANIFEST_H_
#define BFTEXT_TRANSFER_PACKAGE_MANIFEST_H_

#include <cstdint>
#include <string>
#include <vector>

#include "platform/env.h"
#include "platform/status.h"

namespace bftext {

// The manifest's name, beside the package's block images.
constexpr const char* kManifestFile = "bftext-package.txt";

// The manifest's format; a reader refuses a later one.
constexpr int kManifestFormat = 1;

struct PackageManifest {
  struct BlockHashes {
    int number = 0;
    std::int64_t offset = 0;
    std::int64_t length = 0;
    std::string original_sha256;    // the block as first found, 64 hex digits
    std::string translated_sha256;  // the block as the package writes it
  };
  std::string name;      // of the translation; a plain word
  std::string language;  // a language code, or empty
  std::uint64_t data_file_size = 0;
  std::vector<BlockHashes> blocks;  // one for each block of the table, in order
};

// The manifest as plain text, one CR LF line a field.
std::string encode_manifest(const PackageManifest& manifest);

// Decodes `text` (CR LF or LF lines) into `*manifest`. Fails as damaged,
// naming `path`, when a line is missing or not as encode_manifest() writes
// it, its format is later than kManifestFormat, or its blocks are not those
// of the block table.
Status decode_manifest(const std::string& text, const std::string& path,
                       PackageManifest* manifest);

// Reads and decodes the manifest `path`. Fails as not found when there is
// none, as damaged as decode_manifest() does, else as the read failed.
Status read_manifest(Env& env, const std::string& path, PackageManifest* manifest);

}  // namespace bftext

#endif  // BFTEXT_TRANSFER_PACKAGE_MANIFEST_H_
