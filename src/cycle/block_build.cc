#include "cycle/block_build.h"

#include <memory>
#include <sstream>

#include "text/pair_file.h"
#include "text/pair_reader.h"
#include "text/unformat.h"
#include "transfer/transfer_checks.h"

namespace bftext {
namespace {

Status build_from_pair_file(Env& env, const Block& block, BlockBuild* build) {
  std::string pair_chars, count_chars;
  Status status = read_pair_files(env, block, &pair_chars, &count_chars);
  if (!status.ok()) return status;
  build->from_pair_file = true;
  build->report = check_with_image(env, block, pair_chars, count_chars);
  PairFileLines pairs(pair_chars);
  build->texts = pairs.pairs();
  for (long k = 0; k < pairs.pairs(); ++k) {
    if (!pairs.replacement(k).empty()) ++build->translated;
  }
  if (build->report.errors() > 0) {
    build->problems.push_back(std::string(block.pair_file) + ": " +
                              std::to_string(build->report.errors()) +
                              (build->report.errors() == 1 ? " error" : " errors"));
    return Status();
  }
  std::istringstream formated_text(pair_chars), num_text(count_chars);
  std::ostringstream image;
  unformat_stream(
      formated_text, num_text, image, [](const Pair&) {}, build->report.texts);
  std::string chars = image.str();
  return block_bytes(block, block.pair_file, chars, &build->bytes);
}

Status build_from_image(Env& env, const Block& block, BlockBuild* build) {
  std::string chars;
  Status status = check_image_size(env, block.extracted_image, block);
  if (status.ok()) {
    status = read_block_characters(env, block.extracted_image, 0, block,
                                   block.extracted_image, &chars);
  }
  if (status.ok())
    status = block_bytes(block, block.extracted_image, chars, &build->bytes);
  if (!status.ok()) build->problems.push_back(status.message());
  return Status();
}

}  // namespace

Status build_block(Env& env, const Block& block, BlockBuild* build) {
  *build = BlockBuild();
  if (env.file_exists(block.pair_file) && env.file_exists(block.count_file)) {
    return build_from_pair_file(env, block, build);
  }
  if (!env.file_exists(block.extracted_image)) {
    build->problems.push_back(std::string("block ") + std::to_string(block.number) +
                              ": no " + block.pair_file + " and " + block.count_file +
                              ", and no " + block.extracted_image +
                              " to write back ('bftext extract' makes it)");
    return Status();
  }
  return build_from_image(env, block, build);
}

Status read_data_block(Env& env, const Block& block, std::string* bytes) {
  std::unique_ptr<File> file;
  Status status = env.open_file(kDataFile, OpenMode::kReadExisting, &file);
  if (!status.ok()) return status;
  bytes->assign(static_cast<std::size_t>(block.read_count), '\0');
  std::size_t have = 0;
  status = file->seek(static_cast<std::uint64_t>(block.begin));
  while (status.ok() && have < bytes->size()) {
    std::size_t got = 0;
    status = file->read(&(*bytes)[have], bytes->size() - have, &got);
    if (got == 0) break;
    have += got;
  }
  Status closed = file->close();
  if (!status.ok()) return status;
  if (have < bytes->size()) {
    return Status::error(std::string(kDataFile) + ": it ends inside block " +
                         std::to_string(block.number));
  }
  return closed;
}

}  // namespace bftext
