// The programs among files that are not what they should be, and with
// standard streams closed or full: symbolic links at the names the tool
// writes, FIFOs, devices and huge files where it reads. POSIX systems only:
// they make these files with the shell.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "game/block_table.h"
#include "sample/sample_data.h"
#include "testing/byte_assertions.h"
#include "testing/shell.h"
#include "testing/test_files.h"
#include "transfer/folder_run.h"
#include "transfer/journal.h"

namespace fs = std::filesystem;

namespace bftext {
namespace {

int shell(const std::string& command) { return bftext::shell(command, 20); }

bool is_symlink(const std::string& path) {
  return fs::is_symlink(fs::symlink_status(path));
}

class OddFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    data_ = make_sample_data(29, kSampleDataSize);
    write_bytes(kDataFile, data_);
  }

  // Every file of the cycle in place: images, pair and count files.
  void make_cycle_files() {
    ASSERT_EQ(shell(bin("bftext") + " extract && " + bin("bftext") + " format --block 2"),
              0);
    write_bytes("unformated01.txt", read_bytes("org.txt"));
    write_bytes("unformated02.txt", read_bytes("org2.txt"));
  }

  ScratchDir dir_;
  std::string data_;
};

TEST_F(OddFilesTest, SymbolicLinksAtTheNamesWrittenAreNeverFollowed) {
  const std::string victim = "victim.bin";
  write_bytes(victim, "precious");
  const std::vector<std::string> names = {"org.txt",
                                          "org2.txt",
                                          "part2.txt",
                                          "char_num2.txt",
                                          "unformated02.txt",
                                          kJournalFile,
                                          kUndoFile,
                                          kOriginalFile,
                                          "org.txt.bftext-new-1-1",
                                          "unformated02.txt.bftext-new-99999-1"};
  for (const std::string& name : names) fs::create_symlink(victim, name);

  ASSERT_EQ(shell(bin("bftext") + " extract 2>err.txt"), 0) << read_bytes("err.txt");
  EXPECT_HAS(read_bytes("err.txt"), "its incomplete journal was removed");
  ASSERT_EQ(shell(bin("bftext") + " format --block 2"), 0);
  ASSERT_EQ(shell(bin("bftext") + " unformat </dev/null"), 0);
  write_bytes("unformated01.txt", read_bytes("org.txt"));
  ASSERT_EQ(shell(bin("bftext") + " reinsert"), 0);
  ASSERT_EQ(shell(bin("bftext") + " undo >/dev/null"), 0);
  EXPECT_NE(shell(bin("bftext") + " restore 2>/dev/null"), 0)
      << "the first-found record is a link to another file, which is no record";

  EXPECT_EQ(read_bytes(victim), "precious");
  EXPECT_SAME_BYTES(read_bytes(kDataFile), data_);
  for (const char* name : {"org.txt", "org2.txt", "part2.txt", "char_num2.txt",
                           "unformated02.txt", kUndoFile}) {
    EXPECT_FALSE(is_symlink(name)) << name << " is still a link";
  }
  EXPECT_FALSE(fs::exists(fs::symlink_status(kJournalFile)));
  EXPECT_FALSE(fs::exists(fs::symlink_status("org.txt.bftext-new-1-1")));

  // Links and folders at the name of the lock file of earlier versions stop
  // nothing, and are left alone.
  for (bool folder : {false, true}) {
    fs::remove(kOldLockFile);
    if (folder) {
      fs::create_directory(kOldLockFile);
    } else {
      fs::create_symlink(kOldLockFile, kOldLockFile);  // a loop of links
    }
    EXPECT_EQ(shell(bin("bftext") + " check >/dev/null 2>err.txt"), 0)
        << read_bytes("err.txt");
    EXPECT_EQ(shell(bin("bftext") + " status >/dev/null 2>err.txt"), 0)
        << read_bytes("err.txt");
    EXPECT_EQ(folder, fs::is_directory(fs::symlink_status(kOldLockFile)));
    EXPECT_EQ(!folder, is_symlink(kOldLockFile));
  }
  EXPECT_EQ(read_bytes(victim), "precious");
}

TEST_F(OddFilesTest, FifosDevicesAndHugeFilesAreRefusedAtOnce) {
  make_cycle_files();
  struct Input {
    std::string verb;
    std::string file;
  } inputs[] = {
      {"extract", kDataFile},           {"format --block 2", "org2.txt"},
      {"check", "part2.txt"},           {"check", "char_num2.txt"},
      {"unformat", "part2.txt"},        {"unformat", "char_num2.txt"},
      {"reinsert", "unformated01.txt"}, {"reinsert", "unformated02.txt"},
      {"reinsert", kDataFile},
  };
  struct Kind {
    std::string make;  // a shell command; F is the file
    std::string message;
  } kinds[] = {
      {"mkfifo F", "it is a FIFO, not a regular file; refused"},
      {"ln -s /dev/zero F", "it is a device, not a regular file; refused"},
      {"truncate -s 3G F", " bytes long; "},
  };
  for (const Input& input : inputs) {
    for (const Kind& kind : kinds) {
      bool huge_data_file = input.file == kDataFile && kind.make[0] == 't';
      if (huge_data_file) continue;  // only its blocks are read: see below
      const std::string saved = read_bytes(input.file);
      fs::remove(input.file);
      std::string make = kind.make;
      make.replace(make.find('F'), 1, input.file);
      ASSERT_EQ(shell(make), 0) << make;
      // A run that waits on the file runs out of time in shell(), and exits 124.
      int status =
          shell(bin("bftext") + " " + input.verb + " </dev/null >/dev/null 2>err.txt");
      std::string err = read_bytes("err.txt");
      EXPECT_EQ(status, 1) << input.verb << " " << make << ": " << err;
      EXPECT_HAS(err, "bftext: " + input.file + ": ")
          << input.verb << " " << make << ": " << err;
      EXPECT_HAS(err, kind.message) << input.verb << " " << make << ": " << err;
      fs::remove(input.file);
      write_bytes(input.file, saved);
      EXPECT_SAME_BYTES(read_bytes(kDataFile), data_) << input.verb << " " << make;
    }
  }

  // A data file of 3 GB: only the blocks are read and written.
  fs::resize_file(kDataFile, 3ull << 30);
  EXPECT_EQ(shell(bin("bftext") + " extract && " + bin("bftext") + " reinsert"), 0);
  EXPECT_EQ(fs::file_size(kDataFile), 3ull << 30);
}

TEST_F(OddFilesTest, ClosedAndFullStandardStreams) {
  make_cycle_files();
  // Closed: the files opened take no standard stream's place.
  EXPECT_EQ(shell(bin("bftext") + " extract <&- >&- 2>&-"), 0);
  EXPECT_SAME_BYTES(read_bytes("org2.txt"), data_.substr(begain2, key_num2));
  EXPECT_EQ(shell(bin("bftext-reinsert") + " <&- >&- 2>&-"), 0);
  EXPECT_SAME_BYTES(read_bytes(kDataFile), data_);

  // A text too long, warned about on a closed standard output.
  std::string pairs = read_bytes("part2.txt");
  std::size_t second_line = pairs.find("\r\n") + 2;
  pairs.insert(second_line, std::string(300, 'L'));
  write_bytes("part2.txt", pairs);
  EXPECT_EQ(shell(bin("bftext") + " unformat --force </dev/null >&-"), 1);
  std::string image = read_bytes("unformated02.txt");
  EXPECT_LACKS(image, "warning") << "the warning went into the image";
  EXPECT_LACKS(image, "the wrong sentence");

  // Full: a lost report is an error.
  for (const std::string args : {"check", "--help", "extract --help"}) {
    EXPECT_EQ(shell(bin("bftext") + " " + args + " >/dev/full 2>err.txt"), 1) << args;
    EXPECT_EQ(read_bytes("err.txt"), "bftext: cannot write to standard output\n") << args;
  }
}

}  // namespace
}  // namespace bftext
