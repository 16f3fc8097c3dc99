// One problem or warning about a line of a file, told in the form that
// editors and IDEs jump to: "part2.txt:57: error: ...".
#ifndef BFTEXT_TEXT_FINDING_H_
#define BFTEXT_TEXT_FINDING_H_

#include <string>

namespace bftext {

enum class Severity { kError, kWarning };

struct Finding {
  std::string file;  // empty when it is about no one file
  long line = 0;     // from 1; 0 when it is about the file as a whole
  Severity severity = Severity::kError;
  std::string message;
  // The number of the text it is about in its block, from 1, so that a front
  // end can point at the text; 0 when it is about no one text.
  long slot = 0;
  // "22@664" when it is told of a translation file's entry for that slot.
  std::string slot_id;
};

// "FILE:LINE: error: MESSAGE", or "FILE: warning: MESSAGE" without a line;
// of an entry of a translation file, "FILE:LINE: slot ID: MESSAGE" for an
// error and "FILE:LINE: slot ID: warning: MESSAGE" for a warning.
inline std::string describe(const Finding& finding) {
  std::string text = finding.file + ":";
  if (finding.line > 0) text += std::to_string(finding.line) + ":";
  if (!finding.slot_id.empty()) {
    text += " slot " + finding.slot_id + ":";
    return text + (finding.severity == Severity::kError ? " " : " warning: ") +
           finding.message;
  }
  text += finding.severity == Severity::kError ? " error: " : " warning: ";
  return text + finding.message;
}

// A problem that stops a step, without the word "error": "FILE:LINE:
// MESSAGE", "FILE: MESSAGE" without a line, and MESSAGE alone without a file.
inline std::string describe_problem(const Finding& finding) {
  if (finding.file.empty()) return finding.message;
  std::string text = finding.file + ":";
  if (finding.line > 0) text += std::to_string(finding.line) + ":";
  return text + " " + finding.message;
}

}  // namespace bftext

#endif  // BFTEXT_TEXT_FINDING_H_
