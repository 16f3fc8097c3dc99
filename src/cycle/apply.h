// The translator's loop in one step: both blocks built from what the folder
// holds and written into the data file together, or nothing written.
#ifndef BFTEXT_CYCLE_APPLY_H_
#define BFTEXT_CYCLE_APPLY_H_

#include <ostream>

#include "platform/env.h"
#include "platform/status.h"

namespace bftext {

// Builds both blocks (build_block()) and writes them into the data file
// through the journal. On a problem in either block, lists every finding on
// `err` as `check` does and writes nothing; sets `*problems` to how many
// blocks had one. On success says per block on `out` what was written, or
// that the data file holds it already, and warns on `err` once per block of
// original texts changed in a pair file with no replacement (not written). Never waits
// for a key. Returns a fault when a file cannot be read or the data file cannot be
// written. Messages name `code_page`, the code page of the texts (0 when none
// was chosen).
Status apply_blocks(Env& env, std::ostream& out, std::ostream& err, int* problems,
                    int code_page = 0);

}  // namespace bftext

#endif  // BFTEXT_CYCLE_APPLY_H_
