#include "io/text_mode_buf.h"

#include <algorithm>
#include <cstring>

namespace bftext {
namespace {

// Characters a buffer holds between two requests to the file.
constexpr std::size_t kChunk = 64 * 1024;

constexpr char kEndMarker = '\x1a';

// Translates `n` raw bytes into characters at `out`, which may be `raw` itself.
// Stops before a 0x1A byte and sets `*marker`. A CR that is the last byte is
// left unconsumed when `hold_last_cr` (the next byte decides), else delivered.
// Sets `*consumed` to the raw bytes translated; returns the characters made.
// Runs between CRs are found and moved with memchr and memmove, which look at
// many bytes per step: texts hold few line breaks.
std::size_t translate_read(const char* raw, std::size_t n, char* out, bool hold_last_cr,
                           std::size_t* consumed, bool* marker) {
  const void* end_marker = std::memchr(raw, kEndMarker, n);
  std::size_t limit =
      end_marker ? static_cast<std::size_t>(static_cast<const char*>(end_marker) - raw)
                 : n;
  *marker = end_marker != nullptr;
  std::size_t i = 0;
  std::size_t o = 0;
  while (i < limit) {
    const void* cr = std::memchr(raw + i, '\r', limit - i);
    std::size_t run_end =
        cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - raw) : limit;
    if (out + o != raw + i) std::memmove(out + o, raw + i, run_end - i);
    o += run_end - i;
    i = run_end;
    if (i == limit) break;
    // raw[i] is a CR.
    if (i + 1 < n && raw[i + 1] == '\n') {
      out[o++] = '\n';
      i += 2;
      continue;
    }
    if (i + 1 == n && hold_last_cr) break;
    out[o++] = '\r';
    ++i;
  }
  *consumed = i;
  return o;
}

// The raw bytes of `raw` behind its first `chars` characters.
std::size_t raw_length_of(const char* raw, std::size_t n, std::size_t chars) {
  std::size_t i = 0;
  for (std::size_t o = 0; o < chars; ++o) {
    i += (raw[i] == '\r' && i + 1 < n && raw[i + 1] == '\n') ? 2 : 1;
  }
  return i;
}

// Translates characters into raw bytes at `out` (room for 2 * n); returns their number.
std::size_t translate_write(const char* chars, std::size_t n, char* out) {
  std::size_t i = 0;
  std::size_t o = 0;
  while (i < n) {
    const void* lf = std::memchr(chars + i, '\n', n - i);
    std::size_t run_end =
        lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - chars) : n;
    std::memcpy(out + o, chars + i, run_end - i);
    o += run_end - i;
    i = run_end;
    if (i == n) break;
    out[o++] = '\r';
    out[o++] = '\n';
    ++i;
  }
  return o;
}

}  // namespace

std::string text_mode_bytes(const std::string& chars) {
  std::string bytes(2 * chars.size(), '\0');
  bytes.resize(translate_write(chars.data(), chars.size(), &bytes[0]));
  return bytes;
}

std::string text_mode_characters(const std::string& bytes, bool* hit_end_marker) {
  // Translated in place: no character lies past the bytes it comes from, and
  // a text without CR LF pairs is not moved at all.
  std::string chars = bytes;
  std::size_t consumed = 0;
  bool marker = false;
  chars.resize(
      translate_read(&chars[0], chars.size(), &chars[0], false, &consumed, &marker));
  if (hit_end_marker != nullptr) *hit_end_marker = marker;
  return chars;
}

TextModeBuf::TextModeBuf(std::unique_ptr<File> file) : file_(std::move(file)) {}

TextModeBuf::~TextModeBuf() {
  // Whoever needs to know how the file ended calls close() first; a buffer
  // that is merely dropped has no one to tell.
  if (file_) static_cast<void>(close());
}

Status TextModeBuf::close() {
  if (file_) {
    if (mode_ == Mode::kWriting) flush_put_area();
    record(file_->close());
    file_.reset();
  }
  setg(nullptr, nullptr, nullptr);
  setp(nullptr, nullptr);
  mode_ = Mode::kIdle;
  return error_;
}

void TextModeBuf::abandon() {
  file_.reset();  // a File destroyed without close() is closed quietly, unsynced
  setg(nullptr, nullptr, nullptr);
  setp(nullptr, nullptr);
  mode_ = Mode::kIdle;
}

void TextModeBuf::record(const Status& status) {
  if (error_.ok() && !status.ok()) error_ = status;
}

bool TextModeBuf::read_raw(char* buffer, std::size_t n, std::size_t* got) {
  Status status = file_->read(buffer, n, got);
  if (!status.ok()) {
    record(status);
    *got = 0;
    return false;
  }
  file_pos_ += *got;
  return true;
}

std::uint64_t TextModeBuf::position() {
  switch (mode_) {
    case Mode::kWriting:
      return file_pos_ + static_cast<std::uint64_t>(pptr() - pbase()) +
             static_cast<std::uint64_t>(std::count(pbase(), pptr(), '\n'));
    case Mode::kReading:
      if (gptr() < egptr()) {
        return raw_start_ + raw_length_of(raw_.get(), raw_len_,
                                          static_cast<std::size_t>(gptr() - eback()));
      }
      return raw_start_ + raw_len_;
    case Mode::kIdle:
      break;
  }
  return file_pos_;
}

bool TextModeBuf::enter_reading() {
  if (!file_) return false;
  if (mode_ == Mode::kReading) return true;
  if (mode_ == Mode::kWriting) {
    bool flushed = flush_put_area();
    setp(nullptr, nullptr);
    mode_ = Mode::kIdle;
    if (!flushed) return false;
  }
  mode_ = Mode::kReading;
  raw_start_ = file_pos_;
  raw_len_ = 0;
  pending_cr_ = false;
  setg(nullptr, nullptr, nullptr);
  return true;
}

bool TextModeBuf::enter_writing() {
  if (!file_) return false;
  if (mode_ == Mode::kWriting) return true;
  if (mode_ == Mode::kReading) {
    // Characters read ahead but not delivered are given back to the file.
    std::uint64_t next = position();
    setg(nullptr, nullptr, nullptr);
    pending_cr_ = false;
    mode_ = Mode::kIdle;
    if (next != file_pos_) {
      Status status = file_->seek(next);
      if (!status.ok()) {
        record(status);
        return false;
      }
      file_pos_ = next;
    }
  }
  mode_ = Mode::kWriting;
  if (!out_chars_) {
    out_chars_.reset(new char[kChunk]);
    out_raw_.reset(new char[2 * kChunk]);
  }
  setp(out_chars_.get(), out_chars_.get() + kChunk);
  return true;
}

bool TextModeBuf::flush_put_area() {
  std::size_t n = static_cast<std::size_t>(pptr() - pbase());
  if (n == 0) return true;
  std::size_t raw = translate_write(pbase(), n, out_raw_.get());
  setp(out_chars_.get(), out_chars_.get() + kChunk);
  Status status = file_->write(out_raw_.get(), raw);
  if (!status.ok()) {
    record(status);
    return false;
  }
  file_pos_ += raw;
  return true;
}

TextModeBuf::int_type TextModeBuf::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  if (!enter_reading() || hit_end_marker_) return traits_type::eof();

  if (!raw_) {
    raw_.reset(new char[kChunk]);
    chars_.reset(new char[kChunk]);
  }
  // The new area begins where the last one ended; a held CR is its first byte.
  raw_start_ += raw_len_;
  raw_len_ = 0;
  std::size_t have = 0;
  if (pending_cr_) {
    raw_[0] = '\r';
    have = 1;
    pending_cr_ = false;
  }
  for (;;) {
    std::size_t got = 0;
    read_raw(raw_.get() + have, kChunk - have, &got);
    have += got;
    bool at_end = got == 0;
    std::size_t consumed = 0;
    bool marker = false;
    std::size_t made =
        translate_read(raw_.get(), have, chars_.get(), !at_end, &consumed, &marker);
    if (made > 0 || marker || at_end) {
      hit_end_marker_ = marker;
      raw_len_ = consumed;
      pending_cr_ = !marker && consumed < have;
      setg(chars_.get(), chars_.get(), chars_.get() + made);
      return made > 0 ? traits_type::to_int_type(chars_[0]) : traits_type::eof();
    }
    // Only a CR so far, and the file goes on: the next byte decides.
  }
}

std::streamsize TextModeBuf::xsgetn(char_type* s, std::streamsize n) {
  if (n <= 0) return 0;
  std::streamsize taken = std::min<std::streamsize>(n, egptr() - gptr());
  if (taken > 0) {
    std::memcpy(s, gptr(), static_cast<std::size_t>(taken));
    setg(eback(), gptr() + taken, egptr());
  }
  if (taken == n || !enter_reading() || hit_end_marker_) return taken;

  // One request for the remaining bytes, right after the used-up area; they are
  // translated in place, since translation only ever shortens.
  raw_start_ += raw_len_;
  raw_len_ = 0;
  char* out = s + taken;
  std::size_t want = static_cast<std::size_t>(n - taken);
  std::size_t have = 0;
  if (pending_cr_) {
    out[0] = '\r';
    have = 1;
    pending_cr_ = false;
  }
  while (have < want) {
    std::size_t got = 0;
    if (!read_raw(out + have, want - have, &got) || got == 0) break;
    have += got;
  }
  std::size_t consumed = 0;
  bool marker = false;
  std::size_t made = translate_read(out, have, out, false, &consumed, &marker);
  hit_end_marker_ = marker;
  raw_len_ = consumed;
  setg(nullptr, nullptr, nullptr);
  return taken + static_cast<std::streamsize>(made);
}

TextModeBuf::int_type TextModeBuf::overflow(int_type c) {
  if (!enter_writing()) return traits_type::eof();
  if (pptr() == epptr() || traits_type::eq_int_type(c, traits_type::eof())) {
    if (!flush_put_area()) return traits_type::eof();
  }
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  *pptr() = traits_type::to_char_type(c);
  pbump(1);
  return c;
}

int TextModeBuf::sync() {
  if (mode_ == Mode::kWriting && !flush_put_area()) return -1;
  return 0;
}

TextModeBuf::pos_type TextModeBuf::seekoff(off_type off, std::ios_base::seekdir dir,
                                           std::ios_base::openmode) {
  const pos_type refused(off_type(-1));
  if (!file_) return refused;
  if (mode_ == Mode::kWriting && !flush_put_area()) return refused;
  std::int64_t base = 0;
  if (dir == std::ios_base::cur) {
    base = static_cast<std::int64_t>(position());
    if (off == 0) return pos_type(base);
  } else if (dir == std::ios_base::end) {
    std::uint64_t size = 0;
    Status sized = file_->size(&size);
    if (!sized.ok()) {
      record(sized);
      return refused;
    }
    base = static_cast<std::int64_t>(size);
  }
  std::int64_t target = base + off;
  if (target < 0) return refused;

  setg(nullptr, nullptr, nullptr);
  setp(nullptr, nullptr);
  mode_ = Mode::kIdle;
  pending_cr_ = false;
  hit_end_marker_ = false;
  raw_len_ = 0;
  Status status = file_->seek(static_cast<std::uint64_t>(target));
  if (!status.ok()) {
    record(status);
    return refused;
  }
  file_pos_ = static_cast<std::uint64_t>(target);
  raw_start_ = file_pos_;
  return pos_type(target);
}

TextModeBuf::pos_type TextModeBuf::seekpos(pos_type pos, std::ios_base::openmode which) {
  return seekoff(off_type(pos), std::ios_base::beg, which);
}

}  // namespace bftext
