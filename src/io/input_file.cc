#include "io/input_file.h"

#include "io/block_table.h"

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
  if (status.ok() || env.file_exists(path) || env.is_folder(path)) return status;
  return Status::error(path + ": not found" + next_step_for(path));
}

Status read_file_bytes(Env& env, const std::string& path, std::string* bytes) {
  std::unique_ptr<File> file;
  Status status = open_input(env, path, &file);
  if (!status.ok()) return status;
  bytes->clear();
  char buffer[64 * 1024];
  for (;;) {
    std::size_t got = 0;
    status = file->read(buffer, sizeof(buffer), &got);
    if (!status.ok() || got == 0) break;
    bytes->append(buffer, got);
  }
  Status closed = file->close();
  return status.ok() ? closed : status;
}

}  // namespace bftext
