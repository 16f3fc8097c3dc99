// The test file system's own model of faults and of what survives a power
// loss: the tests of the journal rely on it.
#include "testing/mem_env.h"

#include <gtest/gtest.h>

#include <map>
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

// An env holding `files`, all of them durable.
MemEnv durable(const std::map<std::string, std::string>& files) {
  MemEnv env;
  env.files = files;
  env.track_durability();
  return env;
}

TEST(MemEnvTest, APowerLossKeepsOnlyWhatWasMadeDurable) {
  MemEnv env = durable({{"kept", "old"}, {"renamed", "moving"}, {"removed", "going"}});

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
  MemEnv env = durable({{"f", "0123456789"}});
  std::unique_ptr<File> file;
  ASSERT_TRUE(env.open_file("f", OpenMode::kReadWriteExisting, &file).ok());
  ASSERT_TRUE(file->write("ab", 2).ok());
  ASSERT_TRUE(file->sync().ok());
  ASSERT_TRUE(file->write("cd", 2).ok());
  env.restart(MemEnv::Restart::kDurableOnly);
  EXPECT_EQ(env.files["f"], "ab23456789");
}

// Writes `bytes` at `offset` of the existing `path` and syncs it when `sync`.
void write_at(MemEnv& env, const std::string& path, std::size_t offset,
              const std::string& bytes, bool sync) {
  std::unique_ptr<File> file;
  ASSERT_TRUE(env.open_file(path, OpenMode::kReadWriteExisting, &file).ok());
  ASSERT_TRUE(file->seek(offset).ok());
  ASSERT_TRUE(file->write(bytes.data(), bytes.size()).ok());
  if (sync) {
    ASSERT_TRUE(file->sync().ok());
  }
}

TEST(MemEnvTest, APowerLossTakesBackEveryUnsyncedWriteInPlace) {
  MemEnv env = durable({{"f", "0123456789"}});
  write_at(env, "f", 2, "ab", true);
  // Unsynced: over old bytes, past the end (the gap filled with zeros), and
  // over bytes written before.
  write_at(env, "f", 8, "XYZ", false);
  write_at(env, "f", 14, "far", false);
  write_at(env, "f", 1, "cdef", false);
  EXPECT_EQ(env.files["f"], std::string("0cdef567XYZ\0\0\0far", 17));
  MemEnv killed = env;
  killed.restart(MemEnv::Restart::kAllWritten);
  EXPECT_EQ(killed.files["f"], env.files["f"]);
  env.restart(MemEnv::Restart::kDurableOnly);
  EXPECT_EQ(env.files["f"], "01ab456789");
}

TEST(MemEnvTest, ATruncatedFileComesBackWholeUntilSynced) {
  MemEnv env = durable({{"kept", "old bytes"}, {"synced", "old bytes"}});
  ASSERT_TRUE(write_file(env, "kept", "new", false).ok());
  ASSERT_TRUE(write_file(env, "synced", "new", true).ok());
  MemEnv lost = env;
  lost.restart(MemEnv::Restart::kDurableOnly);
  EXPECT_EQ(lost.files, (std::map<std::string, std::string>{{"kept", "old bytes"},
                                                            {"synced", "new"}}));
}

TEST(MemEnvTest, NamesSurviveAsTheLastFolderSyncLeftThem) {
  MemEnv env = durable({{"a", "first"}, {"b", "second"}, {"c", "third"}});
  ASSERT_TRUE(env.rename_file("a", "a2").ok());
  ASSERT_TRUE(env.sync_dir(".").ok());
  // After the folder sync: a rename, a rename over an existing file whose
  // contents were then changed, and a removal of a file written to first.
  ASSERT_TRUE(env.rename_file("a2", "a3").ok());
  write_at(env, "c", 0, "THIRD", false);
  ASSERT_TRUE(env.rename_file("b", "c").ok());
  write_at(env, "c", 0, "SECOND", false);
  ASSERT_TRUE(write_file(env, "d", "new", true).ok());
  ASSERT_TRUE(env.remove_file("d").ok());
  EXPECT_EQ(env.files,
            (std::map<std::string, std::string>{{"a3", "first"}, {"c", "SECOND"}}));

  MemEnv lost = env;
  lost.restart(MemEnv::Restart::kDurableOnly);
  EXPECT_EQ(lost.files, (std::map<std::string, std::string>{
                            {"a2", "first"}, {"b", "second"}, {"c", "third"}}));

  // Once the folder is synced, the names are as they are now; "c" holds the
  // file that was "b", whose write was never synced.
  ASSERT_TRUE(env.sync_dir(".").ok());
  env.restart(MemEnv::Restart::kDurableOnly);
  EXPECT_EQ(env.files,
            (std::map<std::string, std::string>{{"a3", "first"}, {"c", "second"}}));
}

TEST(MemEnvTest, ACopyIsAMachineOfItsOwn) {
  MemEnv env = durable({{"f", "0123456789"}});
  write_at(env, "f", 0, "ab", false);
  MemEnv copy = env;
  write_at(copy, "f", 4, "cd", true);
  copy.restart(MemEnv::Restart::kDurableOnly);
  EXPECT_EQ(copy.files["f"], "ab23cd6789");
  env.restart(MemEnv::Restart::kDurableOnly);
  EXPECT_EQ(env.files["f"], "0123456789");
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

// A folder that the tool made goes with its files; one that is a symbolic
// link, or holds anything but the files it accepts, stays whole.
TEST(MemEnvTest, AMadeFolderIsRemovedOnlyWithNothingButItsOwnFiles) {
  const auto own = [](const std::string& name) { return name.rfind("own", 0) == 0; };
  struct Case {
    const char* name;
    void (*change)(MemEnv& env);  // the folder "made" as the case finds it
    const char* refusal;          // empty when it is removed
  } cases[] = {
      {"its own files", [](MemEnv&) {}, ""},
      {"a symbolic link", [](MemEnv& env) { env.symbolic_links.insert("made"); },
       "made: not a folder of its own (a symbolic link or a file)"},
      {"a foreign file", [](MemEnv& env) { env.files["made/notes.txt"] = "mine"; },
       "made: it holds notes.txt, which bftext did not write there"},
      {"a folder inside",
       [](MemEnv& env) { env.not_regular["made/own.d"] = "a directory"; },
       "made: it holds own.d, which"},
      {"a file in a folder inside",
       [](MemEnv& env) { env.files["made/own.d/own.txt"] = "x"; },
       "made: it holds own.d,"},
      {"a file of two links", [](MemEnv& env) { env.hard_links["made/own.b"] = 2; },
       "made: it holds own.b, which"},
      {"a link of the accepted name",
       [](MemEnv& env) { env.symbolic_links.insert("made/own.b"); },
       "made: it holds own.b, which"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemEnv env;
    ASSERT_TRUE(env.create_folder("made").ok());
    env.files["made/own.a"] = "a";
    env.files["made/own.b"] = "b";
    env.files["beside"] = "stays";
    c.change(env);
    const std::map<std::string, std::string> files = env.files;
    Status status = env.remove_made_folder("made", own);
    if (*c.refusal == '\0') {
      EXPECT_TRUE(status.ok()) << status.message();
      EXPECT_FALSE(env.file_exists("made"));
      EXPECT_EQ(env.files, (std::map<std::string, std::string>{{"beside", "stays"}}));
      continue;
    }
    EXPECT_TRUE(status.is_refused()) << status.message();
    EXPECT_EQ(status.message().rfind(c.refusal, 0), 0u) << status.message();
    EXPECT_TRUE(env.is_folder("made"));
    EXPECT_EQ(env.files, files) << "nothing is removed";
  }
  MemEnv env;
  EXPECT_TRUE(env.remove_made_folder("missing", own).is_not_found());
}

}  // namespace
}  // namespace bftext
