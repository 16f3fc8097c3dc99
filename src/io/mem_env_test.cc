// The test file system's own model of faults and of what survives a power
// loss: the tests of the journal rely on it.
#include "io/mem_env.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace bftext {
namespace {

Status write_file(MemEnv& env, const std::string& path, const std::string& bytes,
                  bool close) {
  std::unique_ptr<File> file;
  Status status = env.open_file(path, OpenMode::kWriteNew, &file);
  if (status.ok()) status = file->write(bytes.data(), bytes.size());
  if (status.ok() && close) status = file->close();
  return status;
}

TEST(MemEnvTest, APowerLossKeepsOnlyWhatWasMadeDurable) {
  MemEnv env;
  env.files["kept"] = "old";
  env.files["renamed"] = "moving";
  env.files["removed"] = "going";
  env.track_durability();

  ASSERT_TRUE(write_file(env, "kept", "new, closed", true).ok());
  ASSERT_TRUE(write_file(env, "unclosed", "never synced", false).ok());
  ASSERT_TRUE(env.rename_file("renamed", "moved").ok());
  ASSERT_TRUE(env.remove_file("removed").ok());
  MemEnv killed = env;
  killed.restart(MemEnv::Restart::kAllWritten);
  EXPECT_EQ(killed.files, env.files) << "a kill keeps everything done";

  // The folder never synced: no new name, no rename, no removal survives;
  // the contents of an old name, once closed, do.
  MemEnv lost = env;
  lost.restart(MemEnv::Restart::kDurableOnly);
  EXPECT_EQ(lost.files,
            (std::map<std::string, std::string>{
                {"kept", "new, closed"}, {"renamed", "moving"}, {"removed", "going"}}));

  // Once the folder is synced, the names survive; a file never synced is there
  // with no contents.
  ASSERT_TRUE(env.sync_dir(".").ok());
  env.restart(MemEnv::Restart::kDurableOnly);
  EXPECT_EQ(env.files,
            (std::map<std::string, std::string>{
                {"kept", "new, closed"}, {"moved", "moving"}, {"unclosed", ""}}));
}

TEST(MemEnvTest, AFileSyncedKeepsItsLaterWritesOnlyOnceSyncedAgain) {
  MemEnv env;
  env.files["f"] = "0123456789";
  env.track_durability();
  std::unique_ptr<File> file;
  ASSERT_TRUE(env.open_file("f", OpenMode::kReadWriteExisting, &file).ok());
  ASSERT_TRUE(file->write("ab", 2).ok());
  ASSERT_TRUE(file->sync().ok());
  ASSERT_TRUE(file->write("cd", 2).ok());
  env.restart(MemEnv::Restart::kDurableOnly);
  EXPECT_EQ(env.files["f"], "ab23456789");
}

TEST(MemEnvTest, FaultsStrikeTheOperationTheyName) {
  MemEnv env;
  env.faults.push_back({"sync .", 2});
  EXPECT_TRUE(env.sync_dir(".").ok());
  EXPECT_TRUE(write_file(env, "a", "x", true).ok());
  Status status = env.sync_dir(".");
  EXPECT_EQ(status.message(), ".: cannot sync: Input/output error");
  EXPECT_TRUE(env.sync_dir(".").ok()) << "a fault strikes once";

  env.faults.push_back({"write a.*", 2});  // names of this run's own
  EXPECT_TRUE(write_file(env, "a.1", "x", true).ok());
  EXPECT_FALSE(write_file(env, "a.2", "x", true).ok());

  env.faults.push_back({"write b", 1, true});
  env.faults.push_back({"sync .", 1});
  EXPECT_FALSE(write_file(env, "b", "y", true).ok());
  EXPECT_TRUE(env.crashed());
  EXPECT_EQ(env.files["b"], "") << "the operation that stops the machine does nothing";
  EXPECT_FALSE(env.sync_dir(".").ok()) << "nothing works once the machine has stopped";
  env.restart(MemEnv::Restart::kAllWritten);
  EXPECT_TRUE(env.faults.empty());
  EXPECT_TRUE(env.sync_dir(".").ok());
}

// The kinds of failure that the tool acts on, as the real platform gives them:
// a missing file is not found, a held lock busy, a fault of the disk an I/O
// error, a file that may not be opened so refused.
TEST(MemEnvTest, FailuresHaveTheirKinds) {
  MemEnv env;
  env.files["here"] = "x";
  env.files["bad"] = "x";
  env.read_faults.insert("bad");
  env.files["locked"] = "x";
  env.read_only.insert("locked");
  env.not_regular["pipe"] = "a FIFO";
  std::unique_ptr<File> file;
  std::unique_ptr<FileLock> held, second;
  ASSERT_TRUE(env.lock_existing("here", &held).ok());
  std::unique_ptr<File> bad;
  ASSERT_TRUE(env.open_file("bad", OpenMode::kReadExisting, &bad).ok());
  char byte;
  std::size_t got = 0;
  struct Case {
    const char* what;
    Status status;
    Status::Kind kind;
  } cases[] = {
      {"open missing", env.open_file("missing", OpenMode::kReadExisting, &file),
       Status::Kind::kNotFound},
      {"lock missing", env.lock_existing("missing", &second), Status::Kind::kNotFound},
      {"remove missing", env.remove_file("missing"), Status::Kind::kNotFound},
      {"rename missing", env.rename_file("missing", "here"), Status::Kind::kNotFound},
      {"lock held", env.lock_existing("here", &second), Status::Kind::kBusy},
      {"read fault", bad->read(&byte, 1, &got), Status::Kind::kIoError},
      {"read-only", env.open_file("locked", OpenMode::kReadWriteExisting, &file),
       Status::Kind::kRefused},
      {"FIFO", env.open_file("pipe", OpenMode::kReadExisting, &file),
       Status::Kind::kRefused},
      {"exclusive", env.open_file("here", OpenMode::kCreateExclusive, &file),
       Status::Kind::kRefused},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(c.status.ok()) << c.what;
    EXPECT_EQ(c.status.kind(), c.kind) << c.what << ": " << c.status.message();
  }
  env.fail_at = env.operations + 1;
  Status failed = env.sync_dir(".");
  EXPECT_TRUE(failed.is_io_error()) << failed.message();
  env.crash_at = env.operations + 1;
  EXPECT_TRUE(env.sync_dir(".").is_io_error());
  EXPECT_TRUE(env.open_file("here", OpenMode::kReadExisting, &file).is_io_error())
      << "a stopped machine finds no file, but that is no proof that it is missing";
}

}  // namespace
}  // namespace bftext
