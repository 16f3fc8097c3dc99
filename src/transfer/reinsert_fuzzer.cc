// Fuzzes the checks of the reinsertion stage: for arbitrary rebuilt images and
// data files, the stage either refuses and writes nothing, or writes every
// character of each image exactly, inside its block, and nowhere else.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/block_table.h"
#include "testing/fuzz_expect.h"
#include "testing/mem_env.h"
#include "testing/positioned_file.h"
#include "testing/text_mode_model.h"
#include "transfer/reinsert.h"

namespace bftext {
namespace {

void check(bool ok, const char* what) { fuzz_expect(ok, "reinsertion", what); }

// Kept in the order made, so that replaying the list lets a later write win over an earlier one at
// the same place.
struct Write {
  std::uint64_t offset;
  std::string bytes;
};

// A data file that keeps no bytes: it has a size and records every write, so
// that each run need not copy 25 MB.
class RecordingFile : public PositionedFile {
 public:
  RecordingFile(std::uint64_t size, std::vector<Write>* writes)
      : PositionedFile(size), writes_(writes) {}

  // Delivers NUL bytes up to the size: at position 90 of 100, a request for 64 gets 10. At or past
  // the end it gets 0, which also keeps the unsigned subtraction from wrapping.
  Status read(char* buffer, std::size_t n, std::size_t* got) override {
    *got = position_ < size_
               ? static_cast<std::size_t>(std::min<std::uint64_t>(n, size_ - position_))
               : 0;
    std::fill(buffer, buffer + *got, '\0');
    position_ += *got;
    return Status();
  }
  Status write(const char* buffer, std::size_t n) override {
    writes_->push_back({position_, std::string(buffer, n)});
    position_ += n;
    // A write past the end makes the file longer, as on a real file system.
    size_ = std::max(size_, position_);
    return Status();
  }

 private:
  // Not owned: it points at the list in FuzzEnv, which has to outlive the file.
  std::vector<Write>* writes_;
};

// Drawn below as a number from 0 to 3, so a new value also needs a higher bound there.
enum class DataFile { kPresent, kMissing, kReadOnly, kShort };

class FuzzEnv : public MemEnv {
 public:
  DataFile data_file = DataFile::kPresent;
  std::uint64_t data_size = kMinDataFileSize;
  std::vector<Write> writes;

  Status open_file(const std::string& path, OpenMode mode,
                   std::unique_ptr<File>* file) override {
    if (path != kDataFile) return MemEnv::open_file(path, mode, file);
    file->reset();
    if (data_file == DataFile::kMissing) return Status::error(path + ": missing");
    // A read-only data file can be read; writing it is refused.
    if (data_file == DataFile::kReadOnly && mode != OpenMode::kReadExisting) {
      return Status::error(path + ": read-only");
    }
    // Modes other than the two for existing files are refused, so a stage that recreated the data
    // file would fail here.
    if (mode != OpenMode::kReadWriteExisting && mode != OpenMode::kReadExisting)
      return Status::error(path + ": would be truncated");
    // Each opening starts again at position 0 and `data_size`, but all of them add to the same
    // list of writes.
    file->reset(new RecordingFile(data_size, &writes));
    return Status();
  }
};

// An image of some length: one filler byte, overlaid with runs of fuzzed bytes,
// many of them near the places where the counts end.
std::string make_image(const Block& block, FuzzedDataProvider& in) {
  std::size_t length = in.ConsumeIntegralInRange<std::size_t>(0, block.read_count + 64);
  // Half the choices put the length between 260 bytes short of the block and exactly full, where
  // the limits lie. The draw above also allows up to 64 bytes too many.
  if (in.ConsumeBool())
    length = block.read_count - in.ConsumeIntegralInRange<std::size_t>(0, 260);
  std::string image(length, static_cast<char>(in.ConsumeIntegral<std::uint8_t>()));
  for (int patches = in.ConsumeIntegralInRange(0, 24); patches > 0 && length > 0;
       --patches) {
    std::size_t anchors[] = {0, static_cast<std::size_t>(block.write_count),
                             static_cast<std::size_t>(block.read_count)};
    std::size_t anchor = anchors[in.ConsumeIntegralInRange(0, 2)];
    std::size_t at = in.ConsumeIntegralInRange<std::size_t>(0, length - 1);
    // Starts up to 300 bytes before the chosen count, held inside the image: with anchor 900 and a
    // step back of 300 the run starts at 600, and in an image of 500 bytes at 499. Anchor 0 keeps
    // the random place drawn above.
    if (anchor > 0)
      at = std::min(
          length - 1,
          anchor - std::min(anchor, in.ConsumeIntegralInRange<std::size_t>(0, 300)));
    std::string run =
        in.ConsumeBytesAsString(in.ConsumeIntegralInRange<std::size_t>(1, 8));
    // Up to 300 repeats of 8 bytes can carry a run across a count. An empty run, which comes when
    // the input is used up, ends the loop at once.
    for (int repeat = in.ConsumeIntegralInRange(1, 300); repeat > 0 && !run.empty();
         --repeat) {
      for (char c : run) {
        if (at >= length) break;
        image[at++] = c;
      }
    }
  }
  return image;
}

}  // namespace
}  // namespace bftext

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace bftext;
  // Choices are drawn in a fixed order, so adding or moving a draw changes what a stored input
  // means.
  FuzzedDataProvider in(data, size);
  FuzzEnv env;
  env.data_file = static_cast<DataFile>(in.ConsumeIntegralInRange(0, 3));
  if (env.data_file == DataFile::kShort) {
    // Taking at least 1 and at most the minimum gives sizes from 0 to one below the minimum, with
    // no wrap below zero.
    env.data_size =
        kMinDataFileSize - in.ConsumeIntegralInRange<std::uint64_t>(1, kMinDataFileSize);
  } else {
    env.data_size =
        kMinDataFileSize + in.ConsumeIntegralInRange<std::uint64_t>(0, 1 << 20);
  }

  bool acceptable = env.data_file == DataFile::kPresent;
  std::string expected[2];
  for (const Block& block : kBlocks) {
    // A used-up input yields false, so the second condition makes it stand for a present image and
    // not a missing one.
    if (!in.ConsumeBool() && in.remaining_bytes() > 0) {
      acceptable = false;  // the image is missing
      continue;
    }
    std::string image = make_image(block, in);
    env.files[block.rebuilt_image] = image;
    if (image.size() > static_cast<std::size_t>(block.read_count)) {
      acceptable = false;  // longer than its block
      continue;
    }
    std::string chars = as_read(image);
    if (chars.size() < static_cast<std::size_t>(block.write_count)) {
      acceptable = false;
      continue;
    }
    // Reading folds CR LF to LF and writing expands it again, so "a\r\nb\n" has 5 bytes in the
    // image, 4 characters as read and 6 bytes in the block. An image that fits its block can thus
    // still be too long.
    expected[block.number - 1] = as_written(chars);
    if (expected[block.number - 1].size() > static_cast<std::size_t>(block.read_count))
      acceptable = false;  // lone LFs take it past the block
  }
  // The data file is not in this map, since FuzzEnv handles it apart. Walking the earlier copy
  // leaves out files that the stage adds.
  std::map<std::string, std::string> images_before = env.files;

  Status status = reinsert_blocks(env);
  for (const auto& image : images_before) {
    check(env.files[image.first] == image.second, "an image changed");
  }
  if (!acceptable) {
    check(!status.ok(), "a bad image or data file was accepted");
    check(env.writes.empty(), "the data file was written after a refusal");
    return 0;
  }
  check(status.ok(), "good images were refused");

  // Every write lies inside a block; together they cover exactly the block's
  // translated characters, from its start offset on.
  for (const Block& block : kBlocks) {
    const std::string& want = expected[block.number - 1];
    check(want.size() <= static_cast<std::size_t>(block.read_count),
          "model ran past the block");
    std::string got(want.size(), '\0');
    std::vector<bool> written(static_cast<std::size_t>(block.read_count), false);
    for (const Write& write : env.writes) {
      std::uint64_t write_end = write.offset + write.bytes.size();
      // A write belongs to the block it starts in, so one that starts inside and ends outside is
      // caught by the next check.
      bool in_this = write.offset >= static_cast<std::uint64_t>(block.begin) &&
                     write.offset < static_cast<std::uint64_t>(block.end);
      if (!in_this) continue;
      check(write_end <= static_cast<std::uint64_t>(block.end),
            "a write ran past a block's end");
      std::size_t at = static_cast<std::size_t>(write.offset - block.begin);
      for (std::size_t k = 0; k < write.bytes.size(); ++k) {
        check(at + k < want.size(), "a write went past the block's characters");
        got[at + k] = write.bytes[k];
        // Tracked apart from the bytes because `got` starts as NULs: a wanted NUL that was not
        // written would otherwise pass as equal.
        written[at + k] = true;
      }
    }
    for (std::size_t k = 0; k < want.size(); ++k)
      check(written[k], "a byte of the block was not written");
    check(got == want, "the block's bytes differ");
  }
  // The loop above skips writes that start outside its block, so this one catches those that
  // belong to neither.
  for (const Write& write : env.writes) {
    bool inside = false;
    for (const Block& block : kBlocks) {
      inside |=
          write.offset >= static_cast<std::uint64_t>(block.begin) &&
          write.offset + write.bytes.size() <= static_cast<std::uint64_t>(block.end);
    }
    check(inside, "a write outside both blocks");
  }
  return 0;
}
