// The block read that both transfer stages make, and the checks they make
// before they write anything.
#ifndef BFTEXT_TRANSFER_TRANSFER_CHECKS_H_
#define BFTEXT_TRANSFER_TRANSFER_CHECKS_H_

#include <cstdint>
#include <string>
#include <vector>

#include "io/block_table.h"
#include "io/env.h"
#include "io/status.h"

namespace bftext {

// Reads `block`'s read count of bytes from `path` at byte `offset` as text
// into `word` (resized to the transfer buffer) and checks that they deliver at
// least the write count of characters. Returns ok, or a fault that names
// `source` (or `path`, when it cannot be opened or read).
Status read_block_characters(Env& env, const std::string& path, std::int64_t offset,
                             const Block& block, const std::string& source,
                             std::vector<char>* word);

// Checks that the write count of `chars` holds no more LF characters than the
// block has room for. Returns ok, or a fault that names `source`.
Status check_line_breaks(const Block& block, const std::string& source,
                         const char* chars);

// Checks that the data file exists, can be opened for reading and writing
// and reaches the end of block 2. Returns ok, or the fault.
Status check_data_file(Env& env);

}  // namespace bftext

#endif  // BFTEXT_TRANSFER_TRANSFER_CHECKS_H_
