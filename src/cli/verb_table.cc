#include "cli/verb_table.h"

#include <string>

#include "cli/verb_handlers.h"
#include "text/code_page.h"

namespace bftext {
namespace {

// The --codepage option as the verbs that convert or count characters take it.
VerbOption code_page_option() {
  // Made once for the many verbs that take it.
  static const std::string help = "the code page of the texts: " + code_page_numbers() +
                                  "; given once,\nit is remembered";
  return {"--codepage", help};
}

// Each verb's entry; verbs() lists them in the order of --help.

VerbInfo extract_verb() {
  VerbInfo verb;
  verb.name = "extract";
  verb.run = run_extract;
  verb.default_block = kBothBlocks;
  verb.data_file = DataFileUse::kDepends;
  verb.summary = "copy both blocks of loc_UK_cmn.bf into org.txt and org2.txt";
  verb.options = {{"--original",
                   "the blocks as first found (loc_UK_cmn.bf.bftext-original),\n"
                   "not as loc_UK_cmn.bf holds them now"}};
  verb.reads = "loc_UK_cmn.bf; with --original, loc_UK_cmn.bf.bftext-original\n";
  verb.writes = "org.txt (block 1), org2.txt (block 2)\n";
  verb.details =
      "Both blocks are read and checked before either image is written. After\n"
      "an apply the blocks hold the translated build, and so do the images:\n"
      "a note says so; --original gives the texts as first found.\n";
  verb.example = "bftext extract";
  return verb;
}

VerbInfo format_verb() {
  VerbInfo verb;
  verb.name = "format";
  verb.run = run_format;
  verb.default_block = 1;
  verb.data_file = DataFileUse::kNone;
  verb.summary = "make a pair file and a count file from a block image";
  verb.options = {{"--force",
                   "replace a pair file that holds entered replacements, keeping it as\n"
                   "part1.txt.bak or part2.txt.bak"}};
  verb.reads = "org.txt (block 1) or org2.txt (block 2)\n";
  verb.writes =
      "part1.txt and char_num1.txt (block 1), or\n"
      "part2.txt and char_num2.txt (block 2)\n";
  verb.details =
      "The pair file holds each text on a line, followed by a line for its\n"
      "replacement; the count file holds the length of each text's slot.\n";
  verb.example = "bftext format --block 2";
  return verb;
}

VerbInfo export_verb() {
  VerbInfo verb;
  verb.name = "export";
  verb.run = run_export;
  verb.default_block = 2;
  verb.data_file = DataFileUse::kNone;
  verb.summary = "write the texts of a pair file as a PO file, part2.po";
  verb.options = {
      {"--codepage", "the code page of the texts: " + code_page_numbers() +
                         "; given once, it\n"
                         "is remembered (without one: the remembered one, else " +
                         std::to_string(kDefaultCodePage) + ")"},
      {"--language",
       "the translation's language for the PO header (kept\n"
       "from the previous PO file when not given)"},
      {"--template",
       "write the template part1.pot or part2.pot instead, every\n"
       "translation empty, for msginit, msgmerge and Weblate"},
      {"--csv", "write part1.csv or part2.csv instead, for scripts"},
      {"--xlsx",
       "write the workbook part1.xlsx or part2.xlsx instead, for\n"
       "Excel, LibreOffice and Google Sheets"},
      {"--force",
       "replace a PO, CSV or workbook file that holds translations not\n"
       "yet imported, keeping it as part2.po.bak, part2.csv.bak or\n"
       "part2.xlsx.bak"}};
  verb.reads =
      "part1.txt and char_num1.txt (block 1), or\n"
      "part2.txt and char_num2.txt (block 2)\n";
  verb.writes =
      "part1.po (block 1) or part2.po (block 2); with --template part2.pot,\n"
      "with --csv part2.csv, with --xlsx part2.xlsx\n";
  verb.details =
      "A UTF-8 PO file for Poedit, Weblate, Lokalize or any PO editor: one entry a\n"
      "text, the slot's limit in bytes in a comment and in Weblate's flags\n"
      "(max-length:N with each line break counted as two), so that an editor\n"
      "that reads them holds each translation to its slot. gettext's own tools\n"
      "and Poedit drop the flags; import and check still hold the limit. The\n"
      "CSV file (UTF-8 with a byte order mark) has the columns slot, limit,\n"
      "original and translation. The workbook has one sheet with those columns\n"
      "and used, a formula counting the bytes each translation takes; every\n"
      "text is a text cell, and a translation too long turns red.\n";
  verb.example = "bftext export --codepage 1251 --language uk";
  return verb;
}

VerbInfo import_verb() {
  VerbInfo verb;
  verb.name = "import";
  verb.run = run_import;
  verb.default_block = 2;
  verb.data_file = DataFileUse::kNone;
  verb.summary = "take the translations of a PO, CSV or workbook file into its pair file";
  verb.options = {{"--fuzzy", "take fuzzy translations too"},
                  {"--allow-empty",
                   "take a file whose translations are all empty (a template),\n"
                   "emptying those of the pair file"},
                  {"--codepage",
                   "the code page, when the file does not name the one of its\n"
                   "export (a CSV file or workbook never does); given once, it is\n"
                   "remembered"}};
  verb.reads =
      "FILE (part1.po or part2.po when not given), part1.txt and\n"
      "char_num1.txt (block 1), or part2.txt and char_num2.txt (block 2)\n";
  verb.writes =
      "part1.txt (block 1) or part2.txt (block 2): the replacement lines only;\n"
      "the previous file is kept as part1.txt.bak or part2.txt.bak\n";
  verb.details =
      "Entries are matched by their context; a PO file from another extraction,\n"
      "or a character the code page cannot hold, is refused and nothing is\n"
      "written. Then the texts are checked as check does, each problem of a\n"
      "translation told at its line of FILE with its slot; exit 1 when any\n"
      "does not fit its slot.\n";
  verb.example = "bftext import part2.csv";
  verb.operand = "FILE";
  verb.operand_help =
      "the PO file (.po), CSV file (.csv) or workbook (.xlsx) to take the\n"
      "translations from";
  return verb;
}

VerbInfo edit_verb() {
  VerbInfo verb;
  verb.name = "edit";
  verb.run = run_edit;
  verb.default_block = 2;
  verb.data_file = DataFileUse::kDepends;
  verb.summary = "translate in the browser, each text's room in its slot shown";
  verb.options = {code_page_option(),
                  {"--port", "the port to serve on (a free one when not given)"},
                  {"--no-browser", "only print the address; open no browser"}};
  verb.reads =
      "part1.txt and char_num1.txt (block 1), or\n"
      "part2.txt and char_num2.txt (block 2); org.txt or org2.txt when there\n";
  verb.writes =
      "part1.txt or part2.txt: the replacement lines only, as you type;\n"
      "loc_UK_cmn.bf through the journal on 'Apply to the game'\n";
  verb.details =
      "Serves a page on 127.0.0.1 and prints its address, with a secret token,\n"
      "as the first line. Each text shows the bytes it takes in the code page\n"
      "and the room in its slot; changes are saved within a second. A text\n"
      "changed on disk since the page loaded it is never overwritten: the\n"
      "page shows both versions. Refuses to start without the pair file.\n"
      "Runs until the page's Close button or Ctrl+C.\n";
  verb.example = "bftext edit";
  verb.locks_each_write = true;
  return verb;
}

VerbInfo check_verb() {
  VerbInfo verb;
  verb.name = "check";
  verb.run = run_check;
  verb.default_block = 2;
  verb.data_file = DataFileUse::kNone;
  verb.summary = "list texts too long and pair and count files that do not match";
  verb.options = {code_page_option()};
  verb.reads =
      "part1.txt and char_num1.txt (block 1), or\n"
      "part2.txt and char_num2.txt (block 2); org.txt or org2.txt when there\n";
  verb.writes = "nothing; lists every problem as FILE:LINE: error: ... or warning: ...\n";
  verb.details =
      "Errors: a text that leaves no room for a zero byte in its slot; pair and\n"
      "count files that no longer belong together (a line added or removed, a\n"
      "slot length changed); a pair file saved as UTF-16, with a byte order mark,\n"
      "or saved as UTF-8 as a whole while the block is in a one-byte code page.\n"
      "Warnings never change the exit status, which is 1 when there is an error.\n";
  verb.example = "bftext check";
  return verb;
}

VerbInfo apply_verb() {
  VerbInfo verb;
  verb.name = "apply";
  verb.run = run_apply;
  verb.default_block = kBothBlocks;
  verb.data_file = DataFileUse::kDepends;
  verb.summary = "check, rebuild and write both blocks into loc_UK_cmn.bf in one step";
  verb.options = {code_page_option()};
  verb.reads =
      "per block its pair and count files when both are there, else its\n"
      "extracted image (org.txt, org2.txt); loc_UK_cmn.bf\n";
  verb.writes =
      "loc_UK_cmn.bf, in place, through the journal; loc_UK_cmn.bf.bftext-undo\n";
  verb.details =
      "Each pair file is checked as check does; a text with a replacement gets\n"
      "it as unformat writes it, every other keeps its bytes as first found\n"
      "(0x85 and line breaks too), and a changed original text is not written.\n"
      "When either block has a problem, every finding is listed and nothing is\n"
      "written. Never waits for a key. 'bftext undo' takes it back.\n";
  verb.example = "bftext apply";
  return verb;
}

VerbInfo status_verb() {
  VerbInfo verb;
  verb.name = "status";
  verb.run = run_status;
  verb.default_block = kBothBlocks;
  verb.data_file = DataFileUse::kReports;
  verb.summary =
      "say where the translation stands: texts translated, problems, data file";
  verb.options = {{"--json", "the same as one JSON object, for scripts and editors"},
                  code_page_option()};
  verb.reads =
      "the pair, count and image files of both blocks; loc_UK_cmn.bf and its\n"
      "undo record and first-found record\n";
  verb.writes = "nothing\n";
  verb.details =
      "Per block: texts, translated, untranslated, too long, and problems; whether\n"
      "the data file holds the texts as first found, the last applied build or\n"
      "something else, and whether the files hold changes not yet applied;\n"
      "whether an undo record is there, or damaged. Exits 0.\n";
  verb.example = "bftext status --json";
  return verb;
}

VerbInfo unformat_verb() {
  VerbInfo verb;
  verb.name = "unformat";
  verb.run = run_unformat;
  verb.default_block = 2;
  verb.data_file = DataFileUse::kNone;
  verb.summary = "rebuild a block image from its pair and count files";
  verb.options = {{"--force",
                   "write the image although check finds errors, each text\n"
                   "whole, even one too long"}};
  verb.reads =
      "part1.txt and char_num1.txt (block 1), or\n"
      "part2.txt and char_num2.txt (block 2); org.txt or org2.txt when there\n";
  verb.writes = "unformated01.txt (block 1) or unformated02.txt (block 2)\n";
  verb.details =
      "Each text is padded with zero bytes to the length of its slot. The files\n"
      "are checked first, as check does: on an error nothing is written. A text\n"
      "that does not fit is shown and the tool waits for a key; then nothing is\n"
      "written and the exit status is 1. With --force the image is written all\n"
      "the same, each text whole, moving every text after one too long.\n";
  verb.example = "bftext unformat";
  return verb;
}

VerbInfo reinsert_verb() {
  VerbInfo verb;
  verb.name = "reinsert";
  verb.run = run_reinsert;
  verb.default_block = kBothBlocks;
  verb.data_file = DataFileUse::kDepends;
  verb.summary = "write unformated01.txt and unformated02.txt into loc_UK_cmn.bf";
  verb.options = {};
  verb.reads = "unformated01.txt, unformated02.txt\n";
  verb.writes = "loc_UK_cmn.bf, in place (its size and every other byte stay)\n";
  verb.details =
      "Both images and the data file are checked before anything is written;\n"
      "on a refusal the data file is left exactly as it was. To keep a block\n"
      "as extracted, copy its image first: cp org.txt unformated01.txt\n"
      "Beside a package's bftext-package.txt, the images are written only into\n"
      "the game version it names, and not again once they are there.\n";
  verb.example = "bftext reinsert";
  return verb;
}

VerbInfo undo_verb() {
  VerbInfo verb;
  verb.name = "undo";
  verb.run = run_undo;
  verb.default_block = kBothBlocks;
  verb.data_file = DataFileUse::kDepends;
  verb.summary = "put back the blocks as they were before the last change (again: redo)";
  verb.options = {};
  verb.reads = "loc_UK_cmn.bf.bftext-undo, loc_UK_cmn.bf\n";
  verb.writes = "loc_UK_cmn.bf, in place; loc_UK_cmn.bf.bftext-undo\n";
  verb.details =
      "Every reinsert, undo and restore keeps the bytes it overwrote in\n"
      "loc_UK_cmn.bf.bftext-undo; undo puts them back and keeps the bytes it\n"
      "overwrote in their place, so a second undo redoes the change. Refused\n"
      "when the blocks were changed since by other means.\n";
  verb.example = "bftext undo";
  return verb;
}

VerbInfo restore_verb() {
  VerbInfo verb;
  verb.name = "restore";
  verb.run = run_restore;
  verb.default_block = kBothBlocks;
  verb.data_file = DataFileUse::kDepends;
  verb.summary = "put back the blocks as the first reinsertion here found them";
  verb.options = {};
  verb.reads = "loc_UK_cmn.bf.bftext-original, loc_UK_cmn.bf\n";
  verb.writes = "loc_UK_cmn.bf, in place; loc_UK_cmn.bf.bftext-undo\n";
  verb.details =
      "The first reinsertion in a folder keeps both blocks as it found them in\n"
      "loc_UK_cmn.bf.bftext-original, which is never replaced; restore puts\n"
      "them back. 'bftext undo' takes a restore back. On blocks that are as\n"
      "first found already nothing is written and the undo record stays.\n";
  verb.example = "bftext restore";
  return verb;
}

VerbInfo package_verb() {
  VerbInfo verb;
  verb.name = "package";
  verb.run = run_package;
  verb.default_block = kBothBlocks;
  verb.data_file = DataFileUse::kDepends;
  verb.summary = "make the folder that players install the translation from";
  verb.options = {{"--name", "the translation's name (translation when not given)"},
                  {"--language", "its language; the folder is then NAME-LL"},
                  {"--programs",
                   "the folder of the bftext and bftext-reinsert to hand on (the\n"
                   "folder of this program when not given); .exe programs when it\n"
                   "holds them, so a Linux build packages the Windows programs"},
                  {"--zip", "write the ZIP file NAME-LL.zip instead of the folder"},
                  {"--vcdiff", "add loc_UK_cmn.bf.vcdiff, a standard VCDIFF patch"},
                  code_page_option()};
  verb.reads =
      "loc_UK_cmn.bf, loc_UK_cmn.bf.bftext-original, the pair and count files;\n"
      "the programs\n";
  verb.writes =
      "the folder NAME-LL (with --zip, NAME-LL.zip): unformated01.txt,\n"
      "unformated02.txt, bftext-package.txt, bftext-reinsert, bftext, README.txt\n"
      "(and loc_UK_cmn.bf.vcdiff)\n";
  verb.details =
      "Made only when loc_UK_cmn.bf holds the last applied build. Players copy\n"
      "the files into the game folder and double-click bftext-reinsert, which\n"
      "writes the translation only into the game version it was made for\n"
      "(bftext-package.txt holds a SHA-256 of each block as first found and as\n"
      "translated); 'bftext restore' takes it back.\n";
  verb.example =
      "bftext package --name my-translation --language uk --programs C:\\bftext";
  return verb;
}

}  // namespace

const std::vector<VerbInfo>& verbs() {
  // Each entry is moved in: a braced list would copy every entry once more,
  // on every run, before its verb starts.
  static const std::vector<VerbInfo> all = [] {
    std::vector<VerbInfo> entries;
    for (VerbInfo (*entry)() :
         {extract_verb, format_verb, export_verb, import_verb, edit_verb, check_verb,
          apply_verb, status_verb, unformat_verb, reinsert_verb, undo_verb, restore_verb,
          package_verb}) {
      entries.push_back(entry());
    }
    return entries;
  }();
  return all;
}

// The whole name must match, case included: "apply" finds its entry, while "Apply", "app" and an
// empty name give null, which the caller has to test for. The table owns the entry.
const VerbInfo* find_verb(const std::string& name) {
  // The loop variable must stay a reference: the address of a copy would dangle once the function
  // returns.
  for (const VerbInfo& verb : verbs()) {
    if (name == verb.name) return &verb;
  }
  return nullptr;
}

// Returns a new vector, but the strings in it are literals, so they outlast it. For unformat it
// holds --block and --force; for extract just --original.
std::vector<VerbOption> accepted_options(const VerbInfo& verb) {
  std::vector<VerbOption> taken;
  // At most one of the two tests holds, and kBothBlocks (0) meets neither. A default block other
  // than 1 or 2 would silently leave the verb without --block.
  if (verb.default_block == 1)
    taken.push_back({"--block", "the block: 1 (the default) or 2"});
  if (verb.default_block == 2)
    taken.push_back({"--block", "the block: 1 or 2 (the default)"});
  // No entry may list --block itself, or it would come twice here.
  taken.insert(taken.end(), verb.options.begin(), verb.options.end());
  return taken;
}

// Looks at the verb's own options, which is enough because accepted_options() adds only --block.
// True for export, import, edit, check, apply and status.
bool takes_code_page(const VerbInfo& verb) {
  for (const VerbOption& option : verb.options) {
    // The std::string makes this compare characters; == on two C strings would compare their
    // addresses.
    if (std::string(option.name) == "--codepage") return true;
  }
  return false;
}

bool writes_nothing(const VerbInfo& verb) {
  return std::string(verb.writes).rfind("nothing", 0) == 0;
}

}  // namespace bftext
