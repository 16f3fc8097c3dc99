// The block read that both transfer stages make, and the checks they make
// before they write anything.
#ifndef BFTEXT_TRANSFER_TRANSFER_CHECKS_H_
#define BFTEXT_TRANSFER_TRANSFER_CHECKS_H_

#include <cstdint>
#include <string>

#include "game/block_table.h"
#include "platform/env.h"
#include "platform/status.h"

namespace bftext {

// Reads `block`'s read count of bytes from `path` at byte `offset` as text
// and sets `*chars` to every character they deliver; checks that there are at
// least the write count of them. Returns ok, or a fault that names `source`
// (or `path`, when it cannot be opened or read).
Status read_block_characters(Env& env, const std::string& path, std::int64_t offset,
                             const Block& block, const std::string& source,
                             std::string* chars);

// Sets `*chars` to the characters that `bytes`, read as read_block_characters()
// reads them, deliver, checked as it checks them. Returns ok, or a fault
// naming `source`.
Status characters_of_block_read(const Block& block, const std::string& bytes,
                                const std::string& source, std::string* chars);

// Sets `*chars` to the characters that a text-mode read of `bytes`, a block's
// bytes held in memory, delivers (CR LF as LF, up to a 0x1A byte), checked as
// read_block_characters() checks them. Returns ok, or a fault naming `source`.
Status block_characters(const Block& block, const std::string& bytes,
                        const std::string& source, std::string* chars);

// Sets `*bytes` to what `chars` become when written as text: each LF as CR LF.
// Fails, naming `source` and leaving `*bytes` empty, when they take more
// bytes than `block` holds.
Status block_bytes(const Block& block, const std::string& source,
                   const std::string& chars, std::string* bytes);

// Checks that the image `path` of `block` is no longer than the block, whose
// bytes past it a block read would drop (a text overflowed, or it is another
// block's image). Returns ok, or a fault that names `path`.
Status check_image_size(Env& env, const std::string& path, const Block& block);

// check_image_size() and then read_block_characters() of the image `path` at
// byte 0, naming `path`, through one open of it.
Status read_image_characters(Env& env, const std::string& path, const Block& block,
                             std::string* chars);

// Checks that the data file exists, can be opened for reading (and, when
// `to_write`, for writing too) and reaches the end of block 2. Returns ok, or
// the fault.
Status check_data_file(Env& env, bool to_write = true);

}  // namespace bftext

#endif  // BFTEXT_TRANSFER_TRANSFER_CHECKS_H_
