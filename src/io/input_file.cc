#include "io/input_file.h"

#include "game/block_table.h"
#include "io/input_limits.h"

namespace bftext {

std::string next_step_for(const std::string& path) {
  if (path == kDataFile) {
    return "; copy the game's " + path + " into this folder first";
  }
  for (const Block& block : kBlocks) {
    const std::string number = std::to_string(block.number);
    if (path == block.extracted_image) return "; run 'bftext extract' first";
    if (path == block.pair_file || path == block.count_file) {
      return "; run 'bftext format --block " + number + "' first";
    }
    if (path == block.rebuilt_image)
      return "; run 'bftext unformat --block " + number + "' first";
  }
  return "";
}

Status open_input(Env& env, const std::string& path, std::unique_ptr<File>* file) {
  Status status = env.open_file(path, OpenMode::kReadExisting, file);
  if (!status.is_not_found()) return status;
  return Status::not_found(path + ": not found" + next_step_for(path));
}

Status read_whole_file(Env& env, const std::string& path, std::uint64_t limit,
                       std::string* bytes, const TooLong& too_long) {
  bytes->clear();
  std::unique_ptr<File> file;
  Status status = open_input(env, path, &file);
  if (!status.ok()) return status;
  std::uint64_t size = 0;
  status = file->size(&size);
  auto refuse = [&](std::uint64_t length) {
    return too_long ? too_long(length) : too_long_input(path, length, limit);
  };
  // Checked before reserve(), so an oversized file costs no memory; a length equal to the limit
  // passes.
  if (status.ok() && size > limit) status = refuse(size);
  if (status.ok()) bytes->reserve(static_cast<std::size_t>(size));
  // To the end, however long the file has grown since it was sized, but
  // never past the limit.
  char buffer[64 * 1024];
  while (status.ok()) {
    std::size_t got = 0;
    status = file->read(buffer, sizeof(buffer), &got);
    if (!status.ok() || got == 0) break;
    bytes->append(buffer, got);
    // Tested after each append, so growth during the read is noticed within one buffer, and the
    // refused status ends the loop.
    if (bytes->size() > limit) status = refuse(bytes->size());
  }
  // The file is closed after a failed read too, but the close can only replace an ok status.
  Status closed = file->close();
  if (status.ok()) status = closed;
  if (!status.ok()) bytes->clear();
  return status;
}

}  // namespace bftext
