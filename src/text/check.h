// Checking a pair file and its count file before unformatting: that they
// belong together and to the block, that the editor kept their encoding, and
// which texts leave no room for a zero byte in their slots.
#ifndef BFTEXT_TEXT_CHECK_H_
#define BFTEXT_TEXT_CHECK_H_

#include <string>

#include "game/block_table.h"
#include "platform/env.h"
#include "platform/status.h"
#include "text/check_report.h"
#include "text/format.h"
#include "text/pair_reader.h"

namespace bftext {

// Checks the characters of `block`'s pair file and count file, and, when
// `image_chars` is not null, holds their original texts and slot lengths
// against the characters of the block's extracted image. Messages name
// `code_page`, the code page of the texts (0 when none was chosen). Writes
// nothing.
CheckReport check_pair_files(const Block& block, const std::string& pair_chars,
                             const std::string& count_chars,
                             const std::string* image_chars, int code_page = 0);

// check_pair_files() of the pair file and count file indexed already.
CheckReport check_pairs(const Block& block, const PairList& pairs,
                        const std::string* image_chars, int code_page = 0);

// Checks the characters of `block`'s pair file and count file as
// check_pair_files() does, against the block's extracted image when it is
// there; an image that is there but cannot be read gives a warning.
CheckReport check_with_image(Env& env, const Block& block, const std::string& pair_chars,
                             const std::string& count_chars, int code_page = 0);

// check_with_image() of the pair file and count file indexed already.
CheckReport check_with_image(Env& env, const Block& block, const PairList& pairs,
                             int code_page = 0);

// The extracted image as check_with_image() read and formatted it, for a
// caller that needs it too.
struct CheckedImage {
  bool there = false;        // read whole; else `chars` is empty
  std::string chars;         // its characters, as a text-mode read delivers them
  FormattedImage formatted;  // format_image() of `chars`, when there
};

// check_with_image() that hands on in `*image` the image it read and formatted.
CheckReport check_with_image(Env& env, const Block& block, const PairList& pairs,
                             int code_page, CheckedImage* image);

// Reads the pair file, the count file and, when it is there, the extracted
// image of `block`, and checks them as check_pair_files() does. Fails, with
// `*report` unset, when the pair or count file cannot be opened or read.
Status check_block_files(Env& env, const Block& block, CheckReport* report,
                         int code_page = 0);

}  // namespace bftext

#endif  // BFTEXT_TEXT_CHECK_H_
