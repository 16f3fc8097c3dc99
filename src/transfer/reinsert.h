// The reinsertion stage: the rebuilt block images go back into the data file,
// each at its block's start offset, in place.
#ifndef BFTEXT_TRANSFER_REINSERT_H_
#define BFTEXT_TRANSFER_REINSERT_H_

#include "platform/env.h"
#include "platform/status.h"

namespace bftext {

// What a reinsertion found and did.
struct ReinsertOutcome {
  bool manifest_checked = false;   // a package manifest lay beside the images
  bool already_installed = false;  // the blocks held its translation: nothing written
};

// Reads "unformated01.txt" and "unformated02.txt" as text and writes every
// character they deliver into "loc_UK_cmn.bf" at 25659488 and 25665375, each
// LF as CR LF. Checks both images and the data file before writing: when an
// image is missing, longer than its block, delivers fewer characters than its
// block's write count or takes more bytes than the block holds, or the data
// file is missing, not writable or too short, returns that fault and leaves
// the data file untouched.
//
// With a package manifest (kManifestFile) beside them, checks too that each
// image builds the block its manifest names, and that each block of the data
// file holds the package's translation or the block it was made for: when
// all hold the translation, writes nothing and says so in `*outcome`; when
// one holds anything else (another game version, or another translation
// over the same first-found blocks, said apart), or the data file's size is
// not the manifest's, refuses, writing nothing.
Status reinsert_blocks(Env& env, ReinsertOutcome* outcome = nullptr);

// reinsert_blocks() in the current directory of the real file system.
Status write_file(ReinsertOutcome* outcome = nullptr);

}  // namespace bftext

#endif  // BFTEXT_TRANSFER_REINSERT_H_
