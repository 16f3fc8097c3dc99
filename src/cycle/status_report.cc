#include "cycle/status_report.h"

#include <nlohmann/json.hpp>

#include "cycle/block_build.h"
#include "game/block_table.h"
#include "io/crc32.h"
#include "text/check_messages.h"
#include "text/code_page.h"
#include "transfer/block_record.h"
#include "transfer/data_file.h"
#include "transfer/journal.h"

namespace bftext {
namespace {

// The words of the changes a record names, as bftext writes them.
struct ChangeWord {
  RecordedChange change;
  const char* word;
};
constexpr ChangeWord kChangeWords[] = {{RecordedChange::kReinsertion, "reinsertion"},
                                       {RecordedChange::kUndo, "undo"},
                                       {RecordedChange::kRedo, "redo"},
                                       {RecordedChange::kRestore, "restore"}};

// The change a record's word names; kOther for a word bftext does not write.
RecordedChange recorded_change(const std::string& word) {
  for (const ChangeWord& known : kChangeWords) {
    if (word.compare(known.word) == 0) return known.change;
  }
  return RecordedChange::kOther;
}

Status block_status(Env& env, BlocksFound& found, const Block& block, BlockStatus* out,
                    BlockBuild* built, int code_page) {
  BlockBuild& build = *built;
  Status status = build_block(env, found, block, &build, code_page);
  if (!status.ok()) return status;
  out->block = block.number;
  out->source = build.from_pair_file  ? TextSource::kPairFile
                : build.bytes.empty() ? TextSource::kNone
                                      : TextSource::kExtractedImage;
  out->texts = build.texts;
  out->translated = build.translated;
  out->untranslated = build.texts - build.translated;
  out->too_long = build.report.overflow_count;
  out->errors = build.report.errors();
  out->warnings = build.report.warnings();
  out->problems = build.problems;
  return Status();
}

// True when the data file's ranges of `record` hold what the record says:
// their old bytes (`old_bytes`), or else the bytes its change wrote.
bool data_matches(BlocksFound& found, const BlockRecord& record, bool old_bytes) {
  for (const RangeRecord& range : record.ranges) {
    for (const Block& block : kBlocks) {
      if (block.begin != range.offset) continue;
      std::string now;
      if (!found.data_block(block, &now).ok()) return false;
      now.resize(range.old_bytes.size());
      if (old_bytes ? now != range.old_bytes : crc32(now) != range.new_crc) return false;
    }
  }
  return !record.ranges.empty();
}

// Tells of a record that reading gave as `status`: `*have` says whether it is
// whole, `*damaged` why it is not. Fails only when it could not be read at all.
Status look_at_record_read(const Status& status, bool* have, std::string* damaged) {
  *have = false;
  if (status.is_not_found()) return Status();
  if (status.is_damaged()) {
    *damaged = status.message();
    return Status();
  }
  *have = status.ok();
  return status;
}

// Reads the record `path` when it is there: `*have` says whether it is whole,
// `*damaged` why it is not. Fails only when it cannot be read at all.
Status look_at_record(Env& env, const std::string& path, BlockRecord* record, bool* have,
                      std::string* damaged) {
  return look_at_record_read(read_record(env, path, record), have, damaged);
}

// Sets what the data file's blocks hold, held against what the folder's
// files `builds` build and against the records: `undo` (null when there is
// none) and `original`, kept when status->original_kept.
void look_at_data_file(BlocksFound& found, const BlockBuild builds[2],
                       const BlockRecord* undo, const BlockRecord& original,
                       FolderStatus* status) {
  bool all_built = true;
  for (const Block& block : kBlocks) {
    const BlockBuild& build = builds[block.number - 1];
    std::string now;
    if (build.bytes.empty() || !found.data_block(block, &now).ok()) {
      all_built = false;
    } else if (!holds_build(now, build)) {
      status->changes_pending = true;
    }
  }
  bool kept_anything = status->original_kept || undo != nullptr ||
                       !status->original_damaged.empty() || !status->undo_damaged.empty();
  if (!kept_anything) {
    status->data_blocks = DataBlocks::kAsFirstFound;  // bftext never wrote them here
  } else if (status->original_kept && data_matches(found, original, true)) {
    status->data_blocks = DataBlocks::kAsFirstFound;
  } else if (undo != nullptr && data_matches(found, *undo, false)) {
    // After a redo (an undo of an undo) the blocks hold the build again.
    if (all_built && !status->changes_pending) {
      status->data_blocks = DataBlocks::kLastAppliedBuild;
    } else if (recorded_change(undo->change) == RecordedChange::kUndo) {
      status->data_blocks = DataBlocks::kUndone;
    } else {
      status->data_blocks = DataBlocks::kChangesNotYetApplied;
    }
  } else {
    status->data_blocks = DataBlocks::kSomethingElse;
  }
}

// Why what the data file's blocks hold cannot be told here; empty when it can.
std::string why_blocks_unknown(Env& env, BlocksFound& found) {
  std::string bytes;
  Status readable = found.data_block(kBlock1, &bytes);
  if (!readable.ok()) {
    std::string reason = readable.message();
    const std::string named = std::string(kDataFile) + ": ";
    if (reason.rfind(named, 0) == 0) reason.erase(0, named.size());
    return "it cannot be read (" + reason + ")";
  }
  // A run from another name keeps its journal and records beside that name.
  NameInfo info;
  std::string real = kDataFile;
  if (!env.describe_name(kDataFile, &info).ok()) return "";
  if (info.symbolic_link &&
      !(env.real_path(kDataFile, &real).ok() && env.describe_name(real, &info).ok()))
    return "";
  if (info.links > 1)
    return "it has " + std::to_string(info.links) +
           " hard links, and other folders may reach it";
  return "";
}

}  // namespace

const char* source_word(TextSource source) {
  switch (source) {
    case TextSource::kPairFile:
      return "pair file";
    case TextSource::kExtractedImage:
      return "extracted image";
    case TextSource::kNone:
      break;
  }
  return "none";
}

const char* data_blocks_word(DataBlocks blocks) {
  switch (blocks) {
    case DataBlocks::kUnknown:
      return "";
    case DataBlocks::kAsFirstFound:
      return "as first found";
    case DataBlocks::kLastAppliedBuild:
      return "last applied build";
    case DataBlocks::kChangesNotYetApplied:
      return "changes not yet applied";
    case DataBlocks::kUndone:
      return "undone";
    case DataBlocks::kSomethingElse:
      break;
  }
  return "something else";
}

std::string undo_word(const FolderStatus& status) {
  if (status.undo == RecordedChange::kOther) return status.other_change;
  for (const ChangeWord& known : kChangeWords) {
    if (known.change == status.undo) return known.word;
  }
  return "";
}

Status folder_status(Env& env, FolderStatus* status, const CodePageChoice& code_page) {
  BlocksFound found(env);
  return folder_status(env, found, status, code_page);
}

Status folder_status(Env& env, BlocksFound& found, FolderStatus* status,
                     const CodePageChoice& code_page) {
  *status = FolderStatus();
  status->code_page = code_page;
  // Every look at the data file's blocks and at the record of them as first
  // found sees one read of each.
  BlockBuild builds[2];
  for (const Block& block : kBlocks) {
    Status read = block_status(env, found, block, &status->blocks[block.number - 1],
                               &builds[block.number - 1], code_page.number);
    if (!read.ok()) return read;
  }
  status->data_file = env.file_exists(kDataFile);
  BlockRecord undo;
  const BlockRecord* original = nullptr;
  bool have_undo = false;
  Status read = look_at_record(env, record_path(env, kUndoFile), &undo, &have_undo,
                               &status->undo_damaged);
  if (read.ok()) {
    read = look_at_record_read(found.original_record(&original), &status->original_kept,
                               &status->original_damaged);
  }
  if (!read.ok()) return read;
  if (have_undo) {
    status->undo = recorded_change(undo.change);
    if (status->undo == RecordedChange::kOther) status->other_change = undo.change;
  }
  if (status->data_file) {
    status->data_blocks_unknown = why_blocks_unknown(env, found);
    if (status->data_blocks_unknown.empty())
      look_at_data_file(found, builds, have_undo ? &undo : nullptr, *original, status);
  }
  return Status();
}

namespace {

// "block 2: 2287 texts in part2.txt, ...", with its problems below.
std::string block_status_text(const BlockStatus& block) {
  const Block& table = kBlocks[block.block - 1];
  std::string text = "block " + std::to_string(block.block) + ": ";
  if (block.source == TextSource::kPairFile) {
    text += plural(block.texts, "text", "texts") + " in " + table.pair_file + ", " +
            std::to_string(block.translated) + " translated, " +
            std::to_string(block.untranslated) + " untranslated, " +
            std::to_string(block.too_long) + " too long";
    if (block.errors + block.warnings > 0) {
      const std::string errors = plural(block.errors, "error", "errors");
      const std::string warnings = plural(block.warnings, "warning", "warnings");
      text += "; " +
              (block.warnings == 0 ? errors
               : block.errors == 0 ? warnings
                                   : errors + " and " + warnings) +
              " ('bftext check --block " + std::to_string(block.block) + "' lists " +
              (block.errors + block.warnings == 1 ? "it" : "them") + ")";
    }
  } else if (block.source == TextSource::kExtractedImage) {
    text +=
        std::string("no pair file; ") + table.extracted_image + " goes back as extracted";
  } else {
    text += "nothing to write back";
  }
  text += "\n";
  for (const Finding& problem : block.problems) {
    text += "  " + describe_problem(problem) + "\n";
  }
  return text;
}

// What the data file's blocks hold, and whether the folder's files hold
// changes not yet written into them.
std::string data_file_text(const FolderStatus& status) {
  std::string text = std::string(kDataFile) + ": ";
  if (!status.data_file) {
    text += "not in this folder\n";
  } else if (!status.data_blocks_unknown.empty()) {
    return text + status.data_blocks_unknown + ", so what its blocks hold is not known\n";
  } else if (status.data_blocks == DataBlocks::kLastAppliedBuild) {
    text += "its blocks hold the last applied build\n";
  } else if (status.data_blocks == DataBlocks::kChangesNotYetApplied) {
    text += status.changes_pending
                ? "its blocks hold the last applied build, and the folder's files hold "
                  "changes not yet applied ('bftext apply' writes them)\n"
                : "its blocks hold the last applied build, which the folder's files no "
                  "longer build (see above)\n";
  } else if (status.data_blocks == DataBlocks::kUndone) {
    text += "its blocks hold what they held before the last change, which was undone\n";
  } else if (status.data_blocks == DataBlocks::kAsFirstFound) {
    text += "its blocks hold the texts as first found\n";
  } else {
    text += "its blocks hold something else than the last applied build\n";
  }
  if (status.changes_pending && status.data_blocks != DataBlocks::kChangesNotYetApplied) {
    text +=
        "  the folder's files hold changes not yet applied ('bftext apply' writes "
        "them)\n";
  }
  return text;
}

// The undo record and the record of the blocks as first found, and the code page.
std::string records_text(const FolderStatus& status) {
  std::string text;
  if (!status.undo_damaged.empty()) {
    text += "undo record: damaged, so 'bftext undo' cannot use it (" +
            status.undo_damaged + ")\n";
  } else {
    text += status.undo == RecordedChange::kNone ? "no undo record\n"
            : status.data_blocks_unknown.empty()
                ? "undo record: 'bftext undo' undoes the last " + undo_word(status) + "\n"
                : "undo record: of the last " + undo_word(status) + "\n";
  }
  if (!status.original_damaged.empty()) {
    text +=
        "record of the blocks as first found: damaged, so 'bftext restore' cannot "
        "use it (" +
        status.original_damaged + ")\n";
  }
  if (status.code_page.number == 0) {
    const std::string first = std::to_string(all_code_pages().front()->number);
    text += "code page: none chosen yet ('--codepage " + first + "'" +
            code_page_numbers().substr(first.size()) + " chooses it)\n";
  } else {
    const std::string number = std::to_string(status.code_page.number);
    text += "code page: " + number + " (Windows-" + number + ")" +
            (status.code_page.remembered ? ", remembered" : "") + "\n";
  }
  return text;
}

}  // namespace

std::string status_text(const FolderStatus& status) {
  std::string text;
  for (const BlockStatus& block : status.blocks) text += block_status_text(block);
  return text + data_file_text(status) + records_text(status);
}

std::string status_json(const FolderStatus& status) {
  // Keys keep the order scripts have seen since the first release.
  using Json = nlohmann::ordered_json;
  Json blocks = Json::array();
  for (const BlockStatus& block : status.blocks) {
    Json problems = Json::array();
    for (const Finding& problem : block.problems) {
      problems.push_back(describe_problem(problem));
    }
    blocks.push_back({{"block", block.block},
                      {"source", source_word(block.source)},
                      {"texts", block.texts},
                      {"translated", block.translated},
                      {"untranslated", block.untranslated},
                      {"too_long", block.too_long},
                      {"errors", block.errors},
                      {"warnings", block.warnings},
                      {"problems", problems}});
  }
  auto text_or_null = [](const std::string& text) {
    return text.empty() ? Json(nullptr) : Json(text);
  };
  const bool known = status.data_file && status.data_blocks_unknown.empty();
  Json json = {
      {"blocks", blocks},
      {"data_file", status.data_file},
      {"data_blocks", known ? Json(data_blocks_word(status.data_blocks)) : Json(nullptr)},
      {"undo", text_or_null(undo_word(status))},
      {"original_kept", status.original_kept},
      {"changes_pending", known ? Json(status.changes_pending) : Json(nullptr)},
      {"undo_damaged", !status.undo_damaged.empty()},
      {"original_damaged", !status.original_damaged.empty()},
      {"code_page",
       status.code_page.number == 0 ? Json(nullptr) : Json(status.code_page.number)}};
  // A problem may quote a translator's bytes in a code page: JSON is UTF-8,
  // so a byte that is not UTF-8 becomes U+FFFD rather than making the whole
  // answer unreadable.
  return json.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace bftext
