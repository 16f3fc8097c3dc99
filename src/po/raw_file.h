// Whole files as raw bytes, with no line-end translation: reading one, and
// keeping a backup copy of one before it is replaced.
#ifndef BFTEXT_PO_RAW_FILE_H_
#define BFTEXT_PO_RAW_FILE_H_

#include <string>

#include "io/env.h"
#include "io/status.h"

namespace bftext {

// Sets `*bytes` to all bytes of `path`; fails, naming it, when it cannot be
// opened (it must exist and be writable, as every file bftext reads) or read.
Status read_file_bytes(Env& env, const std::string& path, std::string* bytes);

// Copies `path` byte for byte to "`path`.bak". The copy is written under a
// temporary name and replaces an earlier backup only once complete; on
// failure the earlier backup, if any, is left as it was.
Status keep_backup(Env& env, const std::string& path);

}  // namespace bftext

#endif  // BFTEXT_PO_RAW_FILE_H_
