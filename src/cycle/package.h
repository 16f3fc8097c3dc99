// What a translator hands on to players: from a folder whose data file holds
// the last applied build, a folder (or a ZIP file) with the block images that
// bftext-reinsert writes, a manifest of the game version they are for, the
// programs, a README for players and, when asked for, a VCDIFF patch.
#ifndef BFTEXT_CYCLE_PACKAGE_H_
#define BFTEXT_CYCLE_PACKAGE_H_

#include <string>
#include <vector>

#include "platform/env.h"
#include "platform/status.h"
#include "text/code_page.h"

namespace bftext {

// The name of the patch a package holds with `vcdiff`.
constexpr const char* kPatchFile = "loc_UK_cmn.bf.vcdiff";

struct PackageOptions {
  std::string name = "translation";  // a plain file name
  std::string language;              // a language code, or empty
  // The folder that holds the programs to hand on; empty for the folder of
  // the running program.
  std::string programs_dir;
  bool zip = false;          // a ZIP file instead of a folder
  bool vcdiff = false;       // add kPatchFile
  CodePageChoice code_page;  // of the texts, for seeing that nothing is pending
};

// One file of a package.
struct PackageFile {
  std::string name;
  std::string bytes;
  bool executable = false;  // a program for POSIX systems
};

// What the package was written as and what it holds.
struct PackageReport {
  std::string path;  // "NAME-LL" or "NAME-LL.zip" (without a language, "NAME")
  std::vector<std::string> files;
  bool windows_programs = false;
  // What the user should be told besides: a folder an interrupted run left
  // that holds files not of the package, which is left as it is.
  std::vector<std::string> notes;
};

// The package's folder or ZIP file name: "NAME-LL", or "NAME" with no language.
std::string package_name(const PackageOptions& options);

// Writes the package of the working folder as a new folder package_name()
// (with `zip`, a file package_name() + ".zip"), which must not exist, under
// a temporary name renamed into place when complete. First clears away what
// an interrupted run making a package of that name left (a folder or ZIP
// file under a temporary name, the folder only when it holds nothing but
// the package's files). Refuses, writing nothing, when the data file does
// not hold the last applied build (changes are pending, nothing was
// applied, it was undone), the record of the blocks as first found is
// missing or damaged, a block holds bytes that a block image cannot carry,
// or the programs are not in their folder. Fails on a fault of reading or
// writing, removing what it wrote; a folder it cannot remove then keeps its
// temporary name, for the next run to clear away.
Status make_package(Env& env, const PackageOptions& options, PackageReport* report);

// The README for players of a package of `options`, in CR LF lines.
std::string players_readme(const PackageOptions& options, bool windows_programs);

}  // namespace bftext

#endif  // BFTEXT_CYCLE_PACKAGE_H_
