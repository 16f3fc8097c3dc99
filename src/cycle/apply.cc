#include "cycle/apply.h"

#include <string>
#include <vector>

#include "cycle/block_build.h"
#include "text/check_messages.h"
#include "transfer/journal.h"
#include "transfer/transfer_checks.h"

namespace bftext {
namespace {

std::string what_was_built(const Block& block, const BlockBuild& build) {
  std::string text = "block " + std::to_string(block.number) + ": ";
  if (build.from_pair_file) {
    return text + std::to_string(build.translated) + " of " +
           plural(build.texts, "text", "texts") + " translated (" + block.pair_file + ")";
  }
  return text + block.extracted_image + " as extracted";
}

// One warning for the original texts that were changed in the pair file
// with no replacement entered: they are not written.
std::string kept_originals_warning(const Block& block, const BlockBuild& build) {
  return std::string("bftext: warning: ") + block.pair_file + ": " +
         std::to_string(build.kept_originals) +
         (build.kept_originals == 1 ? " original text differs"
                                    : " original texts differ") +
         " from block " + std::to_string(block.number) +
         (build.from_original_record ? " as first found" : " as the data file holds it") +
         " (an editor stripped trailing spaces, or it was typed over) and has no "
         "replacement; " +
         (build.kept_originals == 1 ? "its slot keeps" : "their slots keep") +
         " the block's bytes: to change a text, enter a replacement under it\n";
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
    if (build.kept_originals > 0) err << kept_originals_warning(block, build);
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
    const BlockBuild& build = builds[block.number - 1];
    same = same && holds_build(now, build);
    writes.push_back({block.begin, build.bytes});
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
