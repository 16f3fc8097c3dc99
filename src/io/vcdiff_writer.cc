#include "io/vcdiff_writer.h"

#include <algorithm>

namespace bftext {
namespace {

// Instruction codes of the default code table (RFC 3284, 5.6) with the size
// given apart, after the code.
constexpr unsigned char kRun = 0;
constexpr unsigned char kAdd = 1;
constexpr unsigned char kCopySelf = 19;  // COPY, address mode 0 (VCD_SELF)

constexpr unsigned char kVcdSource = 0x01;  // Win_Indicator: a source segment

// Shorter runs of equal bytes inside a change go into an ADD: a COPY of
// them would take more bytes than it saves.
constexpr std::size_t kMinCopy = 8;
constexpr std::size_t kMinRun = 4;

// The integer `value` in the patch's form: base 128, most significant digit
// first, every byte but the last with its top bit set.
void put_integer(std::uint64_t value, std::string* out) {
  char digits[10];
  int n = 0;
  do {
    digits[n++] = static_cast<char>(value & 0x7F);
    value >>= 7;
  } while (value != 0);
  while (n > 1) out->push_back(static_cast<char>(digits[--n] | 0x80));
  out->push_back(digits[0]);
}

// The three sections of one window's delta as it is built.
class WindowDelta {
 public:
  explicit WindowDelta(std::uint64_t start) : start_(start) {}

  // The target bytes at `at` (absolute) are those of the source for `n` bytes.
  void copy(std::uint64_t at, std::uint64_t n) {
    flush_add();
    instructions_.push_back(static_cast<char>(kCopySelf));
    put_integer(n, &instructions_);
    put_integer(at - start_, &addresses_);  // into the source segment
  }

  // The target bytes are `bytes`, new.
  void add(const std::string& bytes) { pending_add_ += bytes; }

  // The target has `n` copies of `byte`.
  void run(char byte, std::uint64_t n) {
    flush_add();
    instructions_.push_back(static_cast<char>(kRun));
    put_integer(n, &instructions_);
    data_.push_back(byte);
  }

  // The window: source segment and delta encoding, for `length` target bytes.
  std::string finish(std::uint64_t length) {
    flush_add();
    std::string delta;
    put_integer(length, &delta);
    delta.push_back('\0');  // Delta_Indicator: no section is compressed
    put_integer(data_.size(), &delta);
    put_integer(instructions_.size(), &delta);
    put_integer(addresses_.size(), &delta);
    delta += data_ + instructions_ + addresses_;
    std::string window(1, static_cast<char>(kVcdSource));
    put_integer(length, &window);  // the source segment: the same range
    put_integer(start_, &window);
    put_integer(delta.size(), &window);
    return window + delta;
  }

 private:
  void flush_add() {
    if (pending_add_.empty()) return;
    instructions_.push_back(static_cast<char>(kAdd));
    put_integer(pending_add_.size(), &instructions_);
    data_ += pending_add_;
    pending_add_.clear();
  }

  std::uint64_t start_;
  std::string data_, instructions_, addresses_, pending_add_;
};

// Adds to `delta` the bytes of `change` from `from` to `to` (absolute): COPY
// where long runs stay as in the source, RUN where a byte repeats, else ADD.
void encode_change(const ChangedRange& change, std::uint64_t from, std::uint64_t to,
                   WindowDelta* delta) {
  std::size_t at = static_cast<std::size_t>(from - change.offset);
  const std::size_t end = static_cast<std::size_t>(to - change.offset);
  while (at < end) {
    std::size_t same = at;
    while (same < end && change.source[same] == change.target[same]) ++same;
    if (same - at >= kMinCopy) {
      delta->copy(change.offset + at, same - at);
      at = same;
      continue;
    }
    std::size_t repeat = at;
    while (repeat < end && change.target[repeat] == change.target[at]) ++repeat;
    if (repeat - at >= kMinRun) {
      delta->run(change.target[at], repeat - at);
      at = repeat;
      continue;
    }
    // One byte new; the next turn looks again for a copy or a run.
    delta->add(change.target.substr(at, 1));
    ++at;
  }
}

}  // namespace

std::string encode_vcdiff(std::uint64_t size, const std::vector<ChangedRange>& changes) {
  std::string patch = "\xD6\xC3\xC4";
  patch.push_back('\0');  // version 0
  patch.push_back('\0');  // Hdr_Indicator: no secondary compressor, no code table
  std::size_t next_change = 0;
  for (std::uint64_t start = 0; start < size; start += kVcdiffWindowSize) {
    const std::uint64_t end = std::min(size, start + kVcdiffWindowSize);
    WindowDelta delta(start);
    std::uint64_t at = start;
    while (at < end) {
      while (next_change < changes.size() &&
             changes[next_change].offset + changes[next_change].target.size() <= at) {
        ++next_change;
      }
      const ChangedRange* change =
          next_change < changes.size() ? &changes[next_change] : nullptr;
      const std::uint64_t change_start =
          change != nullptr ? std::max(change->offset, at) : end;
      if (change_start >= end) {
        delta.copy(at, end - at);
        break;
      }
      if (change_start > at) delta.copy(at, change_start - at);
      const std::uint64_t change_end =
          std::min(end, change->offset + change->target.size());
      encode_change(*change, change_start, change_end, &delta);
      at = change_end;
    }
    patch += delta.finish(end - start);
  }
  return patch;
}

}  // namespace bftext
