// Where the translation stands at a glance: per block, how many texts are
// translated and whether its files have problems; whether the data file
// holds its texts as first found, the last applied build or something else;
// whether the folder's files hold changes not yet applied; and whether an undo
// record is there, or damaged.
#ifndef BFTEXT_CYCLE_STATUS_REPORT_H_
#define BFTEXT_CYCLE_STATUS_REPORT_H_

#include <string>
#include <vector>

#include "platform/env.h"
#include "platform/status.h"
#include "text/code_page.h"
#include "text/finding.h"
#include "transfer/blocks_found.h"

namespace bftext {

// Where a block's texts come from when they are written back.
enum class TextSource { kNone, kPairFile, kExtractedImage };

// What the data file's blocks hold. kChangesNotYetApplied: the last change,
// but the folder's files build something else or nothing; kUndone: as before
// the last change, which was an undo.
enum class DataBlocks {
  kUnknown,
  kAsFirstFound,
  kLastAppliedBuild,
  kChangesNotYetApplied,
  kUndone,
  kSomethingElse
};

// The change an undo record would undo; kOther for a word bftext does not write.
enum class RecordedChange { kNone, kReinsertion, kUndo, kRedo, kRestore, kOther };

// The words of each state in text and JSON: "pair file", "as first found"
// and the like; "" for DataBlocks::kUnknown.
const char* source_word(TextSource source);
const char* data_blocks_word(DataBlocks blocks);

struct BlockStatus {
  int block = 0;
  TextSource source = TextSource::kNone;
  long texts = 0, translated = 0, untranslated = 0, too_long = 0;
  long errors = 0, warnings = 0;
  std::vector<Finding> problems;  // why the block cannot be built, each an error
};

struct FolderStatus {
  BlockStatus blocks[2];
  bool data_file = false;
  // Why what the data file's blocks hold is not known, though it is there: it
  // cannot be read, or other names reach it, so that this folder's records
  // may not describe it. Then data_blocks stays kUnknown.
  std::string data_blocks_unknown;
  // kUnknown when there is no data file or data_blocks_unknown says why.
  DataBlocks data_blocks = DataBlocks::kUnknown;
  // The folder's files build a block that differs from the data file's.
  bool changes_pending = false;
  RecordedChange undo = RecordedChange::kNone;  // what the undo record would undo
  std::string other_change;                     // the record's word when undo is kOther
  std::string undo_damaged;  // why the undo record is not usable; empty if it is
  bool original_kept = false;
  std::string original_damaged;  // likewise for the record of the first found
  CodePageChoice code_page;      // of the texts, as given or remembered
};

// The record's word for the change `status.undo`; empty when there is none.
std::string undo_word(const FolderStatus& status);

// Looks at the folder without changing anything; the texts are in
// `code_page`. Fails only when a file that is there cannot be read; a
// damaged record is said in `*status`.
Status folder_status(Env& env, FolderStatus* status,
                     const CodePageChoice& code_page = CodePageChoice());

// Like folder_status() above, with the blocks as first found and as the data
// file holds them from `found`, so that a caller that goes on to use them
// works on the same bytes.
Status folder_status(Env& env, BlocksFound& found, FolderStatus* status,
                     const CodePageChoice& code_page);

// The status as lines of text, or as one JSON object.
std::string status_text(const FolderStatus& status);
std::string status_json(const FolderStatus& status);

}  // namespace bftext

#endif  // BFTEXT_CYCLE_STATUS_REPORT_H_
