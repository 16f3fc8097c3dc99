// The formatting stage: a block image becomes a pair file, one text per line
// each followed by a line for its replacement, and a count file with the
// length of every slot.
#ifndef BFTEXT_TEXT_FORMAT_H_
#define BFTEXT_TEXT_FORMAT_H_

#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "game/block_table.h"
#include "platform/env.h"
#include "platform/status.h"
#include "text/pair_file.h"

namespace bftext {

// Reads the block image `org_text` character by character to its end and
// writes its texts to `formated_text` and the slot lengths to `num_text`: a
// slot ends where a text begins after zero bytes; a line break counts two
// bytes and is written as the bytes 0x01 0x02; 0x85 is written as a space.
void format_stream(std::istream& org_text, std::ostream& formated_text,
                   std::ostream& num_text);

// format_stream() of the characters `image` held in memory: sets `*pairs`
// and `*counts` to the pair file and count file it makes. Cannot fail.
void format_characters(std::string_view image, std::string* pairs, std::string* counts);

// What a check holds against: the pair file that formatting an image makes,
// its lines indexed as they are made, and the numbers of its count file.
struct FormattedImage {
  PairFileLines pair_file;
  std::vector<std::int64_t> slot_lengths;
};

// Formats the characters `image` as format_characters() does, into a
// FormattedImage. Cannot fail.
FormattedImage format_image(std::string_view image);

// Formats the extracted image of `block` ("org.txt" or "org2.txt") into its
// pair file and count file, both replaced only once complete. Fails, creating
// and changing nothing, when the image cannot be opened, when a pair file that
// is there cannot be read, or when it holds an entered replacement and `force`
// is not set; with `force` such a pair file is kept as "part1.txt.bak"
// ("part2.txt.bak").
Status format_block(Env& env, const Block& block, bool force);

// format_block() for block 1 in the current directory of the real file
// system: the formatting stage under its own name (the verbs call
// format_block()).
Status format_text();

}  // namespace bftext

#endif  // BFTEXT_TEXT_FORMAT_H_
