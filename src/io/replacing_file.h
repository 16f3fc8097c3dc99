// An output file that is never seen half-written: its text is written to a
// temporary file beside it, which replaces it only once it is complete.
#ifndef BFTEXT_IO_REPLACING_FILE_H_
#define BFTEXT_IO_REPLACING_FILE_H_

#include <string>

#include "io/env.h"
#include "io/status.h"
#include "io/text_stream.h"

namespace bftext {

class ReplacingFile {
 public:
  // Creates the temporary file "`path`.bftext-new" as a text-mode stream.
  ReplacingFile(Env& env, const std::string& path);
  // Removes the temporary file unless commit() put it in place.
  ~ReplacingFile();

  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // Where the file's text goes.
  TextStream& stream() { return stream_; }

  // Closes the stream; returns any fault met while writing. Lets a caller see
  // that several files are complete before it puts any of them in place.
  Status finish();

  // Finishes the file and renames the temporary file over `path`. On any
  // fault met while writing or renaming, returns it; `path` is left as it was.
  Status commit();

 private:
  Env& env_;
  std::string path_;
  std::string temporary_path_;
  TextStream stream_;
  Status finished_;
  bool closed_ = false;
  bool committed_ = false;
};

}  // namespace bftext

#endif  // BFTEXT_IO_REPLACING_FILE_H_
