#include "cycle/block_build.h"

#include <algorithm>
#include <cstdint>
#include <sstream>

#include "text/format.h"
#include "text/pair_file.h"
#include "text/pair_reader.h"
#include "text/unformat.h"
#include "transfer/data_file.h"
#include "transfer/journal.h"
#include "transfer/transfer_checks.h"

namespace bftext {
namespace {

// A problem that leaves the block without bytes: in `file` (empty: in no one
// file) at `line` (0: the file as a whole), about the text `slot` (0: none).
Finding problem(const std::string& file, long line, std::string message, long slot = 0) {
  return {file, line, Severity::kError, std::move(message), slot, ""};
}

// A problem that a fault's message says whole, naming its file itself.
Finding problem(const Status& status) { return problem("", 0, status.message()); }

// How the block that the slots are kept from is named in messages.
std::string found_name(const Block& block, const BlockBuild& build) {
  // The wording depends on build.from_original_record, so that flag must be set before a message
  // is made.
  return "block " + std::to_string(block.number) +
         (build.from_original_record
              ? " as first found (" + std::string(kOriginalFile) + ")"
              : " as " + std::string(kDataFile) + " holds it");
}

// What formatting `bytes`, the whole of a block, gives: the check's `image`
// when its characters are the block's (the usual case), else `*formatted`
// set to them. Null when a byte would not keep its place on the way (0x1A,
// or an LF with no CR before it), so that the slots cannot be found by their
// lengths.
const FormattedImage* format_bytes(const Block& block, const std::string& bytes,
                                   const CheckedImage& image, FormattedImage* formatted) {
  if (bytes.find('\x1a') != std::string::npos) return nullptr;
  for (std::size_t i = bytes.find('\n'); i != std::string::npos;
       i = bytes.find('\n', i + 1)) {
    if (i == 0 || bytes[i - 1] != '\r') return nullptr;
  }
  std::string chars;
  if (!block_characters(block, bytes, "", &chars).ok()) return nullptr;
  if (image.there && chars == image.chars) return &image.formatted;
  *formatted = format_image(chars);
  return formatted;
}

// Sets `build->bytes` to `found`, the block as first found (`image` the
// extracted image as the check formatted it), with the slot of
// every pair that has a replacement taken from `rebuilt`, the image as
// unformat rebuilds it; when `rebuilt` is null, the check held every text to
// its slot, and each replacement goes into its slot followed by zero bytes, as
// unformat writes it. The checked counts must lie on the slots of `found`;
// where they do not, nothing can be kept in place, and that is a problem.
void keep_untranslated_slots(const Block& block, std::string found,
                             const CheckedImage& image, const PairFileLines& pairs,
                             const Lines& count_lines, const std::string* rebuilt,
                             BlockBuild* build) {
  const std::string why =
      ": the pair and count files were made from another image of the block, so "
      "untranslated texts cannot be kept as they are";
  FormattedImage found_formatted;
  const FormattedImage* found_image = format_bytes(block, found, image, &found_formatted);
  if (found_image == nullptr) {
    build->problems.push_back(
        problem("", 0,
                found_name(block, *build) +
                    " holds a 0x1A byte or an LF without a CR before it, so its "
                    "slots cannot be found by their lengths"));
    return;
  }
  const PairFileLines& found_lines = found_image->pair_file;
  const std::vector<std::int64_t>& found_counts = found_image->slot_lengths;
  if (found_counts.size() != count_lines.size() ||
      found_lines.pairs() != static_cast<long>(found_counts.size())) {
    build->problems.push_back(problem(
        block.count_file, 0,
        std::to_string(count_lines.size()) + " slots, but " + found_name(block, *build) +
            " has " + std::to_string(found_counts.size()) + why));
    return;
  }
  std::vector<std::int64_t> counts;
  for (std::size_t i = 0; i < count_lines.size(); ++i) {
    counts.push_back(parse_count(count_lines[i]));
    if (counts[i] != found_counts[i]) {
      const long line = static_cast<long>(i + 1);
      build->problems.push_back(
          problem(block.count_file, line,
                  "a slot of " + std::to_string(counts[i]) + " bytes, but " +
                      found_name(block, *build) + " has one of " +
                      std::to_string(found_counts[i]) + " there" + why,
                  line));
      return;
    }
  }
  std::string bytes = std::move(found);
  std::size_t at = 0;
  for (long k = 0; k < pairs.pairs(); ++k) {
    std::size_t slot = static_cast<std::size_t>(counts[static_cast<std::size_t>(k)]);
    if (at + slot > bytes.size() || (rebuilt != nullptr && at + slot > rebuilt->size())) {
      build->problems.push_back(
          problem(block.count_file, 0,
                  "the slots run past the end of block " + std::to_string(block.number)));
      return;
    }
    const std::string_view replacement = pairs.replacement(k);
    if (!replacement.empty() && rebuilt != nullptr) {
      bytes.replace(at, slot, *rebuilt, at, slot);
    } else if (!replacement.empty()) {
      // Shorter than its slot, as the check of its length made sure.
      bytes.replace(at, replacement.size(), replacement);
      std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(at + replacement.size()),
                  slot - replacement.size(), '\0');
    } else if (pairs.original(k) != found_lines.original(k)) {
      ++build->kept_originals;
    }
    at += slot;
  }
  build->bytes = std::move(bytes);
}

// Sets `*bytes` to the block's bytes as unformat rebuilds them from the first
// `texts` pairs of the pair file and their counts. Fails when they take more
// bytes than the block holds.
Status rebuild_image(const Block& block, const PairList& pairs, long texts,
                     std::string* bytes) {
  std::ostringstream image;
  unformat_pairs(
      pairs, image, [](const Pair&) {}, texts);
  return block_bytes(block, block.pair_file, image.str(), bytes);
}

Status build_from_pair_file(Env& env, BlocksFound& found_blocks, const Block& block,
                            const PairList& pair_list, BlockBuild* build, int code_page) {
  build->from_pair_file = true;
  CheckedImage image;
  build->report = check_with_image(env, block, pair_list, code_page, &image);
  const PairFileLines& pairs = pair_list.pair_file();
  build->texts = pairs.pairs();
  // Lines that a line added or removed above moved are no translations.
  for (long k = 0; k < build->report.pairs_in_place; ++k) {
    if (!pairs.replacement(k).empty()) ++build->translated;
  }
  if (build->report.errors() > 0) {
    build->problems.push_back(
        problem(block.pair_file, 0,
                std::to_string(build->report.errors()) +
                    (build->report.errors() == 1 ? " error" : " errors")));
    return Status();
  }
  const std::string original = record_path(env, kOriginalFile);
  const bool keep_slots = env.file_exists(original) || env.file_exists(kDataFile);
  // Only the slots with a replacement are taken from the rebuilt image; when
  // the check held every text to its slot, none moves the slots after it, and
  // each is its replacement followed by zero bytes.
  std::string rebuilt;
  const bool rebuild = !keep_slots || !build->report.lengths_checked;
  if (rebuild) {
    Status status = rebuild_image(block, pair_list, build->report.texts, &rebuilt);
    if (!status.ok()) return status;
  }
  if (!keep_slots) {
    build->bytes = std::move(rebuilt);  // nothing to keep slots from
    return Status();
  }
  build->from_original_record = env.file_exists(original);
  std::string found;
  Status status = build->from_original_record ? found_blocks.original_block(block, &found)
                                              : found_blocks.data_block(block, &found);
  if (!status.ok()) {
    build->problems.push_back(problem(status));
    return Status();
  }
  keep_untranslated_slots(block, std::move(found), image, pairs,
                          count_file_lines(pair_list.count_lines()),
                          rebuild ? &rebuilt : nullptr, build);
  return Status();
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
  if (status.is_not_found()) {
    build->problems.push_back(problem(
        "", 0,
        std::string("block ") + std::to_string(block.number) + ": no " + block.pair_file +
            " and " + block.count_file + ", and no " + block.extracted_image +
            " to write back ('bftext extract' makes it)"));
  } else if (!status.ok()) {
    build->problems.push_back(problem(status));
  }
  return Status();
}

}  // namespace

Status build_block(Env& env, BlocksFound& found, const Block& block, BlockBuild* build,
                   int code_page) {
  *build = BlockBuild();
  std::string pair_chars, count_chars;
  Status status =
      read_characters(env, block.pair_file, &pair_chars, nullptr, &build->pair_bytes);
  if (status.is_not_found()) return build_from_image(env, block, build);
  if (status.ok()) status = read_characters(env, block.count_file, &count_chars);
  if (status.is_not_found()) {
    // A pair file without its count file: translations that cannot be
    // placed, never the extracted image written back over them.
    build->problems.push_back(problem(status));
    return Status();
  }
  if (!status.ok()) return status;  // there, but not readable
  return build_from_pair_file(env, found, block,
                              PairList(std::move(pair_chars), std::move(count_chars)),
                              build, code_page);
}

bool holds_build(const std::string& now, const BlockBuild& build) {
  // An empty build would match any block, so it is ruled out first. A build of 90 bytes is
  // compared with the first 90 of `now`; a shorter `now` does not match.
  return !build.bytes.empty() && now.compare(0, build.bytes.size(), build.bytes) == 0;
}

}  // namespace bftext
