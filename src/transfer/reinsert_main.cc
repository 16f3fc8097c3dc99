// bftext-reinsert: writes "unformated01.txt" and "unformated02.txt" of the
// current directory into the blocks of "loc_UK_cmn.bf". Arguments are ignored.
#include <iostream>

#include "transfer/reinsert.h"

int main() {
  bftext::Status status = bftext::write_file();
  if (!status.ok()) {
    std::cerr << "bftext-reinsert: " << status.message() << '\n';
    return 1;
  }
  return 0;
}
