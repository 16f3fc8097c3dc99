// Checking a pair file and its count file before unformatting: which texts
// leave no room for a zero byte in their slots, and which counts cannot be
// slots at all.
#ifndef BFTEXT_TEXT_CHECK_H_
#define BFTEXT_TEXT_CHECK_H_

#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "io/block_table.h"
#include "io/env.h"
#include "io/status.h"
#include "text/pair_reader.h"

namespace bftext {

// No slot is longer than the larger block.
constexpr std::int64_t kMaxSlotLength = key_num2;

// True when unformatting warns about `pair`: its text is as long as its slot
// or longer, or its count is negative. Pairs with count 0 are skipped, never warned.
bool overflows(const Pair& pair);

// Says that `pair`'s count, on its line of `block`'s count file, is longer
// than any slot can be.
std::string impossible_count_message(const Block& block, const Pair& pair);

struct CheckReport {
  long texts = 0;                // pairs that unformatting writes (count not 0)
  std::vector<Pair> overflows;   // pairs that unformatting warns about
  std::vector<Pair> bad_counts;  // pairs whose count is longer than any slot
};

// Reads the pairs of `formated_text` with the counts of `num_text` as
// unformatting does, and reports what it finds. Writes nothing.
CheckReport check_stream(std::istream& formated_text, std::istream& num_text);

// Checks the pair file and count file of `block` and lists every finding on
// `out`, one line each, then a summary line. Fails, with `*report` unset,
// when a file cannot be opened or read.
Status check_block(Env& env, const Block& block, std::ostream& out, CheckReport* report);

}  // namespace bftext

#endif  // BFTEXT_TEXT_CHECK_H_
