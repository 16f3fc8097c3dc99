// What the tool makes of unedited texts on their way through a pair file.
#ifndef BFTEXT_TESTING_ROUND_TRIP_H_
#define BFTEXT_TESTING_ROUND_TRIP_H_

#include <string>

namespace bftext {

// `image` as formatting then unformatting gives it back: each CR LF pair as the
// marker 0x01 0x02 and each byte 0x85 as a space, at the same length.
inline std::string with_markers(std::string image) {
  for (std::size_t at = image.find("\r\n"); at != std::string::npos;
       at = image.find("\r\n", at)) {
    image.replace(at, 2, "\x01\x02");
  }
  for (char& c : image) {
    if (c == '\x85') c = ' ';
  }
  return image;
}

}  // namespace bftext

#endif  // BFTEXT_TESTING_ROUND_TRIP_H_
