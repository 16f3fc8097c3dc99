// A stream buffer that gives a file of bytes the text-mode view that every
// stage counts on:
//   reading: CR LF becomes LF, any other CR stays CR, 0x1A ends the input;
//   writing: LF becomes CR LF, every other character is one unchanged byte;
//   positions are raw byte offsets, one for reading and writing.
// A bulk read (sgetn, so istream::read) is one request of n raw bytes: it
// delivers fewer than n characters when CR LF pairs or a 0x1A byte shorten
// it, and never reads on to make up the difference.
#ifndef BFTEXT_IO_TEXT_MODE_BUF_H_
#define BFTEXT_IO_TEXT_MODE_BUF_H_

#include <cstdint>
#include <memory>
#include <streambuf>
#include <string>

#include "platform/env.h"

namespace bftext {

// The characters that a text-mode read of all of `bytes` delivers, as
// TextModeBuf reads them; sets `*hit_end_marker` (when not null) when a 0x1A
// byte ended them.
std::string text_mode_characters(const std::string& bytes,
                                 bool* hit_end_marker = nullptr);

// The bytes that a text-mode write of `chars` puts in a file, as TextModeBuf
// writes them: each LF as CR LF.
std::string text_mode_bytes(const std::string& chars);

class TextModeBuf : public std::streambuf {
 public:
  // Takes over `file`, positioned at byte 0. A null file gives a buffer on
  // which every read delivers nothing and every write fails.
  explicit TextModeBuf(std::unique_ptr<File> file);
  ~TextModeBuf() override;

  TextModeBuf(const TextModeBuf&) = delete;
  TextModeBuf& operator=(const TextModeBuf&) = delete;

  bool is_open() const { return file_ != nullptr; }

  // Writes out pending characters and closes the file. Returns the first I/O
  // fault of the buffer's life, or of the close; ok otherwise.
  Status close();

  // Drops pending characters and closes the file without making its bytes
  // durable, for a file about to be removed.
  void abandon();

  // The first I/O fault met so far (a failed read, write or seek); ok if none.
  const Status& error() const { return error_; }

  // True when reading stopped at a 0x1A byte since the last seek.
  bool hit_end_marker() const { return hit_end_marker_; }

 protected:
  int_type underflow() override;
  std::streamsize xsgetn(char_type* s, std::streamsize n) override;
  int_type overflow(int_type c) override;
  int sync() override;
  pos_type seekoff(off_type off, std::ios_base::seekdir dir,
                   std::ios_base::openmode which) override;
  pos_type seekpos(pos_type pos, std::ios_base::openmode which) override;

 private:
  enum class Mode { kIdle, kReading, kWriting };

  bool enter_reading();
  bool enter_writing();
  bool flush_put_area();
  std::uint64_t position();
  bool read_raw(char* buffer, std::size_t n, std::size_t* got);
  void record(const Status& status);

  std::unique_ptr<File> file_;
  Mode mode_ = Mode::kIdle;
  std::uint64_t file_pos_ = 0;  // where the file's own position is

  // Reading: the raw bytes behind the get area start at raw_start_, and
  // raw_len_ of them were translated into it. A CR that ended a chunk waits in
  // pending_cr_ until the next byte tells whether it begins a CR LF pair.
  // Buffers are made on first use and not cleared: a bulk read needs none.
  std::unique_ptr<char[]> raw_;
  std::unique_ptr<char[]> chars_;
  std::uint64_t raw_start_ = 0;
  std::size_t raw_len_ = 0;
  bool pending_cr_ = false;
  bool hit_end_marker_ = false;

  // Writing: characters gather in the put area and are translated on flush.
  std::unique_ptr<char[]> out_chars_;
  std::unique_ptr<char[]> out_raw_;

  Status error_;
};

}  // namespace bftext

#endif  // BFTEXT_IO_TEXT_MODE_BUF_H_
