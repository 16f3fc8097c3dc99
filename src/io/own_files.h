// The names of the files that bftext itself writes in a folder. Only these
// are ever put in place from a record of files written together, and only
// the temporary files of these are ever cleared away: a file of the
// translator's that merely looks like one is never touched.
#ifndef BFTEXT_IO_OWN_FILES_H_
#define BFTEXT_IO_OWN_FILES_H_

#include <string>

namespace bftext {

// What a temporary name adds to the name of the file it is for:
// "part2.txt.bftext-new-PID-N".
constexpr const char kTemporaryMark[] = ".bftext-new";

// True for a file that a verb writes for the translator: the block images,
// pair and count files, rebuilt images, PO, template, CSV and workbook files
// of either block, and the backup ("NAME.bak") of any of them.
bool is_own_output_file(const std::string& name);

// True for any file bftext writes: an output file (is_own_output_file()),
// the record of a set of them ("NAME.bftext-set", "NAME.bftext-set-RUN-N-M"), or a record
// beside the data file (its journal, undo record, blocks as first found, code page).
bool is_own_file(const std::string& name);

// True for a temporary file of an own file (is_own_file()) under a name that
// temporary_name() gives, or gave in earlier versions ("NAME.bftext-new").
bool is_own_temporary(const std::string& name);

// The file a temporary name is for ("part2.txt" for
// "part2.txt.bftext-new-7-1"); empty when `name` is no temporary name.
std::string temporary_target(const std::string& name);

}  // namespace bftext

#endif  // BFTEXT_IO_OWN_FILES_H_
