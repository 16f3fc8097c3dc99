// A translator's whole cycle with the built programs on a sample data file:
// extract, format block 2, enter replacements, check, unformat, reinsert.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "io/block_table.h"
#include "sample/sample_data.h"
#include "testing/round_trip.h"
#include "testing/test_files.h"

namespace bftext {
namespace {

std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos;
       start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

std::string join_lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

class TranslationCycleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    data_ = make_sample_data(33, kSampleDataSize);
    write_bytes(kDataFile, data_);
    ASSERT_EQ(run_program("bftext", {"extract"}).exit_status, 0);
    ASSERT_EQ(run_program("bftext", {"format", "--block", "2"}).exit_status, 0);
    pairs_ = split_lines(read_bytes("part2.txt"));
    std::istringstream counts(read_bytes("char_num2.txt"));
    for (long count; counts >> count;) counts_.push_back(count);
    ASSERT_EQ(pairs_.size(), 2 * counts_.size() - 1)
        << "the last replacement line is missing";
  }

  // Enters `text` as the replacement of text `index` (from 0).
  void replace(std::size_t index, const std::string& text) {
    while (pairs_.size() <= 2 * index + 1) pairs_.push_back("");
    pairs_[2 * index + 1] = text;
    write_bytes("part2.txt", join_lines(pairs_));
  }

  // Where text `index` starts in block 2.
  std::size_t offset_of(std::size_t index) const {
    std::size_t offset = 0;
    for (std::size_t i = 0; i < index; ++i)
      offset += static_cast<std::size_t>(counts_[i]);
    return offset;
  }

  ScratchDir dir_;
  std::string data_;
  std::vector<std::string> pairs_;
  std::vector<long> counts_;
};

TEST_F(TranslationCycleTest, ChangesExactlyTheEditedTexts) {
  const std::string shorter = "Bonjour";
  const std::string longest(static_cast<std::size_t>(counts_[3] - 1), 'L');
  replace(0, shorter);
  replace(3, longest);

  ProgramRun run = run_program("bftext", {"check"});
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(run.out, "part2.txt: all " + std::to_string(counts_.size()) +
                         " texts fit their slots\n");
  run = run_program("bftext", {"unformat"});
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_EQ(run.out + run.err, "");
  write_bytes("unformated01.txt", read_bytes("org.txt"));
  run = run_program("bftext-reinsert", {});
  EXPECT_EQ(run.exit_status, 0) << run.err;

  std::string block2 = with_markers(data_.substr(begain2, key_num2));
  block2.replace(0, static_cast<std::size_t>(counts_[0]),
                 shorter + std::string(counts_[0] - shorter.size(), '\0'));
  block2.replace(offset_of(3), static_cast<std::size_t>(counts_[3]), longest + '\0');
  std::string expected = data_;
  expected.replace(begain2, key_num2, block2);
  EXPECT_TRUE(read_bytes(kDataFile) == expected);
}

TEST_F(TranslationCycleTest, ATextThatFillsItsSlotIsReportedAndNeverWaitsInAScript) {
  const std::string exact(static_cast<std::size_t>(counts_[1]), 'X');
  replace(1, exact);

  ProgramRun run = run_program("bftext", {"check", "--block", "2"});
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(
      run.out.rfind("part2.txt:4: " + std::to_string(exact.size()) +
                        " characters in a slot of " + std::to_string(counts_[1]) + "\n",
                    0),
      0u)
      << run.out;

  run = run_program("bftext", {"unformat"}, "");  // no key to press: input ends at once
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.out,
            "warning! text out of length!\nthe wrong sentence is \n" + exact + "\n");
  EXPECT_NE(run.err.find("part2.txt: 1 text does not fit its slot"), std::string::npos)
      << run.err;
  // Written whole, with no zero byte after it: the next text follows at once.
  std::string expected = with_markers(read_bytes("org2.txt"));
  expected.replace(offset_of(1), exact.size(), exact);
  EXPECT_TRUE(read_bytes("unformated02.txt") == expected);
}

TEST_F(TranslationCycleTest, FormatKeepsEnteredReplacementsUnlessForced) {
  replace(2, "Hola");
  const std::string edited = read_bytes("part2.txt");
  ProgramRun run = run_program("bftext", {"format", "--block", "2"});
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.err.rfind("bftext: part2.txt:6: ", 0), 0u) << run.err;
  EXPECT_TRUE(read_bytes("part2.txt") == edited);

  run = run_program("bftext", {"format", "--block", "2", "--force"});
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_EQ(read_bytes("part2.txt").find("Hola"), std::string::npos);
}

}  // namespace
}  // namespace bftext
