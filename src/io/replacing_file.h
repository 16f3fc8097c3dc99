// An output file that is never seen half-written: its text is written to a
// temporary file of this run's own beside it, which replaces it only once it
// is complete and durable.
#ifndef BFTEXT_IO_REPLACING_FILE_H_
#define BFTEXT_IO_REPLACING_FILE_H_

#include <initializer_list>
#include <string>

#include "io/env.h"
#include "io/status.h"
#include "io/text_stream.h"

namespace bftext {

// A name beside `path` that no file has now, for a temporary file of this run:
// "`path`.bftext-new-PID-N".
std::string temporary_name(Env& env, const std::string& path);

// True for a name that temporary_name() gives (or gave in earlier versions).
bool is_temporary_name(const std::string& name);

// Removes every temporary file that a killed run left in the working folder.
// Safe only while the folder lock is held. Fails when one cannot be removed.
Status remove_stale_temporaries(Env& env);

// Replaces `path` by `bytes`, as ReplacingFile does. On failure returns it and
// leaves `path` as it was.
Status replace_file_bytes(Env& env, const std::string& path, const std::string& bytes);

// The folder that holds `path`: "." for a bare name.
std::string folder_of(const std::string& path);

class ReplacingFile {
 public:
  // Creates a temporary file (temporary_name()) as a text-mode stream, never
  // through an existing file or symbolic link.
  ReplacingFile(Env& env, const std::string& path);
  // Removes the temporary file unless commit() put it in place.
  ~ReplacingFile();

  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // Where the file's text goes.
  TextStream& stream() { return stream_; }

  // Closes the stream, making the text durable; returns any fault met while
  // writing. Lets a caller see that several files are complete before it puts
  // any of them in place.
  Status finish();

  // Finishes the file, renames the temporary file over `path` (a symbolic
  // link there is replaced, not followed) and syncs the folder. On any fault
  // met while writing or renaming, returns it; `path` is left as it was.
  Status commit();

  // Commits each of `files` in turn as commit() does, but syncs their folders
  // once, after the last rename, rather than once per file. Stops at the first
  // fault and returns it, with the files renamed before it synced.
  static Status commit_all(std::initializer_list<ReplacingFile*> files);

 private:
  // Finishes the file and renames it over `path`, without syncing the folder.
  Status rename_into_place();

  Env& env_;
  std::string path_;
  std::string temporary_path_;
  TextStream stream_;
  bool created_;
  Status finished_;
  bool closed_ = false;
  bool committed_ = false;
};

}  // namespace bftext

#endif  // BFTEXT_IO_REPLACING_FILE_H_
