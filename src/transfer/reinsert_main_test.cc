// bftext-reinsert run as a user runs it, on files in a scratch directory.
#include <gtest/gtest.h>

#include <string>

#include "game/block_table.h"
#include "sample/sample_data.h"
#include "testing/test_files.h"

namespace bftext {
namespace {

class ReinsertProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    data_ = make_sample_data(5, kSampleDataSize);
    write_bytes(kDataFile, data_);
    // Edited images: block 1 with its first text changed, block 2 unchanged.
    image1_ = data_.substr(begain1, key_num1);
    // Five bytes replace five, so the image keeps its length of key_num1 and the bytes after the
    // first text stay where they were.
    image1_.replace(0, 5, "Zorro");
    write_bytes("unformated01.txt", image1_);
    write_bytes("unformated02.txt", data_.substr(begain2, key_num2));
  }

  ScratchDir dir_;
  std::string data_;
  std::string image1_;
};

TEST_F(ReinsertProgramTest, WritesBothBlocksSilentlyAndIgnoresArguments) {
  // The second pass runs on the file that the first already wrote; the same images over the same
  // blocks give the same bytes, so one expected result serves both.
  for (const auto& args : {std::vector<std::string>{}, {"--help", "x", "-C", "/"}}) {
    ProgramRun run = run_program("bftext-reinsert", args);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    std::string expected = data_;
    expected.replace(begain1, key_num1, image1_);
    EXPECT_TRUE(read_bytes(kDataFile) == expected);
  }
}

TEST_F(ReinsertProgramTest, RefusesAndLeavesTheDataFileAsItWas) {
  // Without line breaks 73000 bytes give 73000 characters, 865 too few. Image 1 is valid and
  // edited, so an untouched data file shows that image 2 is checked before block 1 is written.
  write_bytes("unformated02.txt", std::string(73000, 'x'));
  ProgramRun run = run_program("bftext-reinsert", {});
  EXPECT_EQ(run.exit_status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(
      run.err,
      "bftext-reinsert: unformated02.txt: its first 74060 bytes give 73000 characters; "
      "73865 are needed\n");
  EXPECT_TRUE(read_bytes(kDataFile) == data_);
}

}  // namespace
}  // namespace bftext
