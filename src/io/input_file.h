// Opening the files that a run reads. Inputs are opened for reading only, so
// a file copied from a disc or a folder without write permission serves; and
// a missing input is told in one way, with the step that makes it.
#ifndef BFTEXT_IO_INPUT_FILE_H_
#define BFTEXT_IO_INPUT_FILE_H_

#include <memory>
#include <string>

#include "io/env.h"
#include "io/status.h"

namespace bftext {

// Opens the input `path` for reading only into `*file`. On failure `*file` is
// empty and the status names `path`; for a missing file it says "not found"
// and, for a file of the tool, which verb makes it.
Status open_input(Env& env, const std::string& path, std::unique_ptr<File>* file);

// What the user does to make the missing input `path` ("; run 'bftext
// extract' first"), or "" for a name that no verb makes.
std::string next_step_for(const std::string& path);

// Sets `*bytes` to all bytes of the input `path`; fails, naming it, when it
// cannot be opened (open_input()) or read.
Status read_file_bytes(Env& env, const std::string& path, std::string* bytes);

}  // namespace bftext

#endif  // BFTEXT_IO_INPUT_FILE_H_
