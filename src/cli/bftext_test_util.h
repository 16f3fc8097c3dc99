// What the command's tests share: a bftext run over the test file system, and
// a PO file with a translation entered.
#ifndef BFTEXT_CLI_BFTEXT_TEST_UTIL_H_
#define BFTEXT_CLI_BFTEXT_TEST_UTIL_H_

#include <sstream>
#include <string>
#include <vector>

#include "cli/bftext.h"
#include "testing/mem_env.h"

namespace bftext {

// Runs bftext with `args` over `env` and returns its exit status; its standard
// error goes to `*err` when `err` is given, its standard output nowhere.
inline int run(MemEnv& env, const std::vector<std::string>& args,
               std::string* err = nullptr) {
  std::ostringstream out, errors;
  int status = run_bftext(env, args, out, errors);
  if (err != nullptr) *err = errors.str();
  return status;
}

// `po` with the translation of its first text set to `text`.
inline std::string translated(std::string po, const std::string& text) {
  std::size_t header = po.find("\nmsgstr ");
  std::size_t first = po.find("\nmsgstr ", header + 1) + 1;
  std::size_t end = po.find('\n', first);
  return po.replace(first, end - first, "msgstr \"" + text + "\"");
}

}  // namespace bftext

#endif  // BFTEXT_CLI_BFTEXT_TEST_UTIL_H_
