// An output file that is never seen half-written: its text is written to a
// temporary file of this run's own beside it, which replaces it only once it
// is complete and durable.
#ifndef BFTEXT_IO_REPLACING_FILE_H_
#define BFTEXT_IO_REPLACING_FILE_H_

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "io/text_stream.h"
#include "platform/env.h"
#include "platform/status.h"

namespace bftext {

// A name beside `path` that no file has now, for a temporary file of this run:
// "`path`.bftext-new-PID-N".
std::string temporary_name(Env& env, const std::string& path);

// Creates a temporary file for `path` under a name that temporary_name()
// gives, exclusively: never through an existing file or symbolic link. Sets
// `*temporary_path` and `*file`; fails, naming it, when it cannot be created.
Status create_temporary_file(Env& env, const std::string& path,
                             std::string* temporary_path, std::unique_ptr<File>* file);

// True for a name that temporary_name() gives (or gave in earlier versions).
bool is_temporary_name(const std::string& name);

// Removes the folder `path` that a run of bftext made under a name that
// temporary_name() gives, with what that run wrote in it: files that
// `own_file` accepts and their temporary files of the same run. Refuses,
// naming `path` and removing nothing, when it has no such name, is no folder
// of its own (a symbolic link) or holds anything else; fails on a fault.
Status remove_temporary_folder(
    Env& env, const std::string& path,
    const std::function<bool(const std::string& name)>& own_file);

// Replaces `path` by `bytes`, as ReplacingFile does. On failure returns it and
// leaves `path` as it was.
Status replace_file_bytes(Env& env, const std::string& path, const std::string& bytes);

// The folder that holds `path`: "." for a bare name.
std::string folder_of(const std::string& path);

class ReplacingFile {
 public:
  // Creates a temporary file (create_temporary_file()) as a text-mode stream.
  ReplacingFile(Env& env, const std::string& path);
  // Likewise, a temporary file that holds `bytes` exactly, with no line-end
  // translation; it has no stream().
  ReplacingFile(Env& env, const std::string& path, const std::string& bytes);
  // Likewise, a temporary file that `write` fills with exact bytes; a failure
  // of `write` is returned by finish() and commit().
  ReplacingFile(Env& env, const std::string& path,
                const std::function<Status(File& file)>& write);
  // Removes the temporary file unless commit() put it in place.
  ~ReplacingFile();

  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // Where the file's text goes.
  TextStream& stream() { return *stream_; }

  // Closes the stream (or the file of exact bytes), making the text durable;
  // returns any fault met while writing. Lets a caller see that several files are
  // complete before it puts any of them in place.
  Status finish();

  // Finishes the file, renames the temporary file over `path` (a symbolic
  // link there is replaced, not followed) and syncs the folder. On any fault
  // met while writing or renaming, returns it; `path` is left as it was.
  // When `path` is a regular file of one name that holds the same bytes
  // already, it is synced and left in place, and the temporary file removed.
  Status commit();

  // Puts `files`, all in the working folder, in place together: leaves each
  // whose name holds its bytes already in place, as commit() does; finishes
  // the others, then, for more than one of them, records the set (file_set.h)
  // before the first rename, renames each, syncs the folder once and removes
  // the record. A fault before the first rename leaves every file as it was;
  // a fault after it leaves the record, and the next run puts the rest in place.
  static Status commit_all(const std::vector<ReplacingFile*>& files);

 private:
  // When the file's bytes are written without fault and `path` holds the
  // same (a regular file of one name), syncs `path`, removes the temporary
  // file unsynced and returns true; otherwise changes nothing, returns false.
  bool leave_in_place_if_unchanged();

  // Finishes the file and renames it over `path`, without syncing the folder.
  Status rename_into_place();

  Env& env_;
  std::string path_;
  std::string temporary_path_;
  std::unique_ptr<TextStream> stream_;  // null for a file of exact bytes
  std::unique_ptr<File> bytes_file_;    // a file of exact bytes until finish()
  bool created_ = false;
  Status written_;  // for a file of exact bytes: how writing them went
  Status finished_;
  bool closed_ = false;
  bool committed_ = false;
};

}  // namespace bftext

#endif  // BFTEXT_IO_REPLACING_FILE_H_
