#include "cycle/apply.h"

#include "cycle/block_build.h"
#include "text/check_messages.h"
#include "transfer/journal.h"
#include "transfer/transfer_checks.h"

namespace bftext {
namespace {

std::string what_was_built(const AppliedBlock& applied) {
  const Block& block = kBlocks[applied.block - 1];
  std::string text = "block " + std::to_string(block.number) + ": ";
  if (applied.from_pair_file) {
    return text + std::to_string(applied.translated) + " of " +
           plural(applied.texts, "text", "texts") + " translated (" + block.pair_file +
           ")";
  }
  return text + block.extracted_image + " as extracted";
}

// One warning for the original texts that were changed in the pair file
// with no replacement entered: they are not written.
std::string kept_originals_warning(const AppliedBlock& applied) {
  const Block& block = kBlocks[applied.block - 1];
  return std::string("bftext: warning: ") + block.pair_file + ": " +
         std::to_string(applied.kept_originals) +
         (applied.kept_originals == 1 ? " original text differs"
                                      : " original texts differ") +
         " from block " + std::to_string(block.number) +
         (applied.from_original_record ? " as first found"
                                       : " as the data file holds it") +
         " (an editor stripped trailing spaces, or it was typed over) and has no "
         "replacement; " +
         (applied.kept_originals == 1 ? "its slot keeps" : "their slots keep") +
         " the block's bytes: to change a text, enter a replacement under it\n";
}

// What `build` of `block` says, without its bytes.
AppliedBlock applied_block(const Block& block, const BlockBuild& build) {
  AppliedBlock applied;
  applied.block = block.number;
  applied.from_pair_file = build.from_pair_file;
  applied.texts = build.texts;
  applied.translated = build.translated;
  applied.kept_originals = build.kept_originals;
  applied.from_original_record = build.from_original_record;
  applied.check = build.report;
  applied.problems = build.problems;
  return applied;
}

}  // namespace

Status apply_blocks(Env& env, ApplyReport* report, int code_page,
                    const PairFileAccept& accept) {
  *report = ApplyReport();
  Status status = check_data_file(env);
  if (!status.ok()) return status;
  // One read of the data file and of the record of its blocks as first found
  // serves every block's build, the look at what it holds, and the write.
  BlocksFound found(env, OpenMode::kReadWriteExisting);
  BlockBuild builds[2];
  for (const Block& block : kBlocks) {
    BlockBuild& build = builds[block.number - 1];
    status = build_block(env, found, block, &build, code_page);
    if (!status.ok()) return status;
    if (accept && !accept(block, build.from_pair_file ? &build.pair_bytes : nullptr)) {
      *report = ApplyReport();
      report->refused = true;
      return Status();
    }
    report->blocks.push_back(applied_block(block, build));
    if (!build.problems.empty()) ++report->problems;
  }
  if (report->problems > 0) return Status();

  bool same = true;
  std::vector<BlockBytes> writes;
  for (const Block& block : kBlocks) {
    std::string now;
    status = found.data_block(block, &now);
    if (!status.ok()) return status;
    const BlockBuild& build = builds[block.number - 1];
    same = same && holds_build(now, build);
    writes.push_back({block.begin, build.bytes});
  }
  if (same) return Status();
  DataFileRead* data = found.data_file(&status);
  if (data == nullptr) return status;
  status = write_blocks_journaled(env, data, writes, "reinsertion");
  if (!status.ok()) return status;
  report->written = true;
  return Status();
}

std::string apply_findings_text(const ApplyReport& report) {
  std::string text;
  for (const AppliedBlock& applied : report.blocks) {
    for (const Finding& finding : applied.check.findings) {
      text += describe(finding) + "\n";
    }
    if (applied.from_pair_file && !applied.check.findings.empty()) {
      text += check_summary(kBlocks[applied.block - 1], applied.check) + "\n";
    }
    if (applied.kept_originals > 0) text += kept_originals_warning(applied);
  }
  if (report.problems > 0) {
    for (const AppliedBlock& applied : report.blocks) {
      for (const Finding& problem : applied.problems) {
        text += "bftext: " + describe_problem(problem) + "\n";
      }
    }
    text += std::string("bftext: nothing was written to ") + kDataFile + "\n";
  }
  return text;
}

std::string apply_outcome_text(const ApplyReport& report) {
  std::string text;
  for (const AppliedBlock& applied : report.blocks) {
    text += what_was_built(applied) +
            (report.written ? "; written\n"
                            : std::string("; ") + kDataFile + " holds it already\n");
  }
  return text;
}

}  // namespace bftext
