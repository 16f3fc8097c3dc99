#include "cycle/apply.h"

#include <string>
#include <vector>

#include "cycle/block_build.h"
#include "transfer/journal.h"
#include "transfer/transfer_checks.h"

namespace bftext {
namespace {

std::string what_was_built(const Block& block, const BlockBuild& build) {
  std::string text = "block " + std::to_string(block.number) + ": ";
  if (build.from_pair_file) {
    return text + std::to_string(build.translated) + " of " +
           std::to_string(build.texts) + " texts translated (" + block.pair_file + ")";
  }
  return text + block.extracted_image + " as extracted";
}

}  // namespace

Status apply_blocks(Env& env, std::ostream& out, std::ostream& err, int* problems,
                    int code_page) {
  *problems = 0;
  Status status = check_data_file(env);
  if (!status.ok()) return status;
  BlockBuild builds[2];
  for (const Block& block : kBlocks) {
    BlockBuild& build = builds[block.number - 1];
    status = build_block(env, block, &build, code_page);
    if (!status.ok()) return status;
    for (const Finding& finding : build.report.findings) err << describe(finding) << "\n";
    if (build.from_pair_file && !build.report.findings.empty()) {
      err << check_summary(block, build.report) << "\n";
    }
    if (!build.problems.empty()) ++*problems;
  }
  if (*problems > 0) {
    for (const BlockBuild& build : builds) {
      for (const std::string& problem : build.problems)
        err << "bftext: " << problem << "\n";
    }
    err << "bftext: nothing was written to " << kDataFile << "\n";
    return Status();
  }

  bool same = true;
  std::vector<BlockBytes> writes;
  for (const Block& block : kBlocks) {
    std::string now;
    status = read_data_block(env, block, &now);
    if (!status.ok()) return status;
    const std::string& bytes = builds[block.number - 1].bytes;
    // A shorter image leaves the rest of its block as it is.
    same = same && now.compare(0, bytes.size(), bytes) == 0;
    writes.push_back({block.begin, bytes});
  }
  if (same) {
    for (const Block& block : kBlocks) {
      out << what_was_built(block, builds[block.number - 1]) << "; " << kDataFile
          << " holds it already\n";
    }
    return Status();
  }
  status = write_blocks_journaled(env, writes, "reinsertion");
  if (!status.ok()) return status;
  for (const Block& block : kBlocks) {
    out << what_was_built(block, builds[block.number - 1]) << "; written\n";
  }
  return Status();
}

}  // namespace bftext
