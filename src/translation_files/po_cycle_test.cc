// The cycle through a PO file with the built programs on sample data files:
// export, GNU gettext's msgfmt --check where it can run, import, check,
// unformat and reinsert.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "game/block_table.h"
#include "sample/sample_data.h"
#include "testing/crlf_lines.h"
#include "testing/run_command.h"
#include "testing/test_files.h"
#include "translation_files/po_reader.h"
#include "translation_files/po_writer.h"

#ifndef BFTEXT_MSGFMT
#define BFTEXT_MSGFMT ""
#endif

namespace bftext {
namespace {

// What msgfmt --check says of `po`; "" when it accepts the file or cannot run
// here (a cross build, or a machine without gettext).
std::string msgfmt_refusal(const std::string& po) {
  const std::string msgfmt = BFTEXT_MSGFMT;
  if (msgfmt.empty()) return "";
  write_bytes("msgfmt.in", "");
  int status = run_command({msgfmt, "--check", "-o", "/dev/null", po}, "msgfmt.in",
                           "msgfmt.out", "msgfmt.err");
  return status == 0 ? ""
                     : "exit " + std::to_string(status) + ": " + read_bytes("msgfmt.err");
}

class PoCycleTest : public ::testing::Test {
 protected:
  void make_files(std::uint32_t seed) {
    data_ = make_sample_data(seed, kSampleDataSize);
    write_bytes(kDataFile, data_);
    ASSERT_EQ(run_program("bftext", {"extract"}).exit_status, 0);
    ASSERT_EQ(run_program("bftext", {"format", "--block", "1", "--force"}).exit_status,
              0);
    ASSERT_EQ(run_program("bftext", {"format", "--block", "2", "--force"}).exit_status,
              0);
  }

  ScratchDir dir_;
  std::string data_;
};

TEST_F(PoCycleTest, AnUneditedPoFileGivesBackThePairFile) {
  for (std::uint32_t seed : {1u, 33u}) {
    ScratchDir seed_dir;
    make_files(seed);
    for (const Block& block : kBlocks) {
      const std::string pair_file = block.pair_file;
      const std::string po_file = "part" + std::to_string(block.number) + ".po";
      const std::string number = std::to_string(block.number);
      // Replacements for every third text: quotes, a backslash, 0x85, an
      // undefined byte and a line break, within the original's leading and
      // trailing line breaks, where they fit.
      std::vector<std::string> lines = split_crlf_lines(read_bytes(pair_file));
      std::istringstream counts(read_bytes(block.count_file));
      std::vector<long> slots;
      for (long count; counts >> count;) slots.push_back(count);
      lines.resize(2 * slots.size());
      for (std::size_t i = 0; i < slots.size(); i += 3) {
        const std::string& original = lines[2 * i];
        std::size_t lead = 0, trail = original.size();
        while (original.compare(lead, 2, "\x01\x02") == 0) lead += 2;
        while (trail >= lead + 2 && original.compare(trail - 2, 2, "\x01\x02") == 0)
          trail -= 2;
        std::string replacement = original.substr(0, lead) + "\"T\\\x85\x81\x01\x02" +
                                  std::to_string(i) + original.substr(trail);
        if (!original.empty() && static_cast<long>(replacement.size()) < slots[i]) {
          lines[2 * i + 1] = replacement;
        }
      }
      const std::string translated = join_crlf_lines(lines);
      for (std::size_t i = 1; i < lines.size(); i += 2) lines[i].clear();
      const std::string untranslated = join_crlf_lines(lines);
      write_bytes(pair_file, translated);

      ProgramRun run = run_program("bftext", {"export", "--block", number});
      ASSERT_EQ(run.exit_status, 0) << run.err;
      EXPECT_EQ(msgfmt_refusal(po_file), "") << seed << " " << po_file;

      write_bytes(pair_file, untranslated);
      run = run_program("bftext", {"import", "--block", number});
      EXPECT_EQ(run.exit_status, 0) << run.out << run.err;
      EXPECT_TRUE(read_bytes(pair_file) == translated) << seed << " " << pair_file;
      EXPECT_FALSE(exists(pair_file + ".bak"));

      run = run_program("bftext", {"import", "--block", number});
      EXPECT_EQ(run.exit_status, 0) << run.out << run.err;
      EXPECT_EQ(run.out.rfind(pair_file + ": nothing to change", 0), 0u) << run.out;
      EXPECT_TRUE(read_bytes(pair_file) == translated);
    }
  }
}

TEST_F(PoCycleTest, ATranslationMadeInAPoEditorReachesTheDataFile) {
  make_files(5);
  ASSERT_EQ(run_program("bftext", {"export", "--codepage", "cp1252"}).exit_status, 0);
  EXPECT_EQ(msgfmt_refusal("part2.po"), "");

  // As an editor saves it: a language in the header, translations entered,
  // one left fuzzy, the entries in another order, Unix line ends.
  std::vector<PoEntry> entries;
  ASSERT_TRUE(parse_po(read_bytes("part2.po"), "part2.po", &entries).ok());
  ASSERT_GT(entries.size(), 10u);
  PoEntry& header = entries[0];
  header.msgstr.replace(header.msgstr.find("MIME-Version"), 0, "Language: fr\n");
  header.comments.push_back("# Anne <anne@example.org>, 2026.");
  entries[1].msgstr =
      "Caf\xC3\xA9 \xE2\x80\x9Cou\xE2\x80\x9D th\xC3\xA9";  // Café “ou” thé
  entries[2].msgstr = "Faux";
  entries[2].flags.insert(entries[2].flags.begin(), "fuzzy");
  std::string po;
  append_po_entry(header, &po);
  for (std::size_t i = entries.size() - 1; i >= 1; --i) append_po_entry(entries[i], &po);
  write_bytes("part2.po", po);
  EXPECT_EQ(msgfmt_refusal("part2.po"), "");

  ProgramRun run = run_program("bftext", {"import"});
  EXPECT_EQ(run.exit_status, 0) << run.out << run.err;
  EXPECT_EQ(run.out.rfind("part2.txt: 1 replacement changed (", 0), 0u) << run.out;
  EXPECT_NE(run.out.find("1 fuzzy left out"), std::string::npos) << run.out;
  std::vector<std::string> lines = split_crlf_lines(read_bytes("part2.txt"));
  EXPECT_EQ(lines[1], "Caf\xE9 \x93ou\x94 th\xE9");
  EXPECT_EQ(lines[3], "");
  EXPECT_FALSE(exists("part2.txt.bak")) << "it held no replacement before";

  // Then the rest of the cycle puts it at the first slot of block 2.
  ASSERT_EQ(run_program("bftext", {"unformat"}).exit_status, 0);
  write_bytes("unformated01.txt", read_bytes("org.txt"));
  ASSERT_EQ(run_program("bftext", {"reinsert"}).exit_status, 0);
  EXPECT_EQ(read_bytes(kDataFile).substr(begain2, 15),
            std::string("Caf\xE9 \x93ou\x94 th\xE9\0", 15));
}

TEST_F(PoCycleTest, RefusalsAndTooLongTranslationsAreReported) {
  make_files(7);
  ASSERT_EQ(run_program("bftext", {"export"}).exit_status, 0);
  const std::string exported = read_bytes("part2.po");
  const std::string pair_file = read_bytes("part2.txt");
  std::vector<PoEntry> entries;
  ASSERT_TRUE(parse_po(exported, "part2.po", &entries).ok());

  // A character that Windows-1252 lacks: refused, nothing written.
  entries[1].msgstr = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82";  // Привет
  std::string po;
  for (const PoEntry& entry : entries) append_po_entry(entry, &po);
  write_bytes("part2.po", po);
  EXPECT_EQ(msgfmt_refusal("part2.po"), "");
  ProgramRun run = run_program("bftext", {"import"});
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_NE(run.err.find("part2.po:" + std::to_string(entries[1].msgstr_line) +
                         ": slot " + entries[1].msgctxt + ": '\xD0\x9F' (U+041F)"),
            std::string::npos)
      << run.err;
  EXPECT_TRUE(read_bytes("part2.txt") == pair_file);
  EXPECT_FALSE(exists("part2.txt.bak"));

  // A translation longer than its limit is taken, and reported as check
  // does, at its line of the PO file with its slot.
  entries[1].msgstr = std::string(200, 'L');
  po.clear();
  for (const PoEntry& entry : entries) append_po_entry(entry, &po);
  write_bytes("part2.po", po);
  ASSERT_TRUE(parse_po(po, "part2.po", &entries).ok());
  run = run_program("bftext", {"import"});
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_NE(run.out.find("part2.po:" + std::to_string(entries[1].msgstr_line) +
                         ": slot " + entries[1].msgctxt + ": 200 bytes in a slot of "),
            std::string::npos)
      << run.out;
  EXPECT_EQ(split_crlf_lines(read_bytes("part2.txt"))[1], std::string(200, 'L'));
}

TEST_F(PoCycleTest, HugeFilesAreRefusedUnread) {
  make_files(13);
  for (const char* name : {"part2.po", "part2.csv"}) {
    write_bytes(name, "");
    std::filesystem::resize_file(name, std::uintmax_t{1} << 30);  // sparse: 1 GiB
    ProgramRun run = run_program("bftext", {"import", "--codepage", "1252", name});
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_NE(run.err.find(std::string(name) + ": 1073741824 bytes, more than a "
                                               "translation file of block 2 can be"),
              std::string::npos)
        << run.err;
    std::filesystem::remove(name);
  }
  // export --force over one keeps it by renaming, never reading it.
  write_bytes("part2.po", "");
  std::filesystem::resize_file("part2.po", std::uintmax_t{1} << 30);
  ProgramRun run = run_program("bftext", {"export", "--force"});
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(std::filesystem::file_size("part2.po.bak"), std::uintmax_t{1} << 30);
}

TEST_F(PoCycleTest, MsgfmtChecksTheExportedFiles) {
  if (std::string(BFTEXT_MSGFMT).empty()) {
    GTEST_SKIP() << "GNU gettext's msgfmt cannot run here (install gettext)";
  }
  make_files(11);
  ASSERT_EQ(
      run_program("bftext", {"export", "--block", "1", "--codepage", "1250"}).exit_status,
      0);
  EXPECT_EQ(msgfmt_refusal("part1.po"), "");
  // It does refuse what it should: a translation that drops its original's
  // final line break, unless the entry is fuzzy.
  write_bytes("bad.po",
              "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
              "msgctxt \"1@0\"\nmsgid \"Hi\\n\"\nmsgstr \"Salut\"\n\n"
              "#, fuzzy\nmsgctxt \"2@9\"\nmsgid \"Hi\\n\"\nmsgstr \"Salut\"\n");
  const std::string refusal = msgfmt_refusal("bad.po");
  EXPECT_NE(refusal.find("bad.po:6: "), std::string::npos) << refusal;
  EXPECT_EQ(refusal.find("bad.po:10: "), std::string::npos) << refusal;
}

TEST_F(PoCycleTest, WrongOptionsAreUsageErrors) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"export", "--fuzzy"}, "bftext: unknown option '--fuzzy' for export\n"},
      {{"export", "--codepage", "437"},
       "bftext: --codepage takes 1250, 1251 or 1252, not '437'\n"},
      {{"import", "--codepage=utf-8"},
       "bftext: --codepage takes 1250, 1251 or 1252, not 'utf-8'\n"},
      {{"export", "--codepage"}, "bftext: --codepage needs 1250, 1251 or 1252\n"},
      {{"check", "--language", "uk"}, "bftext: unknown option '--language' for check\n"},
      {{"export", "--language", "uk\nX-Evil: 1"},
       "bftext: --language takes a language code such as uk, pl or pt_BR, not "
       "'uk\\nX-Evil: 1'\n"},
      {{"import", "a.po", "b.po"}, "bftext: unexpected argument 'b.po'\n"},
  };
  for (const Case& c : cases) {
    ProgramRun run = run_program("bftext", c.args);
    EXPECT_EQ(run.exit_status, 2);
    EXPECT_EQ(run.err.rfind(c.message, 0), 0u) << run.err;
  }
}

}  // namespace
}  // namespace bftext
