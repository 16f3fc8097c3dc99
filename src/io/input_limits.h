// How large an input file may be. No real file of its kind comes near these
// sizes; a larger one is refused before it is read, so memory stays bounded
// whatever a file holds.
#ifndef BFTEXT_IO_INPUT_LIMITS_H_
#define BFTEXT_IO_INPUT_LIMITS_H_

#include <cstdint>
#include <string>

#include "platform/env.h"
#include "platform/status.h"

namespace bftext {

// Pair files, count files and block images. The largest real ones belong to a
// block of 74,060 bytes made of 2-byte slots: a pair file of 222 KB and a
// count file of 111 KB; an image is never longer than twice its block.
constexpr std::uint64_t kMaxTextFileSize = 512 * 1024;

// The refusal of the input `path`, `size` bytes long, more than `limit`:
// "PATH: it is SIZE bytes long; no file of the tool is longer than LIMIT, so
// it is refused unread".
Status too_long_input(const std::string& path, std::uint64_t size, std::uint64_t limit);

// Sets `*size` to the length of `path`, opened as an input is (open_input()).
// Fails, naming `path`, when it cannot be opened or sized.
Status input_file_size(Env& env, const std::string& path, std::uint64_t* size);

// Fails, naming `path`, when it cannot be opened as a regular file or is
// longer than `limit` bytes.
Status check_input_size(Env& env, const std::string& path, std::uint64_t limit);

}  // namespace bftext

#endif  // BFTEXT_IO_INPUT_LIMITS_H_
