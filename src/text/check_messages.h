// The words of a check's findings: what each fault of a pair file or count
// file is called, and what the translator is told to do about it.
#ifndef BFTEXT_TEXT_CHECK_MESSAGES_H_
#define BFTEXT_TEXT_CHECK_MESSAGES_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "game/block_table.h"
#include "text/pair_rules.h"

namespace bftext {

// "1 text" or "2 texts": `n` with the word that goes with it.
std::string plural(long n, const std::string& one, const std::string& many);

// "save it in code page 1251 (Windows-1251)" for `code_page`, or the game's
// one-byte code page in general when it is 0 (none chosen).
std::string save_in_code_page(int code_page);

// A pair file that begins with the UTF-16 byte order mark `mark`.
std::string utf16_mark_message(ByteOrderMark mark, int code_page);

// A line of a pair file with zero bytes on it, as UTF-16 has.
std::string utf16_zero_bytes_message(int code_page);

// A pair file that begins with a UTF-8 byte order mark.
std::string utf8_mark_message(int code_page);

// A count line that is not a slot length.
std::string not_a_slot_length_message(std::string_view line);

// A count file of `counts` slot lengths for a pair file of `pairs` texts.
std::string count_lines_message(long counts, long pairs, const Block& block);

// Slot lengths that add up to `sum` bytes, which is not the block's length.
std::string slot_sum_message(std::int64_t sum, const Block& block);

// An empty original-text line, with `more` such lines below it.
std::string empty_original_message(long more);

// The first original text that no longer matches the extracted image.
std::string lines_apart_from_image_message(const Block& block);

// The original text of pair `k` (from 0), `original`, which is not the
// image's `wanted`.
std::string original_changed_message(std::string_view original, std::string_view wanted,
                                     long k, const Block& block);

// A slot length `got` that is `wanted` in the image, with `changed` lines
// differing in all.
std::string count_changed_message(const std::string& got, const std::string& wanted,
                                  long changed, const Block& block);

// A file saved as UTF-8 as a whole, where `what` tells its first character
// above ASCII, with `code_page` chosen (0: none) and `holding` the code page
// that holds every character of the file (0: none does): the advice never
// names a code page that would lose letters.
std::string saved_as_utf8_message(const std::string& what, int code_page, int holding);

// A character of `length` bytes as UTF-8 has them, where `what` tells it and
// the file may or may not have been saved as UTF-8.
std::string maybe_utf8_message(const std::string& what, std::size_t length,
                               int code_page);

// Warnings about a replacement: only spaces; `markers` line breaks where the
// original has `original_markers`; a broken marker.
std::string only_spaces_message();
std::string line_breaks_message(std::size_t markers, std::size_t original_markers);
std::string broken_marker_message();

// A text of `size` bytes in a slot of `count`.
std::string too_long_message(std::int64_t size, std::int64_t count);

}  // namespace bftext

#endif  // BFTEXT_TEXT_CHECK_MESSAGES_H_
