// Translators of every code page through the built programs: real sentences
// entered in the pair file or in a PO editor pass check, import and apply,
// and reach the block as their bytes; a pair file saved as UTF-8 as a whole
// is refused at its first such line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/block_table.h"
#include "sample/sample_data.h"
#include "testing/byte_assertions.h"
#include "testing/code_page_sentences.h"
#include "testing/crlf_lines.h"
#include "testing/test_files.h"
#include "text/code_page.h"
#include "text/utf8.h"
#include "translation_files/po_entry.h"
#include "translation_files/po_reader.h"
#include "translation_files/po_writer.h"

namespace bftext {
namespace {

std::string to_utf8(const std::string& bytes, int code_page) {
  std::string utf8;
  for (char c : bytes) {
    append_utf8(
        byte_to_unicode(*find_code_page(code_page), static_cast<unsigned char>(c)),
        &utf8);
  }
  return utf8;
}

class CodePageCycleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    write_bytes(kDataFile, make_sample_data(3, kSampleDataSize));
    ASSERT_EQ(run_program("bftext", {"extract"}).exit_status, 0);
    ASSERT_EQ(run_program("bftext", {"format", "--block", "2"}).exit_status, 0);
    lines_ = split_crlf_lines(read_bytes("part2.txt"));
    counts_ = split_crlf_lines(read_bytes("char_num2.txt"));
  }

  // The first slot from `from` on that a text of `size` bytes fits.
  std::size_t slot_for(std::size_t size, std::size_t from) const {
    for (std::size_t k = from; k < counts_.size(); ++k) {
      if (std::stoul(counts_[k]) > size && !lines_[2 * k].empty()) return k;
    }
    ADD_FAILURE() << "no slot of " << size + 1 << " bytes";
    return 0;
  }
  std::size_t offset_of(std::size_t slot) const {
    std::size_t offset = 0;
    for (std::size_t k = 0; k < slot; ++k) offset += std::stoul(counts_[k]);
    return offset;
  }
  // What the data file's block 2 holds at `slot` now, as long as `text` and
  // its zero bytes.
  std::string block_slot(std::size_t slot, std::size_t size) const {
    return read_bytes(kDataFile).substr(begain2 + offset_of(slot), size);
  }

  ScratchDir dir_;
  std::vector<std::string> lines_;
  std::vector<std::string> counts_;
};

TEST_F(CodePageCycleTest, SentencesOfEveryCodePageReachTheBlockFromThePairFile) {
  std::vector<std::size_t> slots;
  for (const CodePageSentence& sentence : kSentences) {
    const std::string text = sentence.text;
    slots.push_back(slot_for(text.size(), slots.empty() ? 0 : slots.back() + 1));
    lines_[2 * slots.back() + 1] = text;
  }
  write_bytes("part2.txt", join_crlf_lines(lines_));
  for (int code_page : {1252, 1250, 1251}) {  // 1251 is remembered last
    ProgramRun run =
        run_program("bftext", {"check", "--codepage", std::to_string(code_page)});
    EXPECT_EQ(run.exit_status, 0) << run.out << run.err;
    EXPECT_LACKS(run.out, "error");
  }
  ProgramRun run = run_program("bftext", {"apply"});
  ASSERT_EQ(run.exit_status, 0) << run.out << run.err;
  for (std::size_t i = 0; i < slots.size(); ++i) {
    const std::string text = kSentences[i].text;
    EXPECT_EQ(block_slot(slots[i], text.size() + 1), text + '\0') << text;
  }

  // The same file saved as UTF-8 as a whole: refused at its first line with
  // a character of two bytes, and nothing written.
  const std::string data = read_bytes(kDataFile);
  write_bytes("part2.txt", to_utf8(join_crlf_lines(lines_), 1251));
  run = run_program("bftext", {"apply"});
  EXPECT_EQ(run.exit_status, 1);
  const std::string said = "part2.txt:" + std::to_string(2 * slots[0] + 2) +
                           ": error: the file is saved as UTF-8 (";
  EXPECT_HAS(run.err, said);
  EXPECT_HAS(run.err, "save it in code page 1251 (Windows-1251)")
      << "the code page remembered by check";
  EXPECT_SAME_BYTES(read_bytes(kDataFile), data);
}

TEST_F(CodePageCycleTest, SentencesOfEveryCodePageReachTheBlockThroughAPoFile) {
  for (int code_page : {1250, 1251, 1252}) {
    ScratchDir folder;
    SetUp();
    ProgramRun run =
        run_program("bftext", {"export", "--codepage", std::to_string(code_page)});
    ASSERT_EQ(run.exit_status, 0) << run.err;
    std::vector<PoEntry> entries;
    ASSERT_TRUE(parse_po(read_bytes("part2.po"), "part2.po", &entries).ok());
    std::vector<std::pair<std::size_t, std::string>> entered;  // slot, bytes
    std::size_t from = 0;
    for (const CodePageSentence& sentence : kSentences) {
      if (sentence.code_page != code_page) continue;
      const std::string text = sentence.text;
      std::size_t slot = slot_for(text.size(), from);
      from = slot + 1;
      for (PoEntry& entry : entries) {
        if (entry.msgctxt.rfind(std::to_string(slot + 1) + "@", 0) == 0) {
          entry.msgstr = to_utf8(text, code_page);
        }
      }
      entered.emplace_back(slot, text);
    }
    std::string po;
    for (const PoEntry& entry : entries) append_po_entry(entry, &po);
    write_bytes("part2.po", po);
    run = run_program("bftext", {"import"});
    ASSERT_EQ(run.exit_status, 0) << run.out << run.err;
    EXPECT_LACKS(run.out, "error");
    std::vector<std::string> lines = split_crlf_lines(read_bytes("part2.txt"));
    run = run_program("bftext", {"apply"});
    ASSERT_EQ(run.exit_status, 0) << run.out << run.err;
    for (const auto& [slot, text] : entered) {
      EXPECT_EQ(lines[2 * slot + 1], text);
      EXPECT_EQ(block_slot(slot, text.size() + 1), text + '\0') << text;
    }
    run = run_program("bftext", {"status"});
    EXPECT_HAS(run.out, "code page: " + std::to_string(code_page) + " (Windows-" +
                            std::to_string(code_page) + "), remembered");
  }
}

}  // namespace
}  // namespace bftext
