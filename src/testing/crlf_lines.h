// Files of lines ended by CR LF, as tests edit them: split into lines and
// joined again.
#ifndef BFTEXT_TESTING_CRLF_LINES_H_
#define BFTEXT_TESTING_CRLF_LINES_H_

#include <string>
#include <vector>

namespace bftext {

// The lines of `text` without their CR LF; a last line without one counts too.
inline std::vector<std::string> split_crlf_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos;
       start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

// Each of `lines` followed by CR LF.
inline std::string join_crlf_lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

}  // namespace bftext

#endif  // BFTEXT_TESTING_CRLF_LINES_H_
