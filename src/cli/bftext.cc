#include "cli/bftext.h"

#include "cli/command_line.h"
#include "transfer/extract.h"
#include "transfer/reinsert.h"

#ifndef BFTEXT_VERSION
#define BFTEXT_VERSION "unknown"
#endif

namespace bftext {
namespace {

int report(const Status& status, std::ostream& err) {
  if (status.ok()) return kExitOk;
  err << "bftext: " << status.message() << '\n';
  return kExitProblem;
}

int run_verb(Env& env, const CommandLine& line, std::ostream& err) {
  if (line.verb == "extract") return report(extract_blocks(env), err);
  if (line.verb == "reinsert") return report(reinsert_blocks(env), err);
  err << "bftext: " << line.verb << ": not available\n";
  return kExitUsage;
}

}  // namespace

int run_bftext(Env& env, const std::vector<std::string>& args, std::ostream& out,
               std::ostream& err) {
  CommandLine line;
  Status status = parse_command_line(args, &line);
  if (!status.ok()) {
    err << "bftext: " << status.message() << "\n"
        << "usage: bftext [-C DIR] VERB [OPTIONS]; 'bftext --help' lists the verbs\n";
    return kExitUsage;
  }
  if (line.help) {
    out << help_text();
    return kExitOk;
  }
  if (line.version) {
    out << "bftext " << BFTEXT_VERSION << '\n';
    return kExitOk;
  }
  if (!line.dir.empty()) {
    status = env.change_dir(line.dir);
    if (!status.ok()) return report(status, err);
  }
  return run_verb(env, line, err);
}

}  // namespace bftext
