// The text-mode translation told one byte at a time: the plain model that
// tests, fuzzers and perftests hold the stream layer and the stages against.
#ifndef BFTEXT_TESTING_TEXT_MODE_MODEL_H_
#define BFTEXT_TESTING_TEXT_MODE_MODEL_H_

#include <string>

namespace bftext {

// The characters that a text-mode read of `raw` delivers: each CR LF pair as
// one LF, every other byte as it is, nothing from the first 0x1A byte on.
inline std::string as_read(const std::string& raw) {
  std::string chars;
  for (std::size_t i = 0; i < raw.size() && raw[i] != '\x1a'; ++i) {
    if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n') continue;
    chars += raw[i];
  }
  return chars;
}

// The bytes that a text-mode write of `chars` puts on disk: each LF as CR LF.
inline std::string as_written(const std::string& chars) {
  std::string raw;
  for (char c : chars) {
    if (c == '\n') raw += '\r';
    raw += c;
  }
  return raw;
}

}  // namespace bftext

#endif  // BFTEXT_TESTING_TEXT_MODE_MODEL_H_
