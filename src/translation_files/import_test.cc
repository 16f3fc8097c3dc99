#include "translation_files/import.h"

#include <gtest/gtest.h>

#include "testing/mem_env.h"
#include "translation_files/export.h"
#include "translation_files/translation_file.h"

namespace bftext {
namespace {

// Slots: 1@0 (empty text), 2@3, 3@15, 4@35, 5@51 and 6@61. Replacements with
// quotes and a backslash, and with 0x85 and undefined bytes of code page 1252;
// a text that begins with a line break; the last replacement line missing.
const char kPairFile[] =
    "\r\n\r\n"
    "Two\x01\x02lines\r\n\r\n"
    "Say \"hi\" \\ now\r\nDis \"salut\" \\\r\n"
    "Dots  end \r\nPoints\x85\x81\x8D\r\n"
    "\x01\x02Lead\r\n\r\n"
    "Last\r\n";
const char kCountFile[] = "3\r\n12\r\n20\r\n16\r\n10\r\n8";
// The same with no replacement entered.
const char kUntranslated[] =
    "\r\n\r\n"
    "Two\x01\x02lines\r\n\r\n"
    "Say \"hi\" \\ now\r\n\r\n"
    "Dots  end \r\n\r\n"
    "\x01\x02Lead\r\n\r\n"
    "Last\r\n";

class ImportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    env_.files["part2.txt"] = kPairFile;
    env_.files["char_num2.txt"] = kCountFile;
  }

  Status export_po() {
    ExportOptions options;
    options.generator = "bftext test";
    return export_block(env_, kBlock2, options);
  }

  Status import_po(bool use_fuzzy = false) {
    ImportOptions options;
    options.use_fuzzy = use_fuzzy;
    options.code_page = {1252, true};  // as if remembered beside the data file
    return import_block(env_, kBlock2, options, &report_);
  }

  MemEnv env_;
  std::string problems() const { return import_problems_text(report_); }
  ImportReport report_;
};

TEST_F(ImportTest, AnUneditedExportComesBackByteForByte) {
  ASSERT_TRUE(export_po().ok());
  const std::string po = env_.files["part2.po"];

  // Into the pair file it came from: nothing changes, nothing is written.
  ASSERT_TRUE(import_po().ok()) << problems();
  EXPECT_EQ(env_.files["part2.txt"], kPairFile);
  EXPECT_FALSE(report_.written);
  EXPECT_EQ(report_.translations, 5);
  EXPECT_EQ(report_.changed, 0);
  EXPECT_EQ(env_.files.size(), 3u);

  // Into the same texts with every replacement gone: each one comes back.
  env_.files["part2.txt"] = kUntranslated;
  ASSERT_TRUE(import_po().ok()) << problems();
  EXPECT_EQ(env_.files["part2.txt"], kPairFile);
  EXPECT_EQ(report_.changed, 2);
  EXPECT_TRUE(report_.written);
  EXPECT_FALSE(report_.backup_kept) << "the replaced file held no replacement";
  EXPECT_EQ(env_.files.size(), 3u);
  EXPECT_EQ(env_.files["part2.po"], po) << "import leaves the PO file alone";
}

TEST_F(ImportTest, AFuzzyEntryWaitsForFuzzy) {
  // A translation that lacks its original's leading line break is exported
  // fuzzy, which gettext's tools accept; import keeps the pair file's line.
  const std::string pair_file =
      "\r\n\r\n"
      "Two\x01\x02lines\r\n\r\n"
      "Say \"hi\" \\ now\r\nDis \"salut\" \\\r\n"
      "Dots  end \r\nPoints\x85\x81\x8D\r\n"
      "\x01\x02Lead\r\nTete\r\n"
      "Last\r\n";
  env_.files["part2.txt"] = pair_file;
  ASSERT_TRUE(export_po().ok());
  env_.files["part2.txt"] = kUntranslated;
  ASSERT_TRUE(import_po().ok()) << problems();
  EXPECT_EQ(report_.fuzzy_skipped, 1);
  EXPECT_EQ(env_.files["part2.txt"], kPairFile);  // the line stays empty
  ASSERT_TRUE(import_po(true).ok()) << problems();
  EXPECT_EQ(env_.files["part2.txt"], pair_file);
  EXPECT_TRUE(report_.backup_kept);
  EXPECT_EQ(env_.files["part2.txt.bak"], kPairFile);
}

TEST_F(ImportTest, TakesAFileAsAnEditorWritesIt) {
  // Rewrapped strings, entries in another order and one missing, a fuzzy
  // entry, an obsolete entry, translator comments and previous strings, a
  // full header with a language, Unix line ends.
  env_.files["part2.po"] =
      "# French translation.\n"
      "# Anne <anne@example.org>, 2026.\n"
      "msgid \"\"\n"
      "msgstr \"\"\n"
      "\"Project-Id-Version: loc_UK_cmn.bf block 2\\n\"\n"
      "\"PO-Revision-Date: 2026-12-15 10:00+0100\\n\"\n"
      "\"Last-Translator: Anne <anne@example.org>\\n\"\n"
      "\"Language-Team: French\\n\"\n"
      "\"Language: fr\\n\"\n"
      "\"MIME-Version: 1.0\\n\"\n"
      "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
      "\"Content-Transfer-Encoding: 8bit\\n\"\n"
      "\"Plural-Forms: nplurals=2; plural=(n > 1);\\n\"\n"
      "\"X-Generator: Poedit 3.4\\n\"\n"
      "\"X-Bftext-Block: 2\\n\"\n"
      "\"X-Bftext-Codepage: 1252\\n\"\n"
      "\n"
      "#. Slot of 8 bytes\n"
      "#: part2.txt:11\n"
      "#, max-length:7\n"
      "msgctxt \"6@61\"\n"
      "msgid \"Last\"\n"
      "msgstr \"Fin\"\n"
      "\n"
      "# Translator: keep it short\n"
      "#, max-length:9\n"
      "msgctxt \"2@3\"\n"
      "msgid \"\"\n"
      "\"Two\\n\"\n"
      "\"lines\"\n"
      "msgstr \"\"\n"
      "\"Deux\\n\"\n"
      "\"fo\"\n"
      "\"is\"\n"
      "\n"
      "#, fuzzy, max-length:19\n"
      "#| msgid \"Say hi\"\n"
      "msgctxt \"3@15\"\n"
      "msgid \"Say \\\"hi\\\" \\\\ now\"\n"
      "msgstr \"Dites \xC2\xAB"
      "salut\xC2\xBB\"\n"
      "\n"
      "msgctxt \"4@35\"\n"
      "msgid \"Dots  end \"\n"
      "msgstr \"Points\xE2\x80\xA6 fin\"\n"
      "\n"
      "#~ msgctxt \"9@99\"\n"
      "#~ msgid \"Old\"\n"
      "#~ msgstr \"Vieux\"\n";
  ASSERT_TRUE(import_po().ok()) << problems();
  EXPECT_EQ(env_.files["part2.txt"],
            "\r\n\r\n"
            "Two\x01\x02lines\r\nDeux\x01\x02"
            "fois\r\n"
            "Say \"hi\" \\ now\r\nDis \"salut\" \\\r\n"
            "Dots  end \r\nPoints\x85 fin\r\n"
            "\x01\x02Lead\r\n\r\n"
            "Last\r\nFin\r\n");
  EXPECT_EQ(report_.translations, 3);
  EXPECT_EQ(report_.changed, 3);
  EXPECT_EQ(report_.fuzzy_skipped, 1);
  EXPECT_EQ(env_.files["part2.txt.bak"], kPairFile);
  EXPECT_EQ(env_.files["char_num2.txt"], kCountFile);

  ASSERT_TRUE(import_po(true).ok()) << problems();
  EXPECT_NE(env_.files["part2.txt"].find("Say \"hi\" \\ now\r\nDites \xABsalut\xBB\r\n"),
            std::string::npos);
  EXPECT_EQ(env_.files.size(), 4u) << "no temporary file left";
}

TEST_F(ImportTest, FindsTheSlotByItsReferenceWhenAToolDroppedTheContext) {
  // translate-toolkit's CSV and XLIFF conversions drop msgctxt, and invent
  // one of the reference for a msgid that occurs twice.
  env_.files["part2.po"] =
      "#: part2.txt:11\nmsgid \"Last\"\nmsgstr \"Fin\"\n\n"
      "#: part2.txt:7\nmsgctxt \"part2.txt:7\"\n\"part2.txt:7\"\n"
      "msgid \"Dots  end \"\nmsgstr \"Points\"\n";
  Status status = import_po();
  ASSERT_TRUE(status.ok()) << status.message() << problems();
  EXPECT_EQ(env_.files["part2.txt"],
            "\r\n\r\n"
            "Two\x01\x02lines\r\n\r\n"
            "Say \"hi\" \\ now\r\nDis \"salut\" \\\r\n"
            "Dots  end \r\nPoints\r\n"
            "\x01\x02Lead\r\n\r\n"
            "Last\r\nFin\r\n");
  // A reference to a line that holds no original text names no slot.
  env_.files["part2.po"] = "#: part2.txt:12\nmsgid \"Last\"\nmsgstr \"Fin\"\n";
  EXPECT_FALSE(import_po().ok());
  (void)status;
  EXPECT_NE(problems().find("part2.po:1: an entry that names no slot"), std::string::npos)
      << problems();
}

TEST_F(ImportTest, ReadsCsvAsSpreadsheetsSaveIt) {
  const std::string translated =
      "\r\n\r\n"
      "Two\x01\x02lines\r\nDeux\x01\x02lignes\r\n"
      "Say \"hi\" \\ now\r\nDis \"salut\" \\\r\n"
      "Dots  end \r\nPoints\x85\x81\x8D\r\n"
      "\x01\x02Lead\r\n\r\n"
      "Last\r\nFin;\r\n";
  env_.files["part2.txt"] = translated;
  ExportOptions options;
  options.format = ExportFormat::kCsv;
  ASSERT_TRUE(export_block(env_, kBlock2, options).ok());
  const std::string exported = env_.files["part2.csv"];
  EXPECT_EQ(exported,
            "\xEF\xBB\xBFslot,limit,original,translation\r\n"
            "2@3,11,\"Two\nlines\",\"Deux\nlignes\"\r\n"
            "3@15,19,\"Say \"\"hi\"\" \\ now\",\"Dis \"\"salut\"\" \\\"\r\n"
            "4@35,15,\"Dots  end \",\"Points\xE2\x80\xA6\xC2\x81\xC2\x8D\"\r\n"
            "5@51,9,\"\nLead\",\"\"\r\n"
            "6@61,7,\"Last\",\"Fin;\"\r\n");
  struct Case {
    const char* name;
    std::string csv;
  } cases[] = {
      {"as exported", exported},
      {"LibreOffice: semicolons, LF, no mark, columns moved, quotes only where needed",
       "translation;slot;original\n\"Deux\nlignes\";2@3;\"Two\nlines\"\n"
       "\"Dis \"\"salut\"\" \\\";3@15;\"Say \"\"hi\"\" \\ now\"\n"
       "Points\xE2\x80\xA6\xC2\x81\xC2\x8D;4@35;Dots  end \n"
       "\"Fin;\";6@61;Last\n;;\n"},
      {"LibreOffice read the mark as text and quoted it with the name",
       "\"\xEF\xBB\xBFslot\",original,translation\n2@3,\"Two\nlines\",\"Deux\nlignes\"\n"
       "3@15,\"Say \"\"hi\"\" \\ now\",\"Dis \"\"salut\"\" \\\"\n"
       "4@35,Dots  end ,Points\xE2\x80\xA6\xC2\x81\xC2\x8D\n6@61,Last,Fin;\n"},
      {"Excel's plain CSV: the code page, CR LF inside fields",
       "slot,limit,original,translation\r\n2@3,11,\"Two\r\nlines\",\"Deux\r\nlignes\"\r\n"
       "3@15,19,\"Say \"\"hi\"\" \\ now\",\"Dis \"\"salut\"\" \\\"\r\n"
       "4@35,15,Dots  end ,Points\x85\x81\x8D\r\n6@61,7,Last,Fin;\r\n"},
  };
  for (const Case& c : cases) {
    env_.files["part2.txt"] = kUntranslated;
    env_.files["part2.csv"] = c.csv;
    ImportOptions csv;
    csv.code_page = {1252, true};
    csv.path = "part2.csv";
    ASSERT_TRUE(import_block(env_, kBlock2, csv, &report_).ok())
        << c.name << ": " << problems();
    EXPECT_EQ(env_.files["part2.txt"], translated) << c.name;
  }

  // Problems are told at the row's line; with no code page known, nothing is read.
  env_.files["part2.txt"] = kUntranslated;
  env_.files["part2.csv"] =
      "slot,original,translation\n2@3,\"Two\nlines\",\"\xD0\x96\"\n";
  ImportOptions csv;
  csv.path = "part2.csv";
  Status status = import_block(env_, kBlock2, csv, &report_);
  EXPECT_NE(status.message().find("part2.csv: no code page is given or remembered"),
            std::string::npos)
      << status.message();
  csv.code_page = {1252, false};
  EXPECT_FALSE(import_block(env_, kBlock2, csv, &report_).ok());
  EXPECT_EQ(problems(),
            "part2.csv:3: slot 2@3: '\xD0\x96' (U+0416) is not in code page 1252\n");
  env_.files["part2.csv"] = "Slot;Text\n1;2\n";
  status = import_block(env_, kBlock2, csv, &report_);
  EXPECT_EQ(status.message(),
            "part2.csv:1: the first row must name the columns slot, original and "
            "translation (as 'bftext export --csv' writes them), not 'Slot;Text'; "
            "nothing imported, part2.txt is unchanged");
  EXPECT_EQ(env_.files["part2.txt"], kUntranslated);
}

TEST_F(ImportTest, BoundsWhatAFileCanCost) {
  // A file past the limit is refused unread.
  env_.files["part2.po"] = std::string(max_translation_file_size(kBlock2) + 1, '#');
  Status status = import_po();
  EXPECT_EQ(status.message().rfind(
                "part2.po: " + std::to_string(max_translation_file_size(kBlock2) + 1) +
                    " bytes, more than a translation file of block 2 "
                    "can be",
                0),
            0u)
      << status.message();

  // A message quotes some 80 characters of an offending line, escaped.
  env_.files["part2.po"] = std::string(100000, '\0') + "\n";
  status = import_po();
  EXPECT_LT(status.message().size(), 500u) << status.message();
  EXPECT_NE(status.message().find("part2.po:1: '\\x00\\x00"), std::string::npos)
      << status.message();

  // A translation longer than the block is refused; the pair file stays.
  env_.files["part2.po"] = "msgctxt \"6@61\"\nmsgid \"Last\"\nmsgstr \"" +
                           std::string(static_cast<std::size_t>(key_num2), 'x') + "\"\n";
  EXPECT_FALSE(import_po().ok());
  EXPECT_EQ(problems(),
            "part2.po:3: slot 6@61: a translation of 74060 bytes cannot fit a block of "
            "74060\n");
  EXPECT_EQ(env_.files["part2.txt"], kPairFile);

  // Translations that would grow the pair file past what bftext reads are
  // refused as a whole.
  std::string pairs, counts, po;
  for (int k = 0; k < 8; ++k) {
    const std::string text(1, static_cast<char>('A' + k));
    pairs += text + "\r\n\r\n";
    counts += (k > 0 ? "\r\n" : "") + std::string("2");
    po += "msgctxt \"" + std::to_string(k + 1) + "@" + std::to_string(2 * k) +
          "\"\nmsgid \"" + text + "\"\nmsgstr \"" + std::string(70000, 'y') + "\"\n\n";
  }
  env_.files["part2.txt"] = pairs;
  env_.files["char_num2.txt"] = counts;
  env_.files["part2.po"] = po;
  status = import_po();
  EXPECT_NE(status.message().find("would make part2.txt larger than bftext reads"),
            std::string::npos)
      << status.message();
  EXPECT_TRUE(env_.files["part2.txt"] == pairs);
}

TEST_F(ImportTest, AnEmptyTranslationEmptiesItsLine) {
  ASSERT_TRUE(export_po().ok());
  std::string po = env_.files["part2.po"];
  std::size_t at = po.find("msgstr \"Dis");
  ASSERT_NE(at, std::string::npos);
  po.replace(at, po.find('\n', at) - at, "msgstr \"\"\r");
  env_.files["part2.po"] = po;
  ASSERT_TRUE(import_po().ok()) << problems();
  EXPECT_EQ(env_.files["part2.txt"],
            "\r\n\r\n"
            "Two\x01\x02lines\r\n\r\n"
            "Say \"hi\" \\ now\r\n\r\n"
            "Dots  end \r\nPoints\x85\x81\x8D\r\n"
            "\x01\x02Lead\r\n\r\n"
            "Last\r\n");
  EXPECT_EQ(env_.files["part2.txt.bak"], kPairFile);
}

TEST_F(ImportTest, AddsTheMissingLastReplacementLine) {
  // A pair file that ends without a line end after its last text.
  env_.files["part2.txt"] = "Only";
  env_.files["char_num2.txt"] = "9";
  env_.files["part2.po"] = "msgctxt \"1@0\"\nmsgid \"Only\"\nmsgstr \"Seul\"\n";
  ASSERT_TRUE(import_po().ok()) << problems();
  EXPECT_EQ(env_.files["part2.txt"], "Only\r\nSeul\r\n");
  EXPECT_EQ(env_.files.count("part2.txt.bak"), 0u);
}

TEST_F(ImportTest, RefusesAndChangesNothing) {
  const std::string entry_6 = "msgctxt \"6@61\"\nmsgid \"Last\"\n";
  struct Case {
    std::string po;
    std::string message;
  } cases[] = {
      // A character that code page 1252 lacks, on the second line of its msgstr.
      {"# x\n" + entry_6 + "msgstr \"\"\n\"Fin \"\n\"\xD0\x9F!\"\n",
       "part2.po:6: slot 6@61: '\xD0\x9F' (U+041F) is not in code page 1252\n"},
      {entry_6 + "msgstr \"a\\032b\"\n",
       "part2.po:3: slot 6@61: U+001A would end the pair file for bftext where it "
       "stands\n"},
      // A PO file from another extraction.
      {"msgctxt \"6@61\"\nmsgid \"Lost\"\nmsgstr \"Perdu\"\n",
       "part2.po:2: the original text of slot 6@61 is not the one on line 11 of "
       "part2.txt; the file is from another extraction\n"},
      {"\n#, fuzzy\nmsgctxt \"7@69\"\nmsgid \"Last\"\nmsgstr \"Fin\"\n",
       "part2.po:2: no slot '7@69' in part2.txt; the file is from another "
       "extraction\n"},
      // Slot 6@61's number and offset, but not as its name.
      {"msgctxt \"06@61\"\nmsgid \"Last\"\nmsgstr \"Fin\"\n",
       "part2.po:1: no slot '06@61' in part2.txt; the file is from another "
       "extraction\n"},
      {"msgctxt \"6@061\"\nmsgid \"Last\"\nmsgstr \"Fin\"\n",
       "part2.po:1: no slot '6@061' in part2.txt; the file is from another "
       "extraction\n"},
      {"msgctxt \"6@62\"\nmsgid \"Last\"\nmsgstr \"Fin\"\n",
       "part2.po:1: no slot '6@62' in part2.txt; the file is from another "
       "extraction\n"},
      {"msgctxt \"600000000000000000006@61\"\nmsgid \"Last\"\nmsgstr \"Fin\"\n",
       "part2.po:1: no slot '600000000000000000006@61' in part2.txt; the file is from "
       "another extraction\n"},
      {"msgctxt \"1@0\"\nmsgid \"\"\nmsgstr \"x\"\n",
       "part2.po:1: no slot '1@0' in part2.txt; the file is from another "
       "extraction\n"},
      {"msgid \"Last\"\nmsgstr \"Fin\"\n",
       "part2.po:1: an entry that names no slot (no msgctxt of bftext, and no "
       "reference '#: part2.txt:LINE')\n"},
      {entry_6 + "msgstr \"Fin\"\n\n" + entry_6 + "msgstr \"Fin\"\n",
       "part2.po:5: a second entry for slot 6@61 (the first is on line 1)\n"},
      {entry_6 + "msgid_plural \"Lasts\"\nmsgstr[0] \"Fin\"\nmsgstr[1] \"Fins\"\n",
       "part2.po:1: plural forms, which bftext does not use\n"},
      // Malformed PO files, and PO files of another block or code page.
      {entry_6 + "msgstr \"Fin\n",
       "part2.po:3: a string without its closing quote; nothing imported, part2.txt is "
       "unchanged"},
      {entry_6 + "msgstr \"Fin\"\nmsgstr \"Fin\"\n",
       "part2.po:4: msgstr without a msgid"},
      {"msgid \"\"\nmsgstr \"X-Bftext-Block: 1\\n\"\n\n" + entry_6 + "msgstr \"Fin\"\n",
       "part2.po:2: exported from block '1', not block 2; nothing imported"},
      // A header after an entry: its code page would come too late.
      {entry_6 + "msgstr \"Fin\"\n\nmsgid \"\"\nmsgstr \"X-Bftext-Codepage: 1251\\n\"\n",
       "part2.po:5: the header entry must come first; nothing imported"},
      {"msgid \"\"\nmsgstr \"X-Bftext-Codepage: 437\\n\"\n",
       "part2.po:2: no code page '437'; bftext knows 1250, 1251 or 1252"},
      {"msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=CP1252\\n\"\n",
       "part2.po:2: the header gives the charset 'CP1252'"},
      {entry_6 + "msgstr \"Fin \xE9\"\n", "part2.po:3: bytes that are not UTF-8"},
  };
  for (const Case& c : cases) {
    MemEnv& env = env_;
    env.files.erase("part2.txt.bak");
    env.files["part2.txt"] = kPairFile;
    env.files["part2.po"] = c.po;
    Status status = import_po();
    EXPECT_FALSE(status.ok()) << c.po;
    std::string said = problems() + status.message();
    EXPECT_NE(said.find(c.message), std::string::npos) << said;
    EXPECT_EQ(env.files["part2.txt"], kPairFile) << c.po;
    EXPECT_EQ(env.files.size(), 3u) << "no backup, no temporary file";
  }
}

TEST_F(ImportTest, ListsEveryProblemAtOnce) {
  env_.files["part2.po"] =
      "msgctxt \"6@61\"\nmsgid \"Last\"\nmsgstr \"\xE2\x82\xAC \xE2\x84\x96\"\n\n"
      "msgctxt \"2@3\"\nmsgid \"Two\"\nmsgstr \"Deux\"\n\n"
      "msgctxt \"4@35\"\nmsgid \"Dots  end \"\nmsgstr \"\xE4\xB8\xAD\"\n";
  Status status = import_po();
  EXPECT_EQ(problems(),
            "part2.po:3: slot 6@61: '\xE2\x84\x96' (U+2116) is not in code page 1252\n"
            "part2.po:6: the original text of slot 2@3 is not the one on line 3 of "
            "part2.txt; the file is from another extraction\n"
            "part2.po:11: slot 4@35: '\xE4\xB8\xAD' (U+4E2D) is not in code page 1252\n");
  EXPECT_EQ(status.message(),
            "part2.po: 3 problems; nothing imported, part2.txt is unchanged");
  EXPECT_EQ(env_.files["part2.txt"], kPairFile);
  // The same, as data: each problem at its file and line.
  ASSERT_EQ(report_.problems.size(), 3u);
  const long lines[] = {3, 6, 11};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(report_.problems[i].file, "part2.po");
    EXPECT_EQ(report_.problems[i].line, lines[i]);
    EXPECT_EQ(report_.problems[i].severity, Severity::kError);
  }
  EXPECT_EQ(report_.unlisted_problems, 0);
}

TEST_F(ImportTest, TakesTheCodePageOfTheExport) {
  env_.files["part2.txt"] = "\xCF\xF0\xE8\xE2\xE5\xF2\r\n";  // "Привет" in 1251
  env_.files["char_num2.txt"] = "20";
  ExportOptions options;
  options.code_page = 1251;
  ASSERT_TRUE(export_block(env_, kBlock2, options).ok());
  std::string po = env_.files["part2.po"];
  po.replace(po.rfind("msgstr \"\""), 9,
             "msgstr \"\xD0\x97\xD0\xB4\xD1\x80\xD0\xB0\xD0\xB2\xD0\xBE\"");
  env_.files["part2.po"] = po;
  ASSERT_TRUE(import_po().ok()) << problems();
  EXPECT_EQ(env_.files["part2.txt"],
            "\xCF\xF0\xE8\xE2\xE5\xF2\r\n\xC7\xE4\xF0\xE0\xE2\xEE\r\n");

  // Another code page given for it is refused.
  ImportOptions other;
  other.code_page.number = 1252;
  Status status = import_block(env_, kBlock2, other, &report_);
  EXPECT_NE(status.message().find("exported for code page 1251, not 1252"),
            std::string::npos)
      << status.message();

  // A header that lost the field is refused unless a code page is given or
  // remembered: never a silent default.
  const std::string field = "\"X-Bftext-Codepage: 1251\\n\"\n";
  po.erase(po.find(field), field.size());
  po.replace(po.rfind("\xD0\x97"), 2, "\xD0\x96");  // Ж for З
  env_.files["part2.po"] = po;
  status = import_block(env_, kBlock2, ImportOptions(), &report_);
  EXPECT_NE(status.message().find("names no code page (X-Bftext-Codepage) and none is "
                                  "given or remembered"),
            std::string::npos)
      << status.message();
  // A remembered code page is taken; here the original texts then differ.
  EXPECT_FALSE(import_po().ok());
  EXPECT_NE(problems().find("the original text of slot 1@0 is not the one"),
            std::string::npos)
      << problems();
  other.code_page.number = 1251;
  ASSERT_TRUE(import_block(env_, kBlock2, other, &report_).ok());
  EXPECT_EQ(env_.files["part2.txt"],
            "\xCF\xF0\xE8\xE2\xE5\xF2\r\n\xC6\xE4\xF0\xE0\xE2\xEE\r\n");
}

TEST_F(ImportTest, AFailedWriteLeavesThePairFileWhole) {
  ASSERT_TRUE(export_po().ok());
  env_.files["part2.txt"] = kUntranslated;
  env_.write_budget = 20;
  EXPECT_FALSE(import_po().ok());
  EXPECT_EQ(env_.files["part2.txt"], kUntranslated);
  EXPECT_EQ(env_.files.size(), 3u);

  env_.write_budget = -1;
  env_.refuse_renames = true;
  EXPECT_FALSE(import_po().ok());
  EXPECT_EQ(env_.files["part2.txt"], kUntranslated);
  EXPECT_EQ(env_.files.size(), 3u);
}

// Every way a translation could change without the translator's hand is a
// refusal, with its true cause, or a warning at its cell; never a silent change.
TEST_F(ImportTest, NoTranslationChangesWithoutAWord) {
  const std::string bell = "Ring\x07 now\r\nSonne\x07 jetzt\r\n";
  const std::string cells =
      "Sum\r\n=2+2\r\nCode\r\n007\r\nHalf\r\n1/2\r\nRate\r\n50%\r\n";
  const std::string commas(2400000, ',');
  struct Case {
    const char* name;
    std::string pair_file, count_file;
    int code_page;
    std::string path, file;
    std::string said = "";        // a fragment of what import says; empty: nothing
    std::string pair_after = "";  // the pair file after; empty: unchanged
    int warnings = 0;             // told of the translation file
    bool allow_empty = false;
  } cases[] = {
      {"msgcat then polib: \\a read back as two characters", bell, "20", 1252, "part2.po",
       "msgctxt \"1@0\"\nmsgid \"Ring\\\\a now\"\nmsgstr \"Sonne\\\\a jetzt\"\n",
       "part2.po:2: slot 1@0: the original text has the byte 0x07 as the two characters "
       "'\\a': msgcat writes"},
      {"msgcat then Babel: the translation alone", bell, "20", 1252, "part2.po",
       "msgctxt \"1@0\"\nmsgid \"Ring\\a now\"\nmsgstr \"Sonne\\\\a jetzt\"\n",
       "part2.po:3: slot 1@0: the translation has the byte 0x07 as the two characters"},
      {"msgcat as gettext reads it", bell, "20", 1252, "part2.po",
       "msgctxt \"1@0\"\nmsgid \"Ring\\a now\"\nmsgstr \"Bell\\a now\"\n", "",
       "Ring\x07 now\r\nBell\x07 now\r\n"},
      {"an unquoted comma: a field more than the header", kUntranslated, kCountFile, 1251,
       "part2.csv",
       "slot,original,translation\r\n2@3,\"Two\nlines\",\xD0\x9F\xD1\x80\xD0\xB8, "
       "\xD0\xB4\xD1\x80\r\n",
       "part2.csv:2: a row with more fields than the first row names (3), the first one "
       "past them ' \xD0\xB4\xD1\x80'"},
      {"a row of 2.4 MB of commas", kUntranslated, kCountFile, 1251, "part2.csv",
       "slot,original,translation\r\n6@61," + commas + "\r\n",
       "part2.csv:2: a row with more fields than the first row names (3), the first one "
       "past them ''"},
      {"a header of commas", kUntranslated, kCountFile, 1251, "part2.csv",
       "slot,original,translation" + commas + "\r\n",
       "part2.csv:1: more than 64 columns in the first row"},
      {"1251 that is valid UTF-8 (\xD0\x9D\xD1\x96 = CD B3)", kUntranslated, kCountFile,
       1251, "part2.csv", "slot,original,translation\r\n6@61,Last,\xCD\xB3\r\n", "",
       "\r\n\r\nTwo\x01\x02lines\r\n\r\nSay \"hi\" \\ now\r\n\r\nDots  end \r\n\r\n"
       "\x01\x02Lead\r\n\r\nLast\r\n\xCD\xB3\r\n"},
      {"a carriage return", kPairFile, kCountFile, 1252, "part2.po",
       "msgctxt \"6@61\"\nmsgid \"Last\"\nmsgstr \"Fin\\r\"\n",
       "part2.po:3: slot 6@61: the translation holds a carriage return"},
      {"'?' for the letters a charset lacks", "\xD6\xB3\xED\xE0\r\n\r\n", "10", 1251,
       "part2.csv", "slot,original,translation\n1@0,????,Price\n",
       "part2.csv:2: slot 1@0: the original text has '?' for '\xD0\xA6'"},
      {"'?' in a translation", "Price\r\n\xD6\xB3\xED\xE0\r\n", "10", 1251, "part2.csv",
       "slot,original,translation\n1@0,Price,????\n",
       "part2.csv:2: slot 1@0: the translation has '?' for '\xD0\xA6'"},
      {"cells a spreadsheet converted", cells, "10\r\n10\r\n10\r\n10", 1252, "part2.csv",
       "slot,original,translation\n1@0,Sum,4\n2@10,Code,7\n3@20,Half,01/02/2027\n"
       "4@30,Rate,50.00%\n",
       "", "Sum\r\n4\r\nCode\r\n7\r\nHalf\r\n01/02/2027\r\nRate\r\n50.00%\r\n", 4},
      {"'?' for every letter of a new translation", kUntranslated, kCountFile, 1252,
       "part2.csv", "slot,original,translation\n4@35,Dots  end ,??? ????\n", "",
       "\r\n\r\nTwo\x01\x02lines\r\n\r\nSay \"hi\" \\ now\r\n\r\nDots  end \r\n??? "
       "????\r\n\x01\x02Lead\r\n\r\nLast\r\n",
       1},
      {"a template", kPairFile, kCountFile, 1252, "part2.pot",
       "msgctxt \"3@15\"\nmsgid \"Say \\\"hi\\\" \\\\ now\"\nmsgstr \"\"\n\n"
       "msgctxt \"4@35\"\nmsgid \"Dots  end \"\nmsgstr \"\"\n",
       "part2.pot: every translation in it is empty (a template?); it would empty 2 "
       "translations of part2.txt; add --allow-empty to empty them; nothing imported, "
       "part2.txt is unchanged"},
      {"a template, allowed", kPairFile, kCountFile, 1252, "part2.pot",
       "msgctxt \"3@15\"\nmsgid \"Say \\\"hi\\\" \\\\ now\"\nmsgstr \"\"\n\n"
       "msgctxt \"4@35\"\nmsgid \"Dots  end \"\nmsgstr \"\"\n",
       "", kUntranslated, 0, true},
      {"a second header", kPairFile, kCountFile, 1252, "part2.po",
       "msgid \"\"\nmsgstr \"X-Bftext-Codepage: 1252\\n\"\n\nmsgid \"\"\nmsgstr \"\"\n",
       "part2.po:4: a second header entry (the first is on line 1); nothing imported, "
       "part2.txt is unchanged"},
  };
  for (const Case& c : cases) {
    MemEnv env;
    env.files["part2.txt"] = c.pair_file;
    env.files["char_num2.txt"] = c.count_file;
    env.files[c.path] = c.file;
    ImportOptions options;
    options.code_page = {c.code_page, true};
    options.path = c.path;
    options.allow_empty = c.allow_empty;
    ImportReport report;
    Status status = import_block(env, kBlock2, options, &report);
    const std::string said =
        import_problems_text(report) + (status.ok() ? "" : status.message());
    if (c.said.empty()) {
      EXPECT_TRUE(status.ok()) << c.name << ": " << said;
    } else {
      EXPECT_FALSE(status.ok()) << c.name;
      EXPECT_EQ(said.find(c.said), 0u) << c.name << ": " << said;
      EXPECT_EQ(said.find("unchanged"), said.rfind("unchanged"))
          << c.name << ": " << said;
    }
    EXPECT_EQ(env.files["part2.txt"], c.pair_after.empty() ? c.pair_file : c.pair_after)
        << c.name;
    int warnings = 0;
    for (const Finding& finding : report.check.findings) {
      if (finding.file == c.path && finding.severity == Severity::kWarning) ++warnings;
    }
    EXPECT_EQ(warnings, c.warnings) << c.name;
  }
}

// An import's finding about one entry names its slot, as a number for the
// editor and as its identifier in the words; one about no slot names none.
TEST_F(ImportTest, AFindingAboutOneEntryNamesItsSlot) {
  const struct {
    const char* name;
    const char* po;
    bool refused;      // a problem of the file, not a finding of check
    long slot;         // of the first finding
    const char* said;  // its words
  } cases[] = {
      {"a character the code page cannot hold",
       "msgctxt \"3@15\"\nmsgid \"Say \\\"hi\\\" \\\\ now\"\nmsgstr \"\xD0\x96\"\n", true,
       3, "part2.po:3: slot 3@15: '\xD0\x96' (U+0416) is not in code page 1252"},
      {"a second entry",
       "msgctxt \"5@51\"\nmsgid \"\\nLead\"\nmsgstr \"\"\n\n"
       "msgctxt \"5@51\"\nmsgid \"\\nLead\"\nmsgstr \"\"\n",
       true, 5, "part2.po:5: a second entry for slot 5@51"},
      {"an unknown slot", "msgctxt \"9@99\"\nmsgid \"Nine\"\nmsgstr \"Neuf\"\n", true, 0,
       "part2.po:1: no slot"},
      {"a translation too long",
       "msgctxt \"4@35\"\nmsgid \"Dots  end \"\nmsgstr \"Points de suspension\"\n", false,
       4, "part2.po:3: slot 4@35: 20 bytes in a slot of 16"},
      {"its line break dropped",
       "msgctxt \"2@3\"\nmsgid \"Two\\nlines\"\nmsgstr \"Deux lignes\"\n", false, 2,
       "part2.po:3: slot 2@3: warning: 0 line breaks"},
  };
  for (const auto& c : cases) {
    SetUp();
    env_.files["part2.po"] = c.po;
    EXPECT_EQ(import_po().ok(), !c.refused) << c.name << ": " << problems();
    const std::vector<Finding>& findings =
        c.refused ? report_.problems : report_.check.findings;
    ASSERT_FALSE(findings.empty()) << c.name;
    EXPECT_EQ(findings[0].slot, c.slot) << c.name;
    const std::string said = c.refused ? problems() : describe(findings[0]);
    EXPECT_EQ(said.find(c.said), 0u) << c.name << ": " << said;
  }
}

// Translations emptied by an import are counted and named.
TEST_F(ImportTest, NamesTheTranslationsItEmpties) {
  env_.files["part2.po"] =
      "msgctxt \"3@15\"\nmsgid \"Say \\\"hi\\\" \\\\ now\"\nmsgstr \"\"\n\n"
      "msgctxt \"5@51\"\nmsgid \"\\nLead\"\nmsgstr \"\\nTete\"\n";
  ASSERT_TRUE(import_po().ok()) << problems();
  EXPECT_EQ(report_.changed, 2);
  EXPECT_EQ(report_.removed, 1);
  EXPECT_EQ(report_.removed_slots, std::vector<std::string>{"3@15"});
}

TEST_F(ImportTest, NeedsItsPoFile) {
  Status status = import_po();
  EXPECT_EQ(
      status.message(),
      "part2.po: no such file; 'bftext export --block 2' writes it for translating; "
      "nothing imported, part2.txt is unchanged");
  EXPECT_EQ(env_.files["part2.txt"], kPairFile);
}

}  // namespace
}  // namespace bftext
