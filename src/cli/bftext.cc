#include "cli/bftext.h"

#include <memory>

#include "cli/command_line.h"
#include "cycle/apply.h"
#include "cycle/status.h"
#include "editor/editor.h"
#include "io/block_table.h"
#include "po/export.h"
#include "po/import.h"
#include "text/check.h"
#include "text/format.h"
#include "text/remembered_code_page.h"
#include "text/unformat.h"
#include "transfer/extract.h"
#include "transfer/folder_run.h"
#include "transfer/reinsert.h"
#include "transfer/undo.h"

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

const Block& chosen_block(const CommandLine& line, int default_block) {
  return (line.block != 0 ? line.block : default_block) == 1 ? kBlock1 : kBlock2;
}

int run_unformat(Env& env, const Block& block, bool force, std::ostream& out,
                 std::ostream& err) {
  UnformatOutcome outcome;
  Status status = unformat_block(env, block, force, out, &outcome);
  for (const Finding& finding : outcome.findings) err << describe(finding) << '\n';
  if (!status.ok()) return report(status, err);
  const std::string pair_file = block.pair_file;
  if (!outcome.written) {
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
    return kExitProblem;
  }
  if (outcome.overflows > 0) {
    err << "bftext: " << pair_file << ": " << outcome.overflows
        << (outcome.overflows == 1 ? " text does not fit its slot; it was"
                                   : " texts do not fit their slots; they were")
        << " written whole into " << block.rebuilt_image << ", moving every later text\n";
    return kExitProblem;
  }
  return kExitOk;
}

// A note follows an extraction of blocks that bftext has written into.
int run_extract(Env& env, bool original, std::ostream& err) {
  Status status = extract_blocks(env, original);
  if (!status.ok()) return report(status, err);
  std::string note = original ? "" : applied_build_note(env);
  if (!note.empty()) err << "bftext: note: " << note << '\n';
  return kExitOk;
}

int run_check(Env& env, const Block& block, int code_page, std::ostream& out,
              std::ostream& err) {
  CheckReport found;
  Status status = check_block(env, block, out, &found, code_page);
  if (!status.ok()) return report(status, err);
  return found.errors() == 0 ? kExitOk : kExitProblem;
}

int run_export(Env& env, const Block& block, const CommandLine& line,
               const CodePageChoice& code_page, std::ostream& out, std::ostream& err) {
  ExportOptions options;
  options.code_page = code_page.number != 0 ? code_page.number : kDefaultCodePage;
  options.generator = std::string("bftext ") + BFTEXT_VERSION;
  options.language = line.language;
  options.format = line.csv             ? ExportFormat::kCsv
                   : line.template_file ? ExportFormat::kTemplate
                                        : ExportFormat::kPo;
  options.force = line.force;
  Status status = export_block(env, block, options);
  if (!status.ok()) return report(status, err);
  out << export_file_name(block, options) << ": the texts of " << block.pair_file
      << " in " << code_page_name(options.code_page)
      << (code_page.number == 0 ? ", the default ('--codepage' chooses another)" : "")
      << "\n";
  if (code_page.number == 0) {
    std::vector<std::string> notes;
    remember_code_page_if_none(env, options.code_page, &notes);
    for (const std::string& note : notes) err << "bftext: " << note << '\n';
  }
  return kExitOk;
}

int run_import(Env& env, const Block& block, const CommandLine& line,
               const CodePageChoice& code_page, std::ostream& out, std::ostream& err) {
  ImportOptions options;
  options.use_fuzzy = line.fuzzy;
  options.code_page = code_page;
  options.path = line.input;
  ImportReport imported;
  Status status = import_block(env, block, options, err, &imported);
  if (!status.ok()) return report(status, err);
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
  // Then what check says of the pair file as it now is.
  for (const Finding& finding : imported.check.findings) out << describe(finding) << "\n";
  out << check_summary(block, imported.check) << "\n";
  return imported.check.errors() == 0 ? kExitOk : kExitProblem;
}

int run_apply(Env& env, int code_page, std::ostream& out, std::ostream& err) {
  int problems = 0;
  Status status = apply_blocks(env, out, err, &problems, code_page);
  if (!status.ok()) return report(status, err);
  return problems == 0 ? kExitOk : kExitProblem;
}

int run_status(Env& env, bool json, const CodePageChoice& code_page, std::ostream& out,
               std::ostream& err) {
  FolderStatus folder;
  Status status = folder_status(env, &folder, code_page);
  if (!status.ok()) return report(status, err);
  out << (json ? status_json(folder) : status_text(folder));
  return kExitOk;
}

// Undo and restore say what they did on `out`.
int run_undo(Env& env, bool restore, std::ostream& out, std::ostream& err) {
  std::string done;
  Status status =
      restore ? restore_original_blocks(env, &done) : undo_last_change(env, &done);
  if (!status.ok()) return report(status, err);
  out << done << '\n';
  return kExitOk;
}

int run_edit(Env& env, const CommandLine& line, int code_page, std::ostream& out,
             std::ostream& err) {
  EditorOptions options;
  options.block = chosen_block(line, 2);
  options.code_page = code_page;
  options.port = line.port;
  options.open_browser = !line.no_browser;
  return report(serve_editor(env, options, out, err), err);
}

// The verbs that work on text files only need not recover the data file;
// status only reports on it.
DataFileUse data_file_use(const std::string& verb) {
  if (verb == "format" || verb == "check" || verb == "unformat" || verb == "export" ||
      verb == "import")
    return DataFileUse::kNone;
  return verb == "status" ? DataFileUse::kReports : DataFileUse::kDepends;
}

// True when `verb` takes --codepage: it converts or counts characters.
bool takes_code_page(const VerbInfo& verb) {
  for (const VerbOption& option : verb.options) {
    if (std::string(option.name) == "--codepage") return true;
  }
  return false;
}

int run_verb(Env& env, const CommandLine& line, const CodePageChoice& code_page,
             std::ostream& out, std::ostream& err) {
  if (line.verb == "extract") return run_extract(env, line.original, err);
  if (line.verb == "format") {
    return report(format_block(env, chosen_block(line, 1), line.force), err);
  }
  if (line.verb == "export") {
    return run_export(env, chosen_block(line, 2), line, code_page, out, err);
  }
  if (line.verb == "import") {
    return run_import(env, chosen_block(line, 2), line, code_page, out, err);
  }
  if (line.verb == "check") {
    return run_check(env, chosen_block(line, 2), code_page.number, out, err);
  }
  if (line.verb == "unformat") {
    return run_unformat(env, chosen_block(line, 2), line.force, out, err);
  }
  if (line.verb == "apply") return run_apply(env, code_page.number, out, err);
  if (line.verb == "status") return run_status(env, line.json, code_page, out, err);
  if (line.verb == "undo") return run_undo(env, false, out, err);
  if (line.verb == "edit") return run_edit(env, line, code_page.number, out, err);
  if (line.verb == "restore") return run_undo(env, true, out, err);
  return report(reinsert_blocks(env), err);
}

// `exit_status`, or 1 when what went to `out` could not be written (a full
// disk, a closed pipe), said on `err`.
int flushed(std::ostream& out, std::ostream& err, int exit_status) {
  if (out.flush()) return exit_status;
  err << "bftext: cannot write to standard output\n";
  return kExitProblem;
}

}  // namespace

int run_bftext(Env& env, const std::vector<std::string>& args, std::ostream& out,
               std::ostream& err) {
  CommandLine line;
  Status status = parse_command_line(args, &line);
  const VerbInfo* verb = find_verb(line.verb);
  if (!status.ok()) {
    err << "bftext: " << status.message() << "\n";
    if (verb != nullptr) {
      err << "usage: bftext [-C DIR] " << synopsis(*verb) << "; 'bftext " << verb->name
          << " --help' says more\n";
    } else {
      err << "usage: bftext [-C DIR] VERB [OPTIONS]; 'bftext --help' lists the verbs\n";
    }
    return kExitUsage;
  }
  if (line.help) {
    out << (verb != nullptr ? verb_help_text(*verb) : help_text());
    return flushed(out, err, kExitOk);
  }
  if (line.version) {
    out << "bftext " << BFTEXT_VERSION << '\n';
    return flushed(out, err, kExitOk);
  }
  if (!line.dir.empty()) {
    status = env.change_dir(line.dir);
    if (!status.ok()) return report(status, err);
  }
  std::unique_ptr<FileLock> lock;
  std::vector<std::string> notes;
  status = start_folder_run(env, data_file_use(line.verb), &lock, &notes);
  CodePageChoice code_page;
  if (status.ok() && takes_code_page(*verb)) {
    status = choose_code_page(env, line.codepage, &code_page, &notes);
  }
  for (const std::string& note : notes) err << "bftext: " << note << '\n';
  if (!status.ok()) return report(status, err);
  // The page takes the lock for each of its writes, so that other runs can
  // work in the folder while it is open.
  if (line.verb == "edit") lock.reset();
  return flushed(out, err, run_verb(env, line, code_page, out, err));
}

}  // namespace bftext
