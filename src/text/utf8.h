// UTF-8, the encoding of PO files: code points to bytes and back, refusing
// every malformed sequence.
#ifndef BFTEXT_TEXT_UTF8_H_
#define BFTEXT_TEXT_UTF8_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace bftext {

// Appends the UTF-8 bytes of `code_point` to `*out`. A code point that UTF-8
// cannot hold (a surrogate, or past U+10FFFF) appends U+FFFD instead.
void append_utf8(char32_t code_point, std::string* out);

// Decodes the code point that starts at `*at` in `bytes` into `*code_point`
// and moves `*at` past it. Returns false, leaving `*at` as it was, on a
// malformed sequence: a stray or missing continuation byte, an overlong form,
// a surrogate, a code point past U+10FFFF, or a sequence cut by the end.
bool decode_utf8(std::string_view bytes, std::size_t* at, char32_t* code_point);

// True when all of `bytes` is well-formed UTF-8.
bool is_utf8(std::string_view bytes);

// Names `code_point` for a message: the character in quotes when it is
// printable, then its code point, e.g. "'é' (U+00E9)" or "U+0007".
std::string describe_code_point(char32_t code_point);

}  // namespace bftext

#endif  // BFTEXT_TEXT_UTF8_H_
