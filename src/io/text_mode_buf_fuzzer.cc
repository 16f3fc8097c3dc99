// Fuzzes the text-mode stream layer: arbitrary files are read with get, line
// reads and block reads, in any order with seeks between them, and every
// character, count, position and state flag is checked against a byte-by-byte
// model of the translation. Arbitrary characters are written and checked the
// same way.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "io/text_stream.h"
#include "testing/fuzz_expect.h"
#include "testing/mem_env.h"
#include "testing/text_mode_model.h"

namespace bftext {
namespace {

void check(bool ok, const char* what) {
  fuzz_expect(ok, "text-mode stream differs from the model", what);
}

// What a text-mode stream over `raw` must deliver, one byte at a time.
class Model {
 public:
  explicit Model(const std::string& raw) : raw_(raw) {}

  std::size_t position() const { return pos_; }
  void seek(std::size_t pos) { pos_ = pos; }

  // The next character, or false at the end of the input (the file's end or a 0x1A).
  bool get(char* c) {
    if (pos_ >= raw_.size() || raw_[pos_] == '\x1a') return false;
    if (raw_[pos_] == '\r' && pos_ + 1 < raw_.size() && raw_[pos_ + 1] == '\n') {
      *c = '\n';
      pos_ += 2;
    } else {
      *c = raw_[pos_++];
    }
    return true;
  }

  // A block read: exactly the next `n` bytes, or fewer where the file ends,
  // translated on their own, so a CR that is the last of them stays a CR.
  std::string read(std::size_t n) {
    std::size_t end = pos_ < raw_.size() ? pos_ + std::min(n, raw_.size() - pos_) : pos_;
    std::string chars;
    while (pos_ < end && raw_[pos_] != '\x1a') {
      if (raw_[pos_] == '\r' && pos_ + 1 < end && raw_[pos_ + 1] == '\n') {
        chars += '\n';
        pos_ += 2;
      } else {
        chars += raw_[pos_++];
      }
    }
    return chars;
  }

 private:
  const std::string& raw_;
  std::size_t pos_ = 0;
};

enum Op { kSeek, kRead, kGet, kGetLine, kAllLines, kTell, kOpCount };

void fuzz_reading(const std::string& raw, FuzzedDataProvider& in) {
  MemEnv env;
  env.files["f"] = raw;
  TextStream stream(env, "f", OpenMode::kReadWriteExisting);
  Model model(raw);
  bool fresh = true;  // right after opening, seeking or a block read
  for (int ops = in.ConsumeIntegralInRange(1, 24); ops > 0; --ops) {
    Op op = static_cast<Op>(in.ConsumeIntegralInRange<int>(0, kOpCount - 1));
    std::uint32_t arg = in.ConsumeIntegral<std::uint32_t>();
    // The stages read blocks only right after opening or seeking.
    if (op == kRead && !fresh) op = kGet;
    switch (op) {
      case kSeek: {
        std::size_t target = arg % (raw.size() + 3);
        stream.seekg(static_cast<std::streamoff>(target));
        check(!stream.fail(), "seek failed");
        model.seek(target);
        fresh = true;
        break;
      }
      case kRead: {
        std::size_t n = arg % (raw.size() + 100);
        std::vector<char> word(n + 1);
        stream.read(word.data(), static_cast<std::streamsize>(n));
        std::string expected = model.read(n);
        check(stream.gcount() == static_cast<std::streamsize>(expected.size()),
              "read count");
        check(std::string(word.data(), expected.size()) == expected, "read characters");
        bool short_read = expected.size() < n;
        check(stream.eof() == short_read && stream.fail() == short_read, "read state");
        check(!stream.bad(), "read broke the stream");
        break;
      }
      case kGet:
        for (std::uint32_t k = arg % 5000; k > 0; --k) {
          char c = '?';
          char expected;
          bool more = model.get(&expected);
          check(static_cast<bool>(stream.get(c)) == more, "get result");
          if (!more) {
            check(stream.eof() && stream.fail(), "get state at the end");
            break;
          }
          check(c == expected, "get character");
        }
        fresh = false;
        break;
      case kGetLine:
      case kAllLines:
        for (bool again = true; again; again = op == kAllLines) {
          std::string line = "unchanged";
          if (stream.eof()) {
            // A line read on a stream already at the end of input fails and
            // leaves the string as it was.
            check(!std::getline(stream, line) && line == "unchanged",
                  "line read at the end");
            break;
          }
          std::string expected;
          char c;
          bool took_any = false, found_end = false;
          while (model.get(&c)) {
            took_any = true;
            if (c == '\n') {
              found_end = true;
              break;
            }
            expected += c;
          }
          bool ok = static_cast<bool>(std::getline(stream, line));
          check(ok == took_any, "line read result");
          check(line == expected, "line characters");
          check(stream.eof() == !found_end, "line read end of input");
          if (!ok) break;
        }
        fresh = false;
        break;
      case kTell:
      case kOpCount:
        break;
    }
    stream.clear();
    check(stream.tellg() == static_cast<std::streamoff>(model.position()), "position");
  }
  check(stream.close().ok(), "close");
  check(env.files["f"] == raw, "reading changed the file");
}

void fuzz_writing(const std::string& chars, FuzzedDataProvider& in) {
  MemEnv env;
  TextStream stream(env, "out", OpenMode::kWriteNew);
  std::size_t done = 0;
  while (done < chars.size()) {
    std::size_t piece = std::min<std::size_t>(
        chars.size() - done, in.ConsumeIntegralInRange<std::size_t>(0, 70000));
    switch (in.ConsumeIntegralInRange(0, 2)) {
      case 0:
        stream.write(chars.data() + done, static_cast<std::streamsize>(piece));
        break;
      case 1:
        for (std::size_t k = 0; k < piece; ++k) stream.put(chars[done + k]);
        break;
      default:
        stream << chars.substr(done, piece);
        break;
    }
    if (in.ConsumeBool()) stream.flush();
    done += piece;
    if (piece == 0 && in.remaining_bytes() == 0) break;
  }
  check(static_cast<bool>(stream), "write failed");
  std::string rest = chars.substr(done);
  stream.write(rest.data(), static_cast<std::streamsize>(rest.size()));
  check(stream.close().ok(), "close after writing");
  check(env.files["out"] == as_written(chars), "written bytes");
}

}  // namespace
}  // namespace bftext

// Input: the file's bytes, then (from the end) how often they repeat, so that
// files reach past the stream's 64 KiB buffer, and the operations.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  int repeat = in.ConsumeIntegralInRange(1, 48);
  std::size_t unit_size = in.ConsumeIntegralInRange<std::size_t>(0, in.remaining_bytes());
  std::string unit = in.ConsumeBytesAsString(unit_size);
  std::string raw;
  for (int i = 0; i < repeat; ++i) raw += unit;
  bftext::fuzz_reading(raw, in);
  bftext::fuzz_writing(raw, in);
  return 0;
}
