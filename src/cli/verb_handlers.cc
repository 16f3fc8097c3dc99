#include "cli/verb_handlers.h"

#include <string>
#include <vector>

#include "cli/bftext.h"
#include "cli/help.h"
#include "cycle/apply.h"
#include "cycle/package.h"
#include "cycle/status_report.h"
#include "editor/editor.h"
#include "text/check.h"
#include "text/code_page_guess.h"
#include "text/format.h"
#include "text/remembered_code_page.h"
#include "text/unformat.h"
#include "transfer/extract.h"
#include "transfer/reinsert.h"
#include "transfer/undo.h"
#include "translation_files/export.h"
#include "translation_files/import.h"

namespace bftext {

// Silent on success, so a handler with nothing more to say can return it directly. One with steps
// left tests ok() first and comes here only to fail.
int report(const Status& status, std::ostream& err) {
  if (status.ok()) return kExitOk;
  err << "bftext: " << status.message() << '\n';
  return kExitProblem;
}

// A note follows an extraction of blocks that bftext has written into.
int run_extract(const VerbCall& call) {
  bool original = call.line.original;
  std::vector<std::string> chars;
  BlocksFound found(call.env);  // read once for the images and the note
  Status status = extract_blocks(call.env, found, original, &chars);
  if (!status.ok()) return report(status, call.err);
  call.out << kBlock1.extracted_image << ", " << kBlock2.extracted_image
           << ": the blocks of "
           << (original ? "loc_UK_cmn.bf as first found" : "loc_UK_cmn.bf")
           << "; next: 'bftext format --block 2'\n";
  std::string note = original ? "" : applied_build_note(found, chars);
  if (!note.empty()) call.err << "bftext: note: " << note << '\n';
  return kExitOk;
}

int run_format(const VerbCall& call) {
  const Block& block = *call.block;
  Status status = format_block(call.env, block, call.line.force);
  if (!status.ok()) return report(status, call.err);
  const std::string block_option = block.number == 1 ? " --block 1" : "";
  call.out << block.pair_file << ", " << block.count_file << ": the texts of "
           << block.extracted_image << "; next: 'bftext edit" << block_option
           << "', or translate in " << block.pair_file << " or through 'bftext export"
           << block_option << "'\n";
  return kExitOk;
}

int run_export(const VerbCall& call) {
  const Block& block = *call.block;
  const CommandLine& line = call.line;
  const CodePageChoice& code_page = call.code_page;
  ExportOptions options;
  options.code_page = code_page.number != 0 ? code_page.number : kDefaultCodePage;
  options.generator = version_text();
  options.language = line.language;
  options.format = line.xlsx            ? ExportFormat::kXlsx
                   : line.csv           ? ExportFormat::kCsv
                   : line.template_file ? ExportFormat::kTemplate
                                        : ExportFormat::kPo;
  options.force = line.force;
  Status status = export_block(call.env, block, options);
  if (!status.ok()) return report(status, call.err);
  call.out << export_file_name(block, options) << ": the texts of " << block.pair_file
           << " in " << code_page_name(options.code_page)
           << (code_page.number == 0 ? ", the default ('--codepage' chooses another)"
                                     : "")
           << "\n";
  return kExitOk;
}

namespace {

// What import changed in the pair file, on one line.
void say_imported(const Block& block, const ImportReport& imported, std::ostream& out) {
  out << block.pair_file << ": ";
  if (imported.changed == 0) {
    out << "nothing to change (" << imported.translations << " entries of "
        << imported.path << " taken";
  } else {
    out << imported.changed << " replacement" << (imported.changed == 1 ? "" : "s")
        << " changed (" << imported.translations << " entries of " << imported.path
        << " taken";
  }
  out << ", " << code_page_name(imported.code_page);
  if (imported.fuzzy_skipped > 0) {
    out << "; " << imported.fuzzy_skipped << " fuzzy left out: --fuzzy takes them";
  }
  out << ")";
  if (imported.backup_kept) out << "; the previous file is " << block.pair_file << ".bak";
  out << "\n";
  if (imported.removed > 0) {
    out << block.pair_file << ": " << imported.removed
        << (imported.removed == 1 ? " translation" : " translations")
        << " emptied, as the file has them empty:";
    for (const std::string& slot : imported.removed_slots) out << " " << slot;
    if (imported.removed > static_cast<long>(imported.removed_slots.size()))
      out << " ...";
    out << "\n";
  }
}

}  // namespace

int run_import(const VerbCall& call) {
  const Block& block = *call.block;
  ImportOptions options;
  options.use_fuzzy = call.line.fuzzy;
  options.allow_empty = call.line.allow_empty;
  options.code_page = call.code_page;
  options.path = call.line.input;
  ImportReport imported;
  Status status = import_block(call.env, block, options, &imported);
  call.err << import_problems_text(imported);
  if (!status.ok()) return report(status, call.err);
  *call.used_code_page = true;
  say_imported(block, imported, call.out);
  // Then what check says of the pair file as it now is.
  call.out << check_listing(block, imported.check);
  return imported.check.errors() == 0 ? kExitOk : kExitProblem;
}

int run_edit(const VerbCall& call) {
  if (call.code_page.number == 0) {
    const int guessed = guess_translations_code_page(call.env, *call.block);
    if (guessed != 0) {
      call.err << "bftext: note: the translations in " << call.block->pair_file
               << " look like " << code_page_name(guessed)
               << ", and no code page is given or remembered: the page counts in "
               << code_page_name(kDefaultCodePage) << "; 'bftext edit --codepage "
               << guessed << "' counts them right\n";
    } else if (call.env.file_exists(call.block->pair_file)) {
      call.err << "bftext: note: no code page is given or remembered: the page counts "
                  "in "
               << code_page_name(kDefaultCodePage)
               << "; for Cyrillic or Central European letters give --codepage 1251 or "
                  "1250\n";
    }
  }
  EditorOptions options;
  options.block = *call.block;
  options.code_page = call.code_page.number;
  options.port = call.line.port;
  options.open_browser = !call.line.no_browser;
  return report(serve_editor(call.env, options, call.out, call.err), call.err);
}

int run_check(const VerbCall& call) {
  CheckReport found;
  Status status = check_block_files(call.env, *call.block, &found, call.code_page.number);
  if (!status.ok()) return report(status, call.err);
  *call.used_code_page = true;
  call.out << check_listing(*call.block, found);
  return found.errors() == 0 ? kExitOk : kExitProblem;
}

int run_apply(const VerbCall& call) {
  ApplyReport applied;
  Status status = apply_blocks(call.env, &applied, call.code_page.number);
  call.err << apply_findings_text(applied);
  if (!status.ok()) return report(status, call.err);
  *call.used_code_page = true;
  if (applied.problems > 0) return kExitProblem;
  call.out << apply_outcome_text(applied);
  return kExitOk;
}

int run_status(const VerbCall& call) {
  FolderStatus folder;
  Status status = folder_status(call.env, &folder, call.code_page);
  if (!status.ok()) return report(status, call.err);
  // What the folder's state turns out to be does not affect the exit status; only failing to read
  // it does.
  call.out << (call.line.json ? status_json(folder) : status_text(folder));
  return kExitOk;
}

namespace {

// Why unformat wrote nothing: the errors check found, or the texts too long.
void say_nothing_written(const Block& block, const UnformatOutcome& outcome,
                         std::ostream& err) {
  const std::string pair_file = block.pair_file;
  // Errors come before overflows: with 2 errors and 1 text too long, only the 2 errors are told.
  // The other branch therefore expects at least one overflow.
  if (outcome.file_errors > 0) {
    err << "bftext: " << pair_file << ": " << outcome.file_errors
        << (outcome.file_errors == 1 ? " error" : " errors")
        << "; nothing was written ('bftext unformat --block " << block.number
        << " --force' writes the image all the same)\n";
  } else {
    err << "bftext: " << pair_file << ": " << outcome.overflows
        << (outcome.overflows == 1 ? " text does not fit its slot"
                                   : " texts do not fit their slots")
        << "; nothing was written ('bftext unformat --block " << block.number
        << " --force' writes " << (outcome.overflows == 1 ? "it" : "them")
        << " whole, moving every later text)\n";
  }
}

}  // namespace

int run_unformat(const VerbCall& call) {
  const Block& block = *call.block;
  UnformatOutcome outcome;
  Status status = unformat_block(
      call.env, block, call.line.force,
      [&](const Pair& pair) {
        call.out << overflow_warning(pair) << std::flush;
        call.env.wait_for_key(kKeyPrompt);
      },
      &outcome);
  if (outcome.untold_overflows > 0) {
    call.out << outcome.untold_overflows << " more texts do not fit" << std::endl;
  }
  for (const Finding& finding : outcome.findings) call.err << describe(finding) << '\n';
  if (!status.ok()) return report(status, call.err);
  if (!outcome.written) {
    say_nothing_written(block, outcome, call.err);
    return kExitProblem;
  }
  if (outcome.overflows > 0) {
    call.err << "bftext: " << block.pair_file << ": " << outcome.overflows
             << (outcome.overflows == 1 ? " text does not fit its slot; it was"
                                        : " texts do not fit their slots; they were")
             << " written whole into " << block.rebuilt_image
             << ", moving every later text\n";
    return kExitProblem;
  }
  return kExitOk;
}

int run_reinsert(const VerbCall& call) {
  ReinsertOutcome outcome;
  Status status = reinsert_blocks(call.env, &outcome);
  if (status.ok() && outcome.already_installed) {
    call.out << "the translation is already installed in " << kDataFile
             << "; nothing was written\n";
  }
  return report(status, call.err);
}

namespace {

// Undo and restore say what they did on `out`.
int said(const Status& status, const std::string& done, const VerbCall& call) {
  // On failure `done` is dropped and only the Status message is shown.
  if (!status.ok()) return report(status, call.err);
  call.out << done << '\n';
  return kExitOk;
}

}  // namespace

int run_undo(const VerbCall& call) {
  std::string done;
  Status status = undo_last_change(call.env, &done);
  return said(status, done, call);
}

int run_restore(const VerbCall& call) {
  std::string done;
  Status status = restore_original_blocks(call.env, &done);
  return said(status, done, call);
}

int run_package(const VerbCall& call) {
  PackageOptions options;
  if (!call.line.name.empty()) options.name = call.line.name;
  options.language = call.line.language;
  options.programs_dir = call.line.programs;
  options.zip = call.line.zip;
  options.vcdiff = call.line.vcdiff;
  options.code_page = call.code_page;
  PackageReport made;
  Status status = make_package(call.env, options, &made);
  for (const std::string& note : made.notes) call.err << "bftext: " << note << '\n';
  if (!status.ok()) return report(status, call.err);
  call.out << made.path << ": the translation for players, with "
           << (made.windows_programs ? "the Windows programs"
                                     : "programs for this system")
           << ":";
  for (const std::string& file : made.files) call.out << " " << file;
  call.out << "\n";
  return kExitOk;
}

}  // namespace bftext
