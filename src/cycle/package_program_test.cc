// A package made by the built bftext and installed by the package's own
// bftext-reinsert in a game folder, as a translator and a player do it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/block_table.h"
#include "sample/sample_data.h"
#include "testing/crlf_lines.h"
#include "testing/shell.h"
#include "testing/test_files.h"

namespace bftext {
namespace {

const std::vector<std::string> kPackageFiles = {
    "unformated01.txt", "unformated02.txt", "bftext-package.txt",  "bftext-reinsert",
    "bftext",           "README.txt",       "loc_UK_cmn.bf.vcdiff"};

class PackageProgramTest : public ::testing::Test {
 protected:
  // In the folder "work": the sample data file, translated and applied, then
  // packaged; `every_slot` translates every text of both blocks.
  void translate_and_package(bool every_slot) {
    ASSERT_EQ(shell("mkdir work && " + bin("bftext-make-sample") +
                        " --seed 9 work/loc_UK_cmn.bf",
                    60),
              0);
    ASSERT_EQ(shell(bin("bftext") + " -C work extract", 60), 0);
    for (const Block& block : kBlocks) {
      const std::string number = std::to_string(block.number);
      ASSERT_EQ(shell(bin("bftext") + " -C work format --block " + number, 60), 0);
      std::vector<std::string> pairs =
          split_crlf_lines(read_bytes("work/" + std::string(block.pair_file)));
      std::vector<std::string> slots =
          split_crlf_lines(read_bytes("work/" + std::string(block.count_file)));
      if (pairs.size() % 2 == 1) pairs.emplace_back();
      ASSERT_EQ(pairs.size(), 2 * slots.size());
      for (std::size_t k = 0; k < slots.size(); ++k) {
        if (!every_slot && (block.number == 1 || k % 50 != 3)) continue;
        const std::size_t room = std::stoul(slots[k]) - 1;
        pairs[2 * k + 1] = std::string("Zqxw").substr(0, std::min<std::size_t>(room, 4));
      }
      write_bytes("work/" + std::string(block.pair_file), join_crlf_lines(pairs));
    }
    ASSERT_EQ(shell(bin("bftext") + " -C work apply >/dev/null 2>&1", 60), 0);
    // The programs from beside the running bftext.
    ASSERT_EQ(
        shell("cd work && " + bin("bftext") + " package --language uk --vcdiff >out", 60),
        0);
    EXPECT_EQ(read_bytes("work/out").rfind("translation-uk: ", 0), 0u);
    applied_ = read_bytes("work/loc_UK_cmn.bf");
  }

  // A game folder "game" with `data_file` and the package's files in it.
  void make_game_folder(const std::string& data_file) {
    ASSERT_EQ(shell("rm -rf game && mkdir game && cp work/translation-uk/* game/", 60),
              0);
    write_bytes("game/loc_UK_cmn.bf", data_file);
  }

  // Runs the package's own bftext-reinsert in "game".
  int reinsert() { return shell("cd game && ./bftext-reinsert >out 2>err", 60); }

  ScratchDir dir_;
  const std::string original_ = make_sample_data(9, kSampleDataSize);
  std::string applied_;
};

TEST_F(PackageProgramTest, InstallsOnceRefusesOtherGameVersionsAndRestores) {
  translate_and_package(false);
  ASSERT_FALSE(testing::Test::HasFatalFailure());
  for (const std::string& file : kPackageFiles) {
    EXPECT_TRUE(exists("work/translation-uk/" + file)) << file;
  }
  make_game_folder(original_);
  ASSERT_EQ(reinsert(), 0) << read_bytes("game/err");
  EXPECT_EQ(read_bytes("game/out") + read_bytes("game/err"), "") << "silent on success";
  EXPECT_TRUE(read_bytes("game/loc_UK_cmn.bf") == applied_);

  const std::string undo = read_bytes("game/loc_UK_cmn.bf.bftext-undo");
  ASSERT_EQ(reinsert(), 0) << read_bytes("game/err");
  EXPECT_EQ(read_bytes("game/out"),
            "bftext-reinsert: the translation is already installed in loc_UK_cmn.bf; "
            "nothing was written\n");
  EXPECT_TRUE(read_bytes("game/loc_UK_cmn.bf") == applied_);
  EXPECT_TRUE(read_bytes("game/loc_UK_cmn.bf.bftext-undo") == undo) << "nothing written";

  ASSERT_EQ(shell("cd game && ./bftext restore >/dev/null", 60), 0);
  EXPECT_TRUE(read_bytes("game/loc_UK_cmn.bf") == original_);

  std::string changed = original_;
  changed[begain2 + 1000] ^= 0x20;
  const struct {
    const char* name;
    std::string data_file;
    const char* damaged_file;
    const char* reason;
  } refused[] = {
      {"one byte of block 2 changed", changed, nullptr,
       "is not the game version this translation was made for (block 2 differs)"},
      {"another size", original_ + std::string(10, '\0'), nullptr,
       "is not the game version this translation was made for (it is "},
      {"a damaged image", original_, "unformated02.txt",
       "unformated02.txt: it is not the image this package's bftext-package.txt names"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    make_game_folder(c.data_file);
    if (c.damaged_file != nullptr) {
      std::string image = read_bytes(std::string("game/") + c.damaged_file);
      image[500] ^= 0x01;
      write_bytes(std::string("game/") + c.damaged_file, image);
    }
    EXPECT_EQ(reinsert(), 1);
    EXPECT_NE(read_bytes("game/err").find(c.reason), std::string::npos)
        << read_bytes("game/err");
    EXPECT_TRUE(read_bytes("game/loc_UK_cmn.bf") == c.data_file) << "nothing written";
    EXPECT_FALSE(exists("game/loc_UK_cmn.bf.bftext-undo"));
  }
}

// The ZIP file unpacks, with Info-ZIP's unzip, into the folder byte for byte,
// the programs executable.
TEST_F(PackageProgramTest, TheZipFileUnpacksIntoTheFolder) {
  if (shell("command -v unzip >/dev/null", 10) != 0) GTEST_SKIP() << "no unzip";
  translate_and_package(false);
  ASSERT_FALSE(testing::Test::HasFatalFailure());
  ASSERT_EQ(
      shell("cd work && " + bin("bftext") + " package --language uk --vcdiff --zip >out",
            60),
      0);
  ASSERT_EQ(
      shell("mkdir unpacked && cd unpacked && unzip -q ../work/translation-uk.zip", 60),
      0);
  for (const std::string& file : kPackageFiles) {
    EXPECT_TRUE(read_bytes("unpacked/translation-uk/" + file) ==
                read_bytes("work/translation-uk/" + file))
        << file;
  }
  EXPECT_EQ(
      shell(
          "test -x unpacked/translation-uk/bftext-reinsert -a "
          "-x unpacked/translation-uk/bftext -a ! -x unpacked/translation-uk/README.txt",
          10),
      0);
}

// The built bftext killed half way through writing the package's folder (by
// strace, at its third rename) leaves it under a temporary name; the next
// run clears it away and makes the package whole.
TEST_F(PackageProgramTest, TheRunAfterAKilledOneClearsItsFolderAndSucceeds) {
  if (shell("command -v strace >/dev/null", 10) != 0) GTEST_SKIP() << "no strace";
  translate_and_package(false);
  ASSERT_FALSE(testing::Test::HasFatalFailure());
  ASSERT_EQ(shell("mv work/translation-uk made", 10), 0);
  const std::string package = bin("bftext") + " package --language uk --vcdiff";
  const std::string left = "ls -d work/translation-uk.bftext-new-* >/dev/null 2>&1";
  EXPECT_NE(shell("cd work && strace -f -qq -o /dev/null "
                  "-e inject=rename:signal=SIGKILL:when=3 " +
                      package + " >/dev/null 2>&1",
                  60),
            0);
  ASSERT_EQ(shell(left, 10), 0) << "the killed run left its folder";
  ASSERT_FALSE(exists("work/translation-uk"));
  ASSERT_EQ(shell("cd work && " + package + " >out 2>err", 60), 0)
      << read_bytes("work/err");
  EXPECT_EQ(read_bytes("work/err"), "");
  EXPECT_NE(shell(left, 10), 0) << "the folder the killed run left is cleared away";
  for (const std::string& file : kPackageFiles) {
    EXPECT_TRUE(read_bytes("work/translation-uk/" + file) == read_bytes("made/" + file))
        << file;
  }
}

// The patch, applied by Debian's xdelta3 to the data file as first found.
TEST_F(PackageProgramTest, Xdelta3AppliesThePatchByteForByte) {
  if (shell("command -v xdelta3 >/dev/null", 10) != 0) GTEST_SKIP() << "no xdelta3";
  for (bool every_slot : {false, true}) {
    SCOPED_TRACE(every_slot ? "every slot translated" : "some texts translated");
    ASSERT_EQ(shell("rm -rf work", 10), 0);
    translate_and_package(every_slot);
    ASSERT_FALSE(testing::Test::HasFatalFailure());
    write_bytes("first-found.bf", original_);
    ASSERT_EQ(
        shell("xdelta3 -f -d -s first-found.bf work/translation-uk/loc_UK_cmn.bf.vcdiff "
              "patched.bf",
              60),
        0);
    EXPECT_TRUE(read_bytes("patched.bf") == applied_);
  }
}

}  // namespace
}  // namespace bftext
