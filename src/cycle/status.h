// Where the translation stands at a glance: per block, how many texts are
// translated and whether its files have problems; whether the data file
// holds its texts as first found, the last applied build or something else;
// and whether an undo record is there.
#ifndef BFTEXT_CYCLE_STATUS_H_
#define BFTEXT_CYCLE_STATUS_H_

#include <ostream>
#include <string>
#include <vector>

#include "io/env.h"
#include "io/status.h"
#include "text/code_page.h"

namespace bftext {

struct BlockStatus {
  int block = 0;
  std::string source;  // "pair file", "extracted image" or "none"
  long texts = 0, translated = 0, untranslated = 0, too_long = 0;
  long errors = 0, warnings = 0;
  std::vector<std::string> problems;
};

struct FolderStatus {
  BlockStatus blocks[2];
  bool data_file = false;
  // "as first found", "last applied build", "undone" (as before the last
  // change) or "something else"; empty when there is no data file.
  std::string data_blocks;
  std::string undo;  // the change the undo record would undo; empty if none
  bool original_kept = false;
  CodePageChoice code_page;  // of the texts, as given or remembered
};

// Looks at the folder without changing anything; the texts are in
// `code_page`. Fails only when a file that is there cannot be read.
Status folder_status(Env& env, FolderStatus* status,
                     const CodePageChoice& code_page = CodePageChoice());

// The status as lines of text, or as one JSON object.
std::string status_text(const FolderStatus& status);
std::string status_json(const FolderStatus& status);

}  // namespace bftext

#endif  // BFTEXT_CYCLE_STATUS_H_
