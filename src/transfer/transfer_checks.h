// The checks that both transfer stages make before they write anything.
#ifndef BFTEXT_TRANSFER_TRANSFER_CHECKS_H_
#define BFTEXT_TRANSFER_TRANSFER_CHECKS_H_

#include <ios>
#include <string>

#include "io/block_table.h"
#include "io/env.h"
#include "io/status.h"

namespace bftext {

// Checks that a block read of `block` from `source` delivered at least the
// write count of characters. Returns ok, or a fault that names `source`.
Status check_delivered(const Block& block, const std::string& source,
                       std::streamsize delivered, bool hit_end_marker);

// Checks that the write count of `chars` holds no more LF characters than the
// block has room for. Returns ok, or a fault that names `source`.
Status check_line_breaks(const Block& block, const std::string& source,
                         const char* chars);

// Checks that the data file exists, can be opened for reading and writing
// and reaches the end of block 2. Returns ok, or the fault.
Status check_data_file(Env& env);

}  // namespace bftext

#endif  // BFTEXT_TRANSFER_TRANSFER_CHECKS_H_
