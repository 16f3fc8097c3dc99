/*
 * Presents a file as a standard stream over buf_, keeping the result of the open so that a failed
 * one shows as failbit and is what close() returns.
 */
#include "io/text_stream.h"

#include "io/input_file.h"

namespace bftext {

std::unique_ptr<File> TextStream::open(Env& env, const std::string& path, OpenMode mode,
                                       Status* status) {
  std::unique_ptr<File> file;
  *status = mode == OpenMode::kReadExisting ? open_input(env, path, &file)
                                            : env.open_file(path, mode, &file);
  return file;
}

// open_status_ is declared before buf_, so it is already constructed when open() fills it during
// buf_'s initialisation.
TextStream::TextStream(Env& env, const std::string& path, OpenMode mode)
    : std::iostream(nullptr), buf_(open(env, path, mode, &open_status_)) {
  // Attaching the buffer clears the stream's error state, so failbit must be set after this.
  rdbuf(&buf_);
  if (!open_status_.ok()) setstate(std::ios_base::failbit);
}

TextStream::TextStream(std::unique_ptr<File> file, const Status& open_status)
    : std::iostream(nullptr), open_status_(open_status), buf_(std::move(file)) {
  rdbuf(&buf_);
  if (!open_status_.ok()) setstate(std::ios_base::failbit);
}

Status TextStream::close() {
  Status status = open_status_.ok() ? buf_.close() : open_status_;
  if (!status.ok()) setstate(std::ios_base::failbit);
  return status;
}

}  // namespace bftext
