// Taking changes of the data file back: the last one, from the undo record
// that every journaled write leaves, or all of them, from the record of the
// blocks as the first change in the folder found them.
#ifndef BFTEXT_TRANSFER_UNDO_H_
#define BFTEXT_TRANSFER_UNDO_H_

#include <string>

#include "platform/env.h"
#include "platform/status.h"

namespace bftext {

// Puts back the bytes that the last change (a reinsertion, undo or restore)
// overwrote, journaled like a reinsertion, so that a second undo redoes the
// change. Sets `*report` to say what was done. Fails, writing nothing, when
// there is no undo record, it is damaged, or the data file is not as the
// last change left it.
Status undo_last_change(Env& env, std::string* report);

// Puts back both blocks as the first change in the folder found them,
// journaled like a reinsertion (so undo takes it back). Sets `*report` to say
// what was done. When they are so already, writes nothing and keeps the undo
// record. Fails, writing nothing, when there is no such record, it is
// damaged, or the data file's size has changed since.
Status restore_original_blocks(Env& env, std::string* report);

}  // namespace bftext

#endif  // BFTEXT_TRANSFER_UNDO_H_
