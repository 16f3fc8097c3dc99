// A piece of a file's text quoted in a message: short and printable, so that
// a hostile line (megabytes of zero bytes, say) never floods the console.
#ifndef BFTEXT_TEXT_EXCERPT_H_
#define BFTEXT_TEXT_EXCERPT_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace bftext {

// At most this many characters of a text are shown in a message, an escape
// counted as the characters it takes.
constexpr std::size_t kExcerptCharacters = 80;

// `text` in single quotes, its control bytes, invisible characters (the byte
// order mark as \uFEFF) and bytes that are not UTF-8 escaped (\n, \xHH), cut
// with "..." so that at most kExcerptCharacters characters show.
std::string excerpt(std::string_view text);

}  // namespace bftext

#endif  // BFTEXT_TEXT_EXCERPT_H_
