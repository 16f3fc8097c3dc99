// The rules that a pair file and its count file keep, the same for every
// stage that reads them (check, unformat, export, import): which slot lengths
// can be, which texts overflow their slots, and which bytes say that an
// editor saved the pair file in another encoding than the block's.
#ifndef BFTEXT_TEXT_PAIR_RULES_H_
#define BFTEXT_TEXT_PAIR_RULES_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "game/block_table.h"
#include "platform/env.h"
#include "text/pair_file.h"
#include "text/pair_reader.h"

namespace bftext {

// No slot is longer than the larger block.
constexpr std::int64_t kMaxSlotLength = key_num2;

// True when unformatting warns about `pair`: its text is as long as its slot
// or longer, or its count is negative. Pairs with count 0 are skipped, never warned.
bool overflows(const Pair& pair);

// overflows() for a text of `text_size` bytes in a slot of `count`.
bool overflows(std::int64_t count, std::size_t text_size);

// Sets `*length` to the slot length on a count line: digits, perhaps between
// spaces. False for anything else; a value of 0 is no slot either.
bool parse_slot_length(std::string_view line, std::int64_t* length);

// True when a slot of `length` bytes can be: not negative, and no longer
// than the larger block.
bool possible_slot_length(std::int64_t length);

// Says that no slot can be `length` bytes long: "a slot of 80000 bytes
// cannot be: no block is longer than 74060 bytes".
std::string impossible_slot_message(std::int64_t length);

// impossible_slot_message() for `pair`'s count, at its line of `block`'s
// count file: "char_num2.txt:2: a slot of ...".
std::string impossible_count_message(const Block& block, const Pair& pair);

// Reads the pairs of `pair_chars` and the counts of `count_chars` as
// unformatting reads them, up to the first count longer than any slot: true,
// with that pair in `*found`; false when none is.
bool find_impossible_count(std::string_view pair_chars, std::string_view count_chars,
                           Pair* found);

enum class ByteOrderMark { kNone, kUtf8, kUtf16LittleEndian, kUtf16BigEndian };

// The byte order mark that `chars` begin with; kNone when they begin with none.
ByteOrderMark leading_byte_order_mark(std::string_view chars);

// The bytes of `mark` as messages show them: "EF BB BF", "FF FE" or "FE FF".
const char* byte_order_mark_bytes(ByteOrderMark mark);

// The byte order mark that the pair file's characters `pair_chars` begin with
// and that would go into the block's first text, where an editor put it:
// kNone when they begin with none, or when the block's own first text begins
// with the same bytes, as `block_chars` (the block's extracted image; null
// when it is not at hand) shows. Without the image a mark is refused.
ByteOrderMark refused_byte_order_mark(std::string_view pair_chars,
                                      const std::string* block_chars);

// refused_byte_order_mark() against the extracted image of `block`, read
// only when `pair_chars` begin with a mark; an image that is not there or
// cannot be read is not at hand.
ByteOrderMark refused_byte_order_mark(Env& env, const Block& block,
                                      std::string_view pair_chars);

// The number of line-break markers 0x01 0x02 in the pair-file text `text`.
std::size_t count_line_breaks(std::string_view text);

// The index of the first of `lines` that holds a zero byte, which a pair file
// saved as UTF-16 has on every line; lines.size() when none does.
std::size_t first_line_with_zero_byte(const Lines& lines);

}  // namespace bftext

#endif  // BFTEXT_TEXT_PAIR_RULES_H_
