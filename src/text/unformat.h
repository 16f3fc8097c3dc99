// The unformatting stage: a pair file with its replacements entered and its
// count file become a rebuilt block image, each text padded with zero bytes
// to the length of its slot.
#ifndef BFTEXT_TEXT_UNFORMAT_H_
#define BFTEXT_TEXT_UNFORMAT_H_

#include <functional>
#include <istream>
#include <ostream>

#include "io/block_table.h"
#include "io/env.h"
#include "io/status.h"
#include "text/pair_reader.h"

namespace bftext {

// Writes to `unformated_text`, for each pair of `formated_text` whose count
// in `num_text` is not 0, the chosen text exactly as its line holds it and then
// zero bytes up to the count. A text that leaves no room for one zero byte is
// first passed to `on_overflow`, then written whole with no zero byte.
// Returns the number of such texts.
long unformat_stream(std::istream& formated_text, std::istream& num_text,
                     std::ostream& unformated_text,
                     const std::function<void(const Pair&)>& on_overflow);

// Shows the warning for a text that does not fit on `console`, then waits
// for a key through `env`.
void warn_overflow(Env& env, std::ostream& console, const Pair& pair);

// Rebuilds the image of `block` ("unformated01.txt" or "unformated02.txt")
// from its pair file and count file; the image is replaced only once complete.
// Warns and waits for each text that does not fit, and sets `*overflows` to
// their number. Fails, creating and changing nothing, when an input cannot be
// opened or a count is longer than any slot.
Status unformat_block(Env& env, const Block& block, std::ostream& console,
                      long* overflows);

// unformat_block() for block 2 in the current directory of the real file
// system, warning on standard output.
Status unformat_text();

}  // namespace bftext

#endif  // BFTEXT_TEXT_UNFORMAT_H_
