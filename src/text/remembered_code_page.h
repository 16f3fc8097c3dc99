// The code page of the game's texts, given once on the command line and
// remembered beside the data file, so that every later run converts and
// counts in the same one.
#ifndef BFTEXT_TEXT_REMEMBERED_CODE_PAGE_H_
#define BFTEXT_TEXT_REMEMBERED_CODE_PAGE_H_

#include <string>
#include <vector>

#include "platform/env.h"
#include "platform/status.h"
#include "text/code_page.h"

namespace bftext {

// The record of the code page, beside the data file: its number and a line end.
constexpr const char* kCodePageFile = "loc_UK_cmn.bf.bftext-codepage";

// Sets `*number` to the code page remembered in the working folder, 0 when
// none is. Fails, naming the record, when it cannot be read or names no code
// page of ours.
Status remembered_code_page(Env& env, int* number);

// The code page of this run: `given` when it is not 0, else the remembered
// one, else none. Writes nothing. Fails only when no code page is given and
// the record is damaged.
Status choose_code_page(Env& env, int given, CodePageChoice* choice);

// Remembers `given` (not 0) in place of the remembered code page when they
// differ and the data file is in the folder; what was done goes to `*notes`,
// and a record that cannot be written is a note, not a failure.
void remember_given_code_page(Env& env, int given, std::vector<std::string>* notes);

}  // namespace bftext

#endif  // BFTEXT_TEXT_REMEMBERED_CODE_PAGE_H_
