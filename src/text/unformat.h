// The unformatting stage: a pair file with its replacements entered and its
// count file become a rebuilt block image, each text padded with zero bytes
// to the length of its slot.
#ifndef BFTEXT_TEXT_UNFORMAT_H_
#define BFTEXT_TEXT_UNFORMAT_H_

#include <functional>
#include <istream>
#include <ostream>
#include <string_view>
#include <vector>

#include "game/block_table.h"
#include "platform/env.h"
#include "platform/status.h"
#include "text/finding.h"
#include "text/pair_reader.h"

namespace bftext {

// Writes to `unformated_text`, for each pair of `pair_chars` (the characters
// of a pair file) whose count in `count_chars` is not 0, the chosen text
// exactly as its line holds it and then zero bytes up to the count. A text
// that leaves no room for one zero byte is first passed to `on_overflow`, then
// written whole with no zero byte. Stops after `max_pairs` pairs when it is
// not negative. Returns the number of such texts.
long unformat_characters(std::string_view pair_chars, std::string_view count_chars,
                         std::ostream& unformated_text,
                         const std::function<void(const Pair&)>& on_overflow,
                         long max_pairs = -1);

// unformat_characters() of pairs indexed already.
long unformat_pairs(const PairList& pairs, std::ostream& unformated_text,
                    const std::function<void(const Pair&)>& on_overflow,
                    long max_pairs = -1);

// unformat_characters() of the rest of `formated_text` and `num_text`, read
// whole first.
long unformat_stream(std::istream& formated_text, std::istream& num_text,
                     std::ostream& unformated_text,
                     const std::function<void(const Pair&)>& on_overflow,
                     long max_pairs = -1);

// The stage's warning for a text that does not fit, lines ending in "\n": a
// front end shows it, then waits for a key with kKeyPrompt.
std::string overflow_warning(const Pair& pair);
constexpr const char* kKeyPrompt = "Press any key to continue . . . ";

// Told of each text that does not fit as unformat_block() comes to it: a
// front end shows overflow_warning() and waits for a key.
using OverflowShown = std::function<void(const Pair&)>;

struct UnformatOutcome {
  long overflows = 0;             // texts that leave no room for a zero byte
  long untold_overflows = 0;      // of them, those not passed to OverflowShown
  bool written = false;           // the rebuilt image was replaced
  std::vector<Finding> findings;  // what checking the files found
  long file_errors = 0;           // errors other than texts too long
};

// Rebuilds the image of `block` ("unformated01.txt" or "unformated02.txt")
// from its pair file and count file; the image is replaced only once complete.
// First checks the files as check_block_files() does: unless `force`, any error but
// a text too long refuses before anything is shown, and after the warning and
// the wait for each text too long nothing is written. With `force` every text
// is written whole, as it stands. Each text too long that is shown goes to
// `shown`, unforced only the listed ones. Returns a fault, writing nothing,
// when an input cannot be read or a count is longer than any slot; otherwise
// ok, with what happened in `*outcome`.
Status unformat_block(Env& env, const Block& block, bool force,
                      const OverflowShown& shown, UnformatOutcome* outcome);

// unformat_block() for block 2 in the current directory of the real file
// system, warning on standard output: the unformatting stage under its own
// name (the verbs call unformat_block()).
Status unformat_text();

}  // namespace bftext

#endif  // BFTEXT_TEXT_UNFORMAT_H_
