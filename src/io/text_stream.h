// A file opened by name as a text-mode stream: an ordinary std::iostream whose
// buffer is a TextModeBuf, so stages use get, getline, read, write, << and
// seekp on it as on any stream.
#ifndef BFTEXT_IO_TEXT_STREAM_H_
#define BFTEXT_IO_TEXT_STREAM_H_

#include <iostream>
#include <memory>
#include <string>

#include "io/text_mode_buf.h"
#include "platform/env.h"

namespace bftext {

class TextStream : public std::iostream {
 public:
  // Opens `path` in `mode`, an input as open_input() does. When the open fails the stream
  // starts failed: reads deliver nothing, writes and seeks do nothing, and status() says
  // why.
  TextStream(Env& env, const std::string& path, OpenMode mode);

  // Takes over `file`, opened already; a null `file` gives a stream that
  // starts failed with `open_status`.
  TextStream(std::unique_ptr<File> file, const Status& open_status);

  bool is_open() const { return buf_.is_open(); }

  // Writes out pending characters and closes the file. Returns the first
  // fault of the stream's life (failed open, read, write or close) and sets
  // failbit with it; ok otherwise.
  Status close();

  // Drops pending characters and closes the file without making it durable,
  // for a file about to be removed.
  void abandon() { buf_.abandon(); }

  // The first fault met so far; ok if none.
  Status status() const { return open_status_.ok() ? buf_.error() : open_status_; }

  // True when reading stopped at a 0x1A byte.
  bool hit_end_marker() const { return buf_.hit_end_marker(); }

 private:
  static std::unique_ptr<File> open(Env& env, const std::string& path, OpenMode mode,
                                    Status* status);

  Status open_status_;
  TextModeBuf buf_;
};

}  // namespace bftext

#endif  // BFTEXT_IO_TEXT_STREAM_H_
