// What an editor may have done to the encoding of a pair file: UTF-16, a
// UTF-8 byte order mark, or UTF-8 characters in a block of one byte a
// character.
#ifndef BFTEXT_TEXT_TEXT_ENCODING_H_
#define BFTEXT_TEXT_TEXT_ENCODING_H_

#include <cstddef>
#include <string_view>

namespace bftext {

// The first well-formed UTF-8 sequence of two to four bytes in `text`: sets
// `*at`, `*length` and `*code_point` and returns true; false when none.
bool find_utf8_sequence(std::string_view text, std::size_t* at, std::size_t* length,
                        char32_t* code_point);

// True when every byte of `text` is below 0x80.
bool is_ascii(std::string_view text);

}  // namespace bftext

#endif  // BFTEXT_TEXT_TEXT_ENCODING_H_
