#include "cli/verb_table.h"

#include "cli/verb_handlers.h"

namespace bftext {
namespace {

// Each verb's entry; verbs() lists them in the order of --help.

VerbInfo extract_verb() {
  return {"extract",
          run_extract,
          kBothBlocks,
          DataFileUse::kDepends,
          "copy both blocks of loc_UK_cmn.bf into org.txt and org2.txt",
          {{"--original",
            "the blocks as first found (loc_UK_cmn.bf.bftext-original),\n"
            "not as loc_UK_cmn.bf holds them now"}},
          "loc_UK_cmn.bf; with --original, loc_UK_cmn.bf.bftext-original\n",
          "org.txt (block 1), org2.txt (block 2)\n",
          "Both blocks are read and checked before either image is written. After\n"
          "an apply the blocks hold the translated build, and so do the images:\n"
          "a note says so; --original gives the texts as first found.\n",
          "bftext extract"};
}

VerbInfo format_verb() {
  return {"format",
          run_format,
          1,
          DataFileUse::kNone,
          "make a pair file and a count file from a block image",
          {{"--force",
            "replace a pair file that holds entered replacements, keeping it as\n"
            "part1.txt.bak or part2.txt.bak"}},
          "org.txt (block 1) or org2.txt (block 2)\n",
          "part1.txt and char_num1.txt (block 1), or\n"
          "part2.txt and char_num2.txt (block 2)\n",
          "The pair file holds each text on a line, followed by a line for its\n"
          "replacement; the count file holds the length of each text's slot.\n",
          "bftext format --block 2"};
}

VerbInfo export_verb() {
  return {"export",
          run_export,
          2,
          DataFileUse::kNone,
          "write the texts of a pair file as a PO file, part2.po",
          {{"--codepage",
            "the code page of the texts: 1250, 1251 or 1252; given once, it\n"
            "is remembered (without one: the remembered one, else 1252)"},
           {"--language",
            "the translation's language for the PO header (kept\n"
            "from the previous PO file when not given)"},
           {"--template",
            "write the template part1.pot or part2.pot instead, every\n"
            "translation empty, for msginit, msgmerge and Weblate"},
           {"--csv", "write part1.csv or part2.csv instead, for spreadsheets"},
           {"--force",
            "replace a PO or CSV file that holds translations not yet\n"
            "imported, keeping it as part2.po.bak or part2.csv.bak"}},
          "part1.txt and char_num1.txt (block 1), or\n"
          "part2.txt and char_num2.txt (block 2)\n",
          "part1.po (block 1) or part2.po (block 2); with --template part2.pot,\n"
          "with --csv part2.csv\n",
          "A UTF-8 PO file for Poedit, Weblate, Lokalize or any PO editor: one entry a\n"
          "text, the slot's limit in bytes in a comment and in Weblate's flags\n"
          "(max-length:N with each line break counted as two), so that an editor\n"
          "that reads them holds each translation to its slot. gettext's own tools\n"
          "and Poedit drop the flags; import and check still hold the limit. The\n"
          "CSV file (UTF-8 with a byte order mark) has the columns slot, limit,\n"
          "original and translation.\n",
          "bftext export --codepage 1251 --language uk"};
}

VerbInfo import_verb() {
  return {"import",
          run_import,
          2,
          DataFileUse::kNone,
          "take the translations of a PO or CSV file into its pair file",
          {{"--fuzzy", "take fuzzy translations too"},
           {"--codepage",
            "the code page, when the file does not name the one of its\n"
            "export (a CSV file never does); given once, it is remembered"}},
          "FILE (part1.po or part2.po when not given), part1.txt and\n"
          "char_num1.txt (block 1), or part2.txt and char_num2.txt (block 2)\n",
          "part1.txt (block 1) or part2.txt (block 2): the replacement lines only;\n"
          "the previous file is kept as part1.txt.bak or part2.txt.bak\n",
          "Entries are matched by their context; a PO file from another extraction,\n"
          "or a character the code page cannot hold, is refused and nothing is\n"
          "written. Then the texts are checked as check does, each problem of a\n"
          "translation told at its line of FILE with its slot; exit 1 when any\n"
          "does not fit its slot.\n",
          "bftext import part2.csv",
          "FILE",
          "the PO file (.po) or CSV file (.csv) to take the translations from"};
}

VerbInfo edit_verb() {
  return {"edit",
          run_edit,
          2,
          DataFileUse::kDepends,
          "translate in the browser, each text's room in its slot shown",
          {{"--codepage",
            "the code page of the texts: 1250, 1251 or 1252; given once,\n"
            "it is remembered"},
           {"--port", "the port to serve on (a free one when not given)"},
           {"--no-browser", "only print the address; open no browser"}},
          "part1.txt and char_num1.txt (block 1), or\n"
          "part2.txt and char_num2.txt (block 2); org.txt or org2.txt when there\n",
          "part1.txt or part2.txt: the replacement lines only, as you type;\n"
          "loc_UK_cmn.bf through the journal on 'Apply to the game'\n",
          "Serves a page on 127.0.0.1 and prints its address, with a secret token,\n"
          "as the first line. Each text shows the bytes it takes in the code page\n"
          "and the room in its slot; changes are saved within a second. A pair\n"
          "file changed on disk since the page loaded it is never overwritten.\n"
          "Runs until the page's Close button or Ctrl+C.\n",
          "bftext edit",
          nullptr,
          nullptr,
          true};
}

VerbInfo check_verb() {
  return {"check",
          run_check,
          2,
          DataFileUse::kNone,
          "list texts too long and pair and count files that do not match",
          {{"--codepage",
            "the code page of the texts: 1250, 1251 or 1252; given once,\n"
            "it is remembered"}},
          "part1.txt and char_num1.txt (block 1), or\n"
          "part2.txt and char_num2.txt (block 2); org.txt or org2.txt when there\n",
          "nothing; lists every problem as FILE:LINE: error: ... or warning: ...\n",
          "Errors: a text that leaves no room for a zero byte in its slot; pair and\n"
          "count files that no longer belong together (a line added or removed, a\n"
          "slot length changed); a pair file saved as UTF-16, with a byte order mark,\n"
          "or saved as UTF-8 as a whole while the block is in a one-byte code page.\n"
          "Warnings never change the exit status, which is 1 when there is an error.\n",
          "bftext check"};
}

VerbInfo apply_verb() {
  return {"apply",
          run_apply,
          kBothBlocks,
          DataFileUse::kDepends,
          "check, rebuild and write both blocks into loc_UK_cmn.bf in one step",
          {{"--codepage",
            "the code page of the texts: 1250, 1251 or 1252; given once,\n"
            "it is remembered"}},
          "per block its pair and count files when both are there, else its\n"
          "extracted image (org.txt, org2.txt); loc_UK_cmn.bf\n",
          "loc_UK_cmn.bf, in place, through the journal; loc_UK_cmn.bf.bftext-undo\n",
          "Each pair file is checked as check does; a text with a replacement gets\n"
          "it as unformat writes it, every other keeps its bytes as first found\n"
          "(0x85 and line breaks too), and a changed original text is not written.\n"
          "When either block has a problem, every finding is listed and nothing is\n"
          "written. Never waits for a key. 'bftext undo' takes it back.\n",
          "bftext apply"};
}

VerbInfo status_verb() {
  return {"status",
          run_status,
          kBothBlocks,
          DataFileUse::kReports,
          "say where the translation stands: texts translated, problems, data file",
          {{"--json", "the same as one JSON object, for scripts and editors"},
           {"--codepage",
            "the code page of the texts: 1250, 1251 or 1252; given once,\n"
            "it is remembered"}},
          "the pair, count and image files of both blocks; loc_UK_cmn.bf and its\n"
          "undo record and first-found record\n",
          "nothing\n",
          "Per block: texts, translated, untranslated, too long, and problems; whether\n"
          "the data file holds the texts as first found, the last applied build or\n"
          "something else, and whether the files hold changes not yet applied;\n"
          "whether an undo record is there, or damaged. Exits 0.\n",
          "bftext status --json"};
}

VerbInfo unformat_verb() {
  return {"unformat",
          run_unformat,
          2,
          DataFileUse::kNone,
          "rebuild a block image from its pair and count files",
          {{"--force",
            "write the image although check finds errors, each text\n"
            "whole, even one too long"}},
          "part1.txt and char_num1.txt (block 1), or\n"
          "part2.txt and char_num2.txt (block 2); org.txt or org2.txt when there\n",
          "unformated01.txt (block 1) or unformated02.txt (block 2)\n",
          "Each text is padded with zero bytes to the length of its slot. The files\n"
          "are checked first, as check does: on an error nothing is written. A text\n"
          "that does not fit is shown and the tool waits for a key; then nothing is\n"
          "written and the exit status is 1. With --force the image is written all\n"
          "the same, each text whole, moving every text after one too long.\n",
          "bftext unformat"};
}

VerbInfo reinsert_verb() {
  return {"reinsert",
          run_reinsert,
          kBothBlocks,
          DataFileUse::kDepends,
          "write unformated01.txt and unformated02.txt into loc_UK_cmn.bf",
          {},
          "unformated01.txt, unformated02.txt\n",
          "loc_UK_cmn.bf, in place (its size and every other byte stay)\n",
          "Both images and the data file are checked before anything is written;\n"
          "on a refusal the data file is left exactly as it was. To keep a block\n"
          "as extracted, copy its image first: cp org.txt unformated01.txt\n",
          "bftext reinsert"};
}

VerbInfo undo_verb() {
  return {"undo",
          run_undo,
          kBothBlocks,
          DataFileUse::kDepends,
          "put back the blocks as they were before the last change (again: redo)",
          {},
          "loc_UK_cmn.bf.bftext-undo, loc_UK_cmn.bf\n",
          "loc_UK_cmn.bf, in place; loc_UK_cmn.bf.bftext-undo\n",
          "Every reinsert, undo and restore keeps the bytes it overwrote in\n"
          "loc_UK_cmn.bf.bftext-undo; undo puts them back and keeps the bytes it\n"
          "overwrote in their place, so a second undo redoes the change. Refused\n"
          "when the blocks were changed since by other means.\n",
          "bftext undo"};
}

VerbInfo restore_verb() {
  return {"restore",
          run_restore,
          kBothBlocks,
          DataFileUse::kDepends,
          "put back the blocks as the first reinsertion here found them",
          {},
          "loc_UK_cmn.bf.bftext-original, loc_UK_cmn.bf\n",
          "loc_UK_cmn.bf, in place; loc_UK_cmn.bf.bftext-undo\n",
          "The first reinsertion in a folder keeps both blocks as it found them in\n"
          "loc_UK_cmn.bf.bftext-original, which is never replaced; restore puts\n"
          "them back. 'bftext undo' takes a restore back. On blocks that are as\n"
          "first found already nothing is written and the undo record stays.\n",
          "bftext restore"};
}

}  // namespace

const std::vector<VerbInfo>& verbs() {
  static const std::vector<VerbInfo> all = {
      extract_verb(),  format_verb(),   export_verb(), import_verb(),
      edit_verb(),     check_verb(),    apply_verb(),  status_verb(),
      unformat_verb(), reinsert_verb(), undo_verb(),   restore_verb(),
  };
  return all;
}

const VerbInfo* find_verb(const std::string& name) {
  for (const VerbInfo& verb : verbs()) {
    if (name == verb.name) return &verb;
  }
  return nullptr;
}

std::vector<VerbOption> accepted_options(const VerbInfo& verb) {
  std::vector<VerbOption> taken;
  if (verb.default_block == 1)
    taken.push_back({"--block", "the block: 1 (the default) or 2"});
  if (verb.default_block == 2)
    taken.push_back({"--block", "the block: 1 or 2 (the default)"});
  taken.insert(taken.end(), verb.options.begin(), verb.options.end());
  return taken;
}

bool takes_code_page(const VerbInfo& verb) {
  for (const VerbOption& option : verb.options) {
    if (std::string(option.name) == "--codepage") return true;
  }
  return false;
}

bool writes_nothing(const VerbInfo& verb) {
  return std::string(verb.writes).rfind("nothing", 0) == 0;
}

}  // namespace bftext
