// The ways translators' tools change a text on its way back, told by
// comparing it with the text as bftext exported it: an escape that one tool
// wrote and another read back as two characters, '?' written for letters a
// charset lacks, and a spreadsheet's conversion of a cell.
#ifndef BFTEXT_TRANSLATION_FILES_TEXT_DAMAGE_H_
#define BFTEXT_TRANSLATION_FILES_TEXT_DAMAGE_H_

#include <string>

namespace bftext {

// When `got` is `exported` with a control byte 0x07, 0x08, 0x0B or 0x0C
// turned into a backslash and its letter ("\a": msgcat writes the byte so,
// and polib and Babel read that back as two characters), names the first
// such byte, escaped ("\a"), in `*escape` and returns true.
bool escape_read_as_text(const std::string& exported, const std::string& got,
                         std::string* escape);

// When `got` is `exported` (both UTF-8) with one or more characters outside
// ASCII written as '?', as a spreadsheet saves letters its charset lacks,
// sets `*lost` to the first of them and returns true.
bool letters_lost_as_question_marks(const std::string& exported, const std::string& got,
                                    std::string* lost);

// True when the translation `got` (UTF-8) has question marks where letters
// were, as a file saved in a charset without them has: a word of two or more
// '?' only ("?????? ?????"), or a '?' between two letters ("Gr??e"), that
// `original` does not have. A translator may have written them: a warning.
bool question_marks_for_letters(const std::string& original, const std::string& got);

// When `got` differs from `exported` as a spreadsheet converts a cell it takes
// for a formula, a number, a date or a percentage ("=2+2" into "4", "007"
// into "7", "1/2" into "01/02/2027", "50%" into "50.00%"), says how in
// what the cell was taken for in `*what` ("a formula") and returns true.
bool converted_as_a_cell(const std::string& exported, const std::string& got,
                         std::string* what);

}  // namespace bftext

#endif  // BFTEXT_TRANSLATION_FILES_TEXT_DAMAGE_H_
