// Suggestions for mistyped names on the command line.
#ifndef BFTEXT_CLI_NEAREST_WORD_H_
#define BFTEXT_CLI_NEAREST_WORD_H_

#include <string>
#include <vector>

namespace bftext {

// The number of single-character insertions, deletions, substitutions and swaps
// of two neighbours that turn `a` into `b` (optimal string alignment distance).
int edit_distance(const std::string& a, const std::string& b);

// The word of `candidates` nearest to `typed`, ignoring ASCII case, when it is
// near enough to be what was meant (one edit in a short word, two in a longer
// one); the first of equally near words. Empty when none is near enough.
std::string nearest_word(const std::string& typed,
                         const std::vector<std::string>& candidates);

}  // namespace bftext

#endif  // BFTEXT_CLI_NEAREST_WORD_H_
