// The real platform interface, on files in a scratch directory. The same tests
// run on every platform, so they pin down what the tool's logic may rely on.
#include "platform/env.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "io/text_stream.h"
#include "testing/byte_assertions.h"
#include "testing/test_files.h"

namespace bftext {
namespace {

// Every byte value, with the ones that a C runtime's text mode would change
// (CR LF, a lone LF, 0x1A) in the middle and 0x1A as the very last byte.
std::string every_byte() {
  std::string bytes =
      "A\r\nB\nC\rD\x1a"
      "E";
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  return bytes + "\r\n\x1a";
}

class EnvTest : public ::testing::Test {
 protected:
  Env& env_ = *Env::Default();
  ScratchDir dir_;
};

TEST_F(EnvTest, FilesHoldExactlyTheBytesWrittenAndReadBack) {
  const std::string bytes = every_byte();
  std::unique_ptr<File> file;
  ASSERT_TRUE(env_.open_file("f.bin", OpenMode::kWriteNew, &file).ok());
  ASSERT_TRUE(file->write(bytes.data(), bytes.size()).ok());
  ASSERT_TRUE(file->close().ok());
  EXPECT_SAME_BYTES(read_bytes("f.bin"), bytes);

  ASSERT_TRUE(env_.open_file("f.bin", OpenMode::kReadWriteExisting, &file).ok());
  std::uint64_t size = 0;
  ASSERT_TRUE(file->size(&size).ok());
  EXPECT_EQ(size, bytes.size());
  std::string back(bytes.size() + 10, '?');
  std::size_t got = 0;
  ASSERT_TRUE(file->read(&back[0], back.size(), &got).ok());
  back.resize(got);
  EXPECT_SAME_BYTES(back, bytes);
  ASSERT_TRUE(file->read(&back[0], 1, &got).ok());
  EXPECT_EQ(got, 0u);
  ASSERT_TRUE(file->close().ok());
}

TEST_F(EnvTest, WritingInPlaceKeepsTheSizeAndEveryOtherByte) {
  // A file opened for update ends in 0x1A; writing in its middle changes
  // nothing else, the last byte included.
  const std::string bytes = every_byte();
  write_bytes("f.bin", bytes);
  std::unique_ptr<File> file;
  ASSERT_TRUE(env_.open_file("f.bin", OpenMode::kReadWriteExisting, &file).ok());
  ASSERT_TRUE(file->seek(5).ok());
  ASSERT_TRUE(file->write("\n\n", 2).ok());
  ASSERT_TRUE(file->close().ok());
  std::string expected = bytes;
  expected.replace(5, 2, "\n\n");
  EXPECT_SAME_BYTES(read_bytes("f.bin"), expected);
}

TEST_F(EnvTest, TextStreamsTranslateOnceOverRealFiles) {
  write_bytes("in.txt",
              "a\r\nb\rc\n\x1a"
              "d");
  TextStream in(env_, "in.txt", OpenMode::kReadWriteExisting);
  std::string chars;
  char c;
  while (in.get(c)) chars += c;
  EXPECT_EQ(chars, "a\nb\rc\n");
  EXPECT_TRUE(in.close().ok());

  TextStream out(env_, "out.txt", OpenMode::kWriteNew);
  out << "a\nb\r\x1a" << std::string(1, '\0') << '\n';
  EXPECT_TRUE(out.close().ok());
  EXPECT_SAME_BYTES(read_bytes("out.txt"), std::string("a\r\nb\r\x1a\0\r\n", 9));
}

TEST_F(EnvTest, FailuresNameThePathAndTheReason) {
  write_bytes("here.txt", "x");
  struct Case {
    std::string path;
    OpenMode mode;
    std::string message;
    Status::Kind kind;
  } cases[] = {
      {"missing.txt", OpenMode::kReadWriteExisting,
       "missing.txt: cannot open for reading and writing: No such file or directory",
       Status::Kind::kNotFound},
      {"missing.txt", OpenMode::kReadExisting,
       "missing.txt: cannot open for reading: No such file or directory",
       Status::Kind::kNotFound},
      {"no-dir/new.txt", OpenMode::kWriteNew,
       "no-dir/new.txt: cannot create: No such file or directory",
       Status::Kind::kNotFound},
      {"here.txt", OpenMode::kCreateExclusive, "here.txt: cannot create: File exists",
       Status::Kind::kRefused},
  };
  for (const Case& c : cases) {
    std::unique_ptr<File> file;
    Status status = env_.open_file(c.path, c.mode, &file);
    EXPECT_FALSE(status.ok()) << c.path;
    EXPECT_EQ(status.message(), c.message);
    EXPECT_EQ(status.kind(), c.kind) << c.message;
    EXPECT_EQ(file, nullptr);
  }
}

TEST_F(EnvTest, RemovingOrRenamingAMissingFileIsNotFoundAndChangesNothing) {
  write_bytes("here.txt", "x");
  Status removed = env_.remove_file("missing.txt");
  EXPECT_EQ(removed.message(), "missing.txt: cannot remove: No such file or directory");
  EXPECT_TRUE(removed.is_not_found());
  Status renamed = env_.rename_file("missing.txt", "here.txt");
  EXPECT_EQ(renamed.message(),
            "here.txt: cannot replace it by missing.txt: No such file or directory");
  EXPECT_TRUE(renamed.is_not_found());
  EXPECT_EQ(read_bytes("here.txt"), "x");
}

// A fault of the device is an I/O error, not a missing or refused file: the
// callers that act on those must never take a failing disk for them.
TEST_F(EnvTest, AFaultOfTheDeviceIsAnIoError) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  std::unique_ptr<File> full;
  ASSERT_TRUE(env_.open_file("/dev/full", OpenMode::kWriteNew, &full).ok());
  Status status = full->write("x", 1);
  EXPECT_TRUE(status.is_io_error()) << status.message();
  EXPECT_EQ(status.message(), "/dev/full: cannot write: No space left on device");
}

TEST_F(EnvTest, RenameReplacesAnExistingFile) {
  write_bytes("new.tmp", "new\r\n");
  write_bytes("out.txt", "old contents");
  ASSERT_TRUE(env_.rename_file("new.tmp", "out.txt").ok());
  EXPECT_FALSE(env_.file_exists("new.tmp"));
  EXPECT_EQ(read_bytes("out.txt"), "new\r\n");

  ASSERT_TRUE(env_.remove_file("out.txt").ok());
  EXPECT_FALSE(env_.file_exists("out.txt"));
}

TEST_F(EnvTest, ChangeDirMovesTheWorkingDirectory) {
  std::unique_ptr<File> file;
  ASSERT_TRUE(env_.open_file("inner.txt", OpenMode::kWriteNew, &file).ok());
  ASSERT_TRUE(file->close().ok());
  EXPECT_FALSE(env_.change_dir("no-such-dir").ok());
  EXPECT_TRUE(env_.file_exists("inner.txt"));
  ASSERT_TRUE(env_.change_dir("..").ok());
  EXPECT_FALSE(env_.file_exists("inner.txt"));
  ASSERT_TRUE(env_.change_dir(dir_.path()).ok());
  EXPECT_TRUE(env_.file_exists("inner.txt"));
}

TEST_F(EnvTest, ExclusiveCreationNeverTouchesAnExistingFile) {
  write_bytes("taken.txt", "mine");
  std::unique_ptr<File> file;
  Status status = env_.open_file("taken.txt", OpenMode::kCreateExclusive, &file);
  EXPECT_EQ(status.message(), "taken.txt: cannot create: File exists");
  EXPECT_EQ(file, nullptr);
  EXPECT_EQ(read_bytes("taken.txt"), "mine");

  ASSERT_TRUE(env_.open_file("new.txt", OpenMode::kCreateExclusive, &file).ok());
  ASSERT_TRUE(file->write("abc", 3).ok());
  ASSERT_TRUE(file->sync().ok());
  ASSERT_TRUE(file->close().ok());
  EXPECT_EQ(read_bytes("new.txt"), "abc");
  EXPECT_TRUE(env_.sync_dir(".").ok());
}

TEST_F(EnvTest, OnlyRegularFilesAreOpenedForReading) {
  std::filesystem::create_directory("folder");
  for (OpenMode mode : {OpenMode::kReadWriteExisting, OpenMode::kReadExisting}) {
    std::unique_ptr<File> file;
    Status status = env_.open_file("folder", mode, &file);
    EXPECT_TRUE(status.is_refused()) << status.message();
    EXPECT_EQ(status.message().rfind("folder: ", 0), 0u) << status.message();
    EXPECT_EQ(file, nullptr);
  }
}

// An input opened for reading only can be read, and never be written.
TEST_F(EnvTest, ReadingOnlyNeverWrites) {
  write_bytes("in.txt", "abc");
  std::unique_ptr<File> file;
  ASSERT_TRUE(env_.open_file("in.txt", OpenMode::kReadExisting, &file).ok());
  char buffer[8];
  std::size_t got = 0;
  ASSERT_TRUE(file->read(buffer, sizeof(buffer), &got).ok());
  EXPECT_EQ(std::string(buffer, got), "abc");
  EXPECT_FALSE(file->write("x", 1).ok());
  EXPECT_TRUE(file->close().ok());
  EXPECT_EQ(read_bytes("in.txt"), "abc");
}

// What has a name, not following symbolic links: a link that leads nowhere
// takes its name too, and a link to a folder is no folder.
TEST_F(EnvTest, NamesTakenAndFolders) {
  write_bytes("file.txt", "");
  std::filesystem::create_directory("folder");
  EXPECT_TRUE(env_.name_taken("file.txt"));
  EXPECT_FALSE(env_.is_folder("file.txt"));
  EXPECT_TRUE(env_.name_taken("folder"));
  EXPECT_TRUE(env_.is_folder("folder"));
  EXPECT_FALSE(env_.name_taken("missing"));
  EXPECT_FALSE(env_.is_folder("missing"));
  std::error_code error;
  std::filesystem::create_symlink("missing", "nowhere", error);
  std::filesystem::create_directory_symlink("folder", "to-folder", error);
  if (error) GTEST_SKIP() << "no symbolic links here: " << error.message();
  EXPECT_TRUE(env_.name_taken("nowhere"));
  EXPECT_FALSE(env_.file_exists("nowhere"));
  EXPECT_FALSE(env_.is_folder("to-folder"));
}

// A name is described as it is, a link never followed; an open file and a
// lock tell which file they are on, the same by every name of it.
TEST_F(EnvTest, NamesAreDescribedAndFilesKnownByEveryName) {
  write_bytes("file.txt", "bytes");
  write_bytes("other.txt", "bytes");
  NameInfo info;
  ASSERT_TRUE(env_.describe_name("missing", &info).ok());
  EXPECT_FALSE(info.exists);
  ASSERT_TRUE(env_.describe_name("file.txt", &info).ok());
  EXPECT_TRUE(info.exists && info.regular_file && !info.symbolic_link);
  EXPECT_EQ(info.links, 1u);
  EXPECT_EQ(info.size, 5u);
  std::unique_ptr<File> file, other;
  ASSERT_TRUE(env_.open_file("file.txt", OpenMode::kReadExisting, &file).ok());
  ASSERT_TRUE(env_.open_file("other.txt", OpenMode::kReadExisting, &other).ok());
  FileIdentity file_id, other_id;
  file->identity(&file_id);
  other->identity(&other_id);
  EXPECT_TRUE(same_file(file_id, file_id));
  EXPECT_FALSE(same_file(file_id, other_id));
  std::unique_ptr<FileLock> lock;
  ASSERT_TRUE(env_.lock_existing("file.txt", &lock).ok());
  EXPECT_TRUE(same_file(lock->identity(), file_id));

  std::error_code error;
  std::filesystem::create_hard_link("file.txt", "second-name.txt", error);
  std::filesystem::create_symlink("file.txt", "link.txt", error);
  if (error) GTEST_SKIP() << "no links here: " << error.message();
  ASSERT_TRUE(env_.describe_name("file.txt", &info).ok());
  EXPECT_EQ(info.links, 2u);
  ASSERT_TRUE(env_.describe_name("link.txt", &info).ok());
  EXPECT_TRUE(info.exists && info.symbolic_link && !info.regular_file);
  EXPECT_EQ(info.size, 0u);  // the link's, not its file's
  std::unique_ptr<File> by_link;
  ASSERT_TRUE(env_.open_file("link.txt", OpenMode::kReadExisting, &by_link).ok());
  FileIdentity link_id;
  by_link->identity(&link_id);
  EXPECT_TRUE(same_file(link_id, file_id));
  std::string real;
  ASSERT_TRUE(env_.real_path("link.txt", &real).ok());
  EXPECT_EQ(std::filesystem::path(real), std::filesystem::canonical("file.txt"));
  EXPECT_FALSE(env_.real_path("missing", &real).ok());
}

TEST_F(EnvTest, ALockIsHeldByOneHolderAtATime) {
  write_bytes("the.file", "bytes");
  for (const char* path : {"the.file", "."}) {
    std::unique_ptr<FileLock> first, second;
    ASSERT_TRUE(env_.lock_existing(path, &first).ok()) << path;
    Status held = env_.lock_existing(path, &second);
    EXPECT_TRUE(held.is_busy()) << path << ": " << held.message();
    EXPECT_EQ(second, nullptr);
    first.reset();
    EXPECT_TRUE(env_.lock_existing(path, &second).ok()) << path;
  }
  EXPECT_EQ(read_bytes("the.file"), "bytes");
  std::vector<std::string> names;
  ASSERT_TRUE(env_.list_dir(".", &names).ok());
  EXPECT_EQ(names, std::vector<std::string>{"the.file"}) << "a lock leaves no file";
}

TEST_F(EnvTest, EveryNameOfAFileSharesItsLock) {
  namespace fs = std::filesystem;
  write_bytes("the.file", "bytes");
  fs::create_directory("other");
  fs::create_hard_link("the.file", "other/hard.file");
  std::error_code no_links;
  fs::create_symlink("../the.file", "other/soft.file", no_links);
  std::unique_ptr<FileLock> held, second;
  ASSERT_TRUE(env_.lock_existing("the.file", &held).ok());
  EXPECT_TRUE(env_.lock_existing("other/hard.file", &second).is_busy());
  if (!no_links) {
    EXPECT_TRUE(env_.lock_existing("other/soft.file", &second).is_busy());
  }
  held.reset();
  EXPECT_TRUE(env_.lock_existing("other/hard.file", &held).ok());
}

TEST_F(EnvTest, OnlyAnExistingFileOrFolderIsLocked) {
  std::unique_ptr<FileLock> lock;
  Status status = env_.lock_existing("missing.file", &lock);
  EXPECT_TRUE(status.is_not_found()) << status.message();
  EXPECT_EQ(status.message().rfind("missing.file: ", 0), 0u) << status.message();
  EXPECT_FALSE(env_.file_exists("missing.file")) << "nothing is created";
}

TEST_F(EnvTest, ListsTheNamesInAFolder) {
  write_bytes("a.txt", "");
  write_bytes("b.txt", "");
  std::vector<std::string> names;
  ASSERT_TRUE(env_.list_dir(".", &names).ok());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a.txt", "b.txt"}));
  EXPECT_FALSE(env_.list_dir("no-such-folder", &names).ok());
}

// On the disk: a folder of the tool's files goes; a folder that holds
// anything else stays whole.
TEST_F(EnvTest, AMadeFolderIsRemovedOnlyWithNothingButItsOwnFiles) {
  namespace fs = std::filesystem;
  const auto own = [](const std::string& name) { return name.rfind("own", 0) == 0; };
  const auto make = [](const std::string& folder) {
    fs::create_directory(folder);
    write_bytes(folder + "/own.a", "a");
    write_bytes(folder + "/own.b", "b");
  };
  make("made");
  Status status = env_.remove_made_folder("made", own);
  EXPECT_TRUE(status.ok()) << status.message();
  EXPECT_FALSE(exists("made"));

  make("foreign");
  write_bytes("foreign/notes.txt", "mine");
  make("inner");
  fs::create_directory("inner/own.d");
  make("linked");
  write_bytes("elsewhere.txt", "mine");
  std::error_code no_links;
  fs::create_hard_link("elsewhere.txt", "linked/own.c", no_links);
  for (const char* folder : {"foreign", "inner", "linked"}) {
    if (no_links && std::string(folder) == "linked") continue;
    SCOPED_TRACE(folder);
    status = env_.remove_made_folder(folder, own);
    EXPECT_TRUE(status.is_refused()) << status.message();
    EXPECT_EQ(status.message().rfind(std::string(folder) + ": it holds ", 0), 0u)
        << status.message();
    EXPECT_EQ(read_bytes(std::string(folder) + "/own.a"), "a") << "nothing is removed";
  }
  EXPECT_EQ(read_bytes("foreign/notes.txt"), "mine");
}

TEST_F(EnvTest, AMadeFolderIsNeverRemovedThroughASymbolicLink) {
  namespace fs = std::filesystem;
  const auto own = [](const std::string& name) { return name.rfind("own", 0) == 0; };
  fs::create_directory("target");
  write_bytes("target/own.a", "a");
  std::error_code error;
  fs::create_directory_symlink("target", "to-target", error);
  if (error) GTEST_SKIP() << "no symbolic links here: " << error.message();
  Status status = env_.remove_made_folder("to-target", own);
  EXPECT_TRUE(status.is_refused()) << status.message();
  EXPECT_EQ(status.message().rfind("to-target: not a folder of its own", 0), 0u)
      << status.message();
  EXPECT_EQ(read_bytes("target/own.a"), "a") << "a link is never followed";
  EXPECT_TRUE(fs::is_symlink("to-target"));
}

}  // namespace
}  // namespace bftext
