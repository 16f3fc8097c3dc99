#include "transfer/package_manifest.h"

#include <sstream>

#include "game/block_table.h"
#include "io/input_file.h"

namespace bftext {
namespace {

constexpr const char* kFirstLine = "bftext translation package, format ";

// No manifest comes near this: it holds a few short lines.
constexpr std::uint64_t kMaxManifestSize = 4096;

bool is_hex_digest(const std::string& text) {
  if (text.size() != 64) return false;
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// The decimal number `digits`, into `*number`; false for anything else.
bool parse_number(const std::string& digits, std::uint64_t* number) {
  if (digits.empty() || digits.size() > 18) return false;
  *number = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    *number = *number * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return true;
}

// The lines of `text`, each without its CR LF or LF.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// The rest of `line` after `key` and one space, into `*value`; false when
// `line` does not begin so.
bool field(const std::string& line, const std::string& key, std::string* value) {
  if (line.compare(0, key.size() + 1, key + " ") != 0 && line != key) return false;
  *value = line.size() > key.size() ? line.substr(key.size() + 1) : "";
  return true;
}

}  // namespace

std::string encode_manifest(const PackageManifest& manifest) {
  std::string text = kFirstLine + std::to_string(kManifestFormat) + "\r\n";
  text += "name " + manifest.name + "\r\n";
  text += "language " + manifest.language + "\r\n";
  text += "data file size " + std::to_string(manifest.data_file_size) + "\r\n";
  for (const PackageManifest::BlockHashes& block : manifest.blocks) {
    const std::string name = "block " + std::to_string(block.number);
    text += name + " offset " + std::to_string(block.offset) + " length " +
            std::to_string(block.length) + "\r\n";
    text += name + " as first found sha256 " + block.original_sha256 + "\r\n";
    text += name + " translated sha256 " + block.translated_sha256 + "\r\n";
  }
  return text;
}

Status decode_manifest(const std::string& text, const std::string& path,
                       PackageManifest* manifest) {
  *manifest = PackageManifest();
  const std::vector<std::string> lines = lines_of(text);
  const std::size_t wanted = 4 + 3 * (sizeof kBlocks / sizeof kBlocks[0]);
  auto damaged = [&](const std::string& why) {
    return Status::damaged(path + ": " + why + "; this package is damaged or incomplete");
  };
  if (lines.empty() || lines[0].rfind(kFirstLine, 0) != 0) {
    return damaged("it is not a bftext package manifest");
  }
  std::uint64_t format = 0;
  if (!parse_number(lines[0].substr(std::string(kFirstLine).size()), &format)) {
    return damaged("line 1 names no format");
  }
  if (format > static_cast<std::uint64_t>(kManifestFormat)) {
    return Status::damaged(path + ": it is of format " + std::to_string(format) +
                           ", made by a later bftext; this one reads format " +
                           std::to_string(kManifestFormat));
  }
  if (lines.size() != wanted) {
    return damaged("it has " + std::to_string(lines.size()) + " lines, not " +
                   std::to_string(wanted));
  }
  std::string size;
  if (!field(lines[1], "name", &manifest->name) ||
      !field(lines[2], "language", &manifest->language) ||
      !field(lines[3], "data file size", &size) ||
      !parse_number(size, &manifest->data_file_size)) {
    return damaged("its name, language or data file size is missing");
  }
  std::size_t at = 4;
  for (const Block& table : kBlocks) {
    const std::string name = "block " + std::to_string(table.number);
    PackageManifest::BlockHashes block;
    block.number = table.number;
    std::string place;
    const std::string expected_place = "offset " + std::to_string(table.begin) +
                                       " length " + std::to_string(table.read_count);
    if (!field(lines[at], name, &place) || place != expected_place) {
      return damaged("line " + std::to_string(at + 1) + " does not give " + name +
                     " as " + expected_place);
    }
    block.offset = table.begin;
    block.length = table.read_count;
    if (!field(lines[at + 1], name + " as first found sha256", &block.original_sha256) ||
        !field(lines[at + 2], name + " translated sha256", &block.translated_sha256) ||
        !is_hex_digest(block.original_sha256) ||
        !is_hex_digest(block.translated_sha256)) {
      return damaged("the SHA-256 of " + name + " is missing");
    }
    manifest->blocks.push_back(block);
    at += 3;
  }
  return Status();
}

Status read_manifest(Env& env, const std::string& path, PackageManifest* manifest) {
  std::string text;
  Status status = read_whole_file(env, path, kMaxManifestSize, &text);
  if (!status.ok()) return status;
  return decode_manifest(text, path, manifest);
}

}  // namespace bftext
