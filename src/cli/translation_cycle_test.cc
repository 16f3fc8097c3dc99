// A translator's whole cycle with the built programs on a sample data file:
// extract, format, enter replacements, check, unformat and reinsert, for both
// blocks and for a second round on the patched data file.
#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "game/block_table.h"
#include "sample/sample_data.h"
#include "testing/byte_assertions.h"
#include "testing/crlf_lines.h"
#include "testing/round_trip.h"
#include "testing/test_files.h"

namespace bftext {
namespace {

std::string block_arg(const Block& block) { return std::to_string(block.number); }

// The pair file and count file of one block as formatting wrote them, and the
// block's bytes that the edits should give.
class BlockEdit {
 public:
  // Formats the block; `force` replaces a pair file of an earlier round.
  BlockEdit(const Block& block, bool force) : block_(block) {
    std::vector<std::string> args = {"format", "--block", block_arg(block)};
    if (force) args.push_back("--force");
    EXPECT_EQ(run_program("bftext", args).exit_status, 0);
    pairs_ = split_crlf_lines(read_bytes(block.pair_file));
    std::istringstream counts(read_bytes(block.count_file));
    for (long count; counts >> count;) counts_.push_back(count);
    EXPECT_EQ(pairs_.size(), 2 * counts_.size() - 1)
        << "the last replacement line is missing";
    expected_ = with_markers(read_bytes(block.extracted_image));
  }

  std::size_t texts() const { return counts_.size(); }
  const std::string& original(std::size_t index) const { return pairs_[2 * index]; }
  long slot(std::size_t index) const { return counts_[index]; }

  // Enters `text` as the replacement of text `index` (from 0).
  void replace(std::size_t index, const std::string& text) {
    while (pairs_.size() <= 2 * index + 1) pairs_.push_back("");
    pairs_[2 * index + 1] = text;
    write_bytes(block_.pair_file, join_crlf_lines(pairs_));
    std::size_t length = static_cast<std::size_t>(counts_[index]);
    if (text.size() < length) {
      expected_.replace(offset_of(index), length,
                        text + std::string(length - text.size(), '\0'));
    }
  }

  // Where text `index` starts in the block.
  std::size_t offset_of(std::size_t index) const {
    std::size_t offset = 0;
    for (std::size_t i = 0; i < index; ++i)
      offset += static_cast<std::size_t>(counts_[i]);
    return offset;
  }

  // The block's bytes once the edits are in.
  const std::string& expected() const { return expected_; }

 private:
  const Block& block_;
  std::vector<std::string> pairs_;
  std::vector<long> counts_;
  std::string expected_;
};

class TranslationCycleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    data_ = make_sample_data(33, kSampleDataSize);
    write_bytes(kDataFile, data_);
    ASSERT_EQ(run_program("bftext", {"extract"}).exit_status, 0);
  }

  // Checks, unformats and reinserts both blocks; both must be clean.
  void build_and_reinsert(const BlockEdit& edit1, const BlockEdit& edit2) {
    for (const Block* block : {&kBlock1, &kBlock2}) {
      const BlockEdit& edit = block->number == 1 ? edit1 : edit2;
      ProgramRun run = run_program("bftext", {"check", "--block", block_arg(*block)});
      EXPECT_EQ(run.exit_status, 0) << run.out;
      EXPECT_EQ(run.out, std::string(block->pair_file) + ": all " +
                             std::to_string(edit.texts()) + " texts fit their slots\n");
      run = run_program("bftext", {"unformat", "--block", block_arg(*block)});
      EXPECT_EQ(run.exit_status, 0) << run.err;
      EXPECT_EQ(run.out + run.err, "");
    }
    ProgramRun run = run_program("bftext-reinsert", {});
    EXPECT_EQ(run.exit_status, 0) << run.err;
    data_.replace(begain1, key_num1, edit1.expected());
    data_.replace(begain2, key_num2, edit2.expected());
    EXPECT_SAME_BYTES(read_bytes(kDataFile), data_);
  }

  // Edits the first and the last text of each block, and one in between,
  // keeping their line breaks; the last one fills its slot but for one zero.
  void edit_round(BlockEdit& edit1, BlockEdit& edit2) {
    for (BlockEdit* edit : {&edit1, &edit2}) {
      std::size_t last = edit->texts() - 1;
      for (std::size_t index : {std::size_t{0}, last / 2, last}) {
        std::string text = edit->original(index);
        for (char& c : text) {
          if (std::isalpha(static_cast<unsigned char>(c))) c ^= 0x20;  // swap case
        }
        if (index == last)
          text.resize(static_cast<std::size_t>(edit->slot(last) - 1), 'Z');
        edit->replace(index, text);
      }
    }
  }

  ScratchDir dir_;
  std::string data_;
};

TEST_F(TranslationCycleTest, EditsToTheFirstAndLastTextsOfBothBlocksReachTheDataFile) {
  {
    BlockEdit edit1(kBlock1, false), edit2(kBlock2, false);
    edit_round(edit1, edit2);
    build_and_reinsert(edit1, edit2);
  }
  // A second round on the patched data file: its images hold markers now.
  ASSERT_EQ(run_program("bftext", {"extract"}).exit_status, 0);
  EXPECT_SAME_BYTES(read_bytes("org.txt"), data_.substr(begain1, key_num1));
  EXPECT_SAME_BYTES(read_bytes("org2.txt"), data_.substr(begain2, key_num2));
  BlockEdit edit1(kBlock1, true), edit2(kBlock2, true);
  edit_round(edit1, edit2);
  build_and_reinsert(edit1, edit2);
}

// Block 2's second text replaced by one a byte too long: it leaves no room for
// a zero byte and would move the rest. Returns the text.
std::string enter_a_text_too_long(BlockEdit* edit2) {
  const std::string too_long(static_cast<std::size_t>(edit2->slot(1)) + 1, 'X');
  edit2->replace(1, too_long);
  write_bytes("unformated01.txt", read_bytes("org.txt"));
  write_bytes("unformated02.txt", read_bytes("org2.txt"));
  return too_long;
}

TEST_F(TranslationCycleTest, CheckCallsATextTooLongAnError) {
  BlockEdit edit2(kBlock2, false);
  const std::string too_long = enter_a_text_too_long(&edit2);
  ProgramRun run = run_program("bftext", {"check"});
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.out,
            "part2.txt:4: error: " + std::to_string(too_long.size()) +
                " bytes in a slot of " + std::to_string(edit2.slot(1)) + " (at most " +
                std::to_string(edit2.slot(1) - 1) + " fit)\n" + "part2.txt: 1 of " +
                std::to_string(edit2.texts()) +
                " texts does not fit (each needs room for one zero byte); 1 error\n");
}

// Shown and waited for (no key to press in a script: input ends at once),
// then nothing is written.
TEST_F(TranslationCycleTest, UnformatShowsATextTooLongAndWritesNothing) {
  BlockEdit edit2(kBlock2, false);
  const std::string too_long = enter_a_text_too_long(&edit2);
  ProgramRun run = run_program("bftext", {"unformat"}, "");
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.out,
            "warning! text out of length!\nthe wrong sentence is \n" + too_long + "\n");
  EXPECT_HAS(run.err,
             "bftext: part2.txt: 1 text does not fit its slot; nothing was "
             "written ('bftext unformat --block 2 --force' writes it whole");
  EXPECT_SAME_BYTES(read_bytes("unformated02.txt"), read_bytes("org2.txt"));
}

// Forced, it is written whole with no zero byte after it, and the image, now
// longer than the block, is refused by reinsertion.
TEST_F(TranslationCycleTest, AForcedTextTooLongNeverReachesTheDataFile) {
  BlockEdit edit2(kBlock2, false);
  const std::string too_long = enter_a_text_too_long(&edit2);
  ProgramRun run = run_program("bftext", {"unformat", "--force"}, "");
  EXPECT_EQ(run.exit_status, 1);
  std::string image = with_markers(read_bytes("org2.txt"));
  image.replace(edit2.offset_of(1), static_cast<std::size_t>(edit2.slot(1)), too_long);
  EXPECT_SAME_BYTES(read_bytes("unformated02.txt"), image);
  run = run_program("bftext", {"reinsert"});
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_HAS(run.err, "unformated02.txt: it is 74061 bytes long; block 2 holds 74060");
  EXPECT_SAME_BYTES(read_bytes(kDataFile), data_);
}

TEST_F(TranslationCycleTest, FormatKeepsEnteredReplacementsUnlessForced) {
  BlockEdit edit2(kBlock2, false);
  edit2.replace(2, "Hola");
  const std::string edited = read_bytes("part2.txt");
  ProgramRun run = run_program("bftext", {"format", "--block", "2"});
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.err,
            "bftext: part2.txt:6: a replacement has been entered here; 'bftext format "
            "--block 2 --force' replaces the file all the same, keeping it as "
            "part2.txt.bak\n");
  EXPECT_SAME_BYTES(read_bytes("part2.txt"), edited);

  run = run_program("bftext", {"format", "--block", "2", "--force"});
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_LACKS(read_bytes("part2.txt"), "Hola");
  EXPECT_SAME_BYTES(read_bytes("part2.txt.bak"), edited);
  EXPECT_FALSE(exists("part1.txt")) << "block 1 is not touched";
}

}  // namespace
}  // namespace bftext
