// Opening the files that a run reads. Inputs are opened for reading only, so
// a file copied from a disc or a folder without write permission serves; and
// a missing input is told in one way, with the step that makes it.
#ifndef BFTEXT_IO_INPUT_FILE_H_
#define BFTEXT_IO_INPUT_FILE_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/env.h"
#include "platform/status.h"

namespace bftext {

// Opens the input `path` for reading only into `*file`. On failure `*file` is
// empty and the status names `path`; for a missing file it says "not found"
// and, for a file of the tool, which verb makes it.
Status open_input(Env& env, const std::string& path, std::unique_ptr<File>* file);

// What the user does to make the missing input `path` ("; run 'bftext
// extract' first"), or "" for a name that no verb makes.
std::string next_step_for(const std::string& path);

// The failure of a whole-file read whose file is `size` bytes long, more than
// its limit.
using TooLong = std::function<Status(std::uint64_t size)>;

// Sets `*bytes` to all bytes of the input `path`. Fails, naming it, when it
// cannot be opened (open_input()) or read; a file longer than `limit` bytes
// is not read, and fails with `too_long`, by default as refused (say so, with
// its length and the limit).
Status read_whole_file(Env& env, const std::string& path, std::uint64_t limit,
                       std::string* bytes, const TooLong& too_long = nullptr);

}  // namespace bftext

#endif  // BFTEXT_IO_INPUT_FILE_H_
