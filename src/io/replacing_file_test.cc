#include "io/replacing_file.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "io/backup_file.h"
#include "io/file_set.h"
#include "testing/byte_assertions.h"
#include "testing/mem_env.h"

namespace bftext {
namespace {

TEST(ReplacingFileTest, OnlyTheNamesOfTemporaryFilesAreTakenForThem) {
  MemEnv env;
  const std::string given = temporary_name(env, "part2.txt");
  struct Case {
    std::string name;
    bool temporary;
  } cases[] = {
      {given, true},
      {"org.txt.bftext-new-77-1", true},
      {"unformated02.txt.bftext-new", true},  // as earlier versions named it
      {"my-notes.bftext-newest.txt", false},
      {"notes.bftext-new-ideas.txt", false},
      {"part2.txt.bftext-new-1", false},
      {"part2.txt.bftext-new-1-", false},
      {"part2.txt.bftext-new-1-2.txt", false},
      {".bftext-new", false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_temporary_name(c.name), c.temporary) << c.name;
}

TEST(ReplacingFileTest, CommitReplacesTheFileWithTheText) {
  MemEnv env;
  env.files["part2.txt"] = "old";
  ReplacingFile file(env, "part2.txt");
  file.stream() << "new\n";
  EXPECT_EQ(env.files["part2.txt"], "old") << "not replaced before commit";
  ASSERT_TRUE(file.commit().ok());
  EXPECT_EQ(env.files["part2.txt"], "new\r\n");
  EXPECT_EQ(env.files.size(), 1u) << "no temporary file is left";
}

TEST(ReplacingFileTest, FaultsLeaveTheOldFileWholeAndNoTemporaryFile) {
  struct Case {
    const char* name;
    long long write_budget;
    bool refuse_renames;
    bool commit;
  } cases[] = {
      {"disk full", 3, false, true},
      {"rename refused", -1, true, true},
      {"never committed", -1, false, false},
  };
  for (const Case& c : cases) {
    MemEnv env;
    env.files["part2.txt"] = "old";
    env.write_budget = c.write_budget;
    env.refuse_renames = c.refuse_renames;
    {
      ReplacingFile file(env, "part2.txt");
      file.stream() << "a longer new text\n";
      if (c.commit) {
        EXPECT_FALSE(file.commit().ok()) << c.name;
      }
    }
    EXPECT_EQ(env.files["part2.txt"], "old") << c.name;
    EXPECT_EQ(env.files.size(), 1u) << c.name;
  }
}

// A failure before any file takes its name says what it means for the
// user's files, not only which temporary file it met.
TEST(ReplacingFileTest, AFailureBeforeAnyRenameSaysTheFilesAreAsTheyWere) {
  for (bool with_backup : {false, true}) {
    MemEnv env;
    env.files["part2.txt"] = "old";
    env.write_budget = 3;
    ReplacingFile file(env, "part2.txt");
    ReplacingFile backup(env, "part2.txt.bak", std::string("old"));
    file.stream() << "a longer new text\n";
    std::vector<ReplacingFile*> files = {&file};
    if (with_backup) files.push_back(&backup);
    Status status = ReplacingFile::commit_all(files);
    const std::string message = status.message();
    EXPECT_EQ(message.rfind("part2.txt.bftext-new-4242-", 0), 0u) << message;
    const std::string end = "; nothing was written; part2.txt is as it was";
    ASSERT_GE(message.size(), end.size());
    EXPECT_EQ(message.substr(message.size() - end.size()), end);
    EXPECT_EQ(env.files["part2.txt"], "old");
  }
}

// Puts "new a" and "new b" in place of part2.txt and char_num2.txt together, with the
// commit's operation `fail_at` (from 1; 0 for none) failing; returns the
// operations of the commit.
std::vector<std::string> commit_two(MemEnv& env, long fail_at, Status* status) {
  ReplacingFile a(env, "part2.txt");
  ReplacingFile b(env, "char_num2.txt");
  a.stream() << "new a";
  b.stream() << "new b";
  EXPECT_TRUE(a.finish().ok());
  EXPECT_TRUE(b.finish().ok());
  const std::size_t before = env.log.size();
  env.fail_at = fail_at == 0 ? 0 : env.operations + fail_at;
  *status = ReplacingFile::commit_all({&a, &b});
  env.fail_at = 0;
  return std::vector<std::string>(env.log.begin() + static_cast<long>(before),
                                  env.log.end());
}

// Two files put in place together: the set is recorded durably before the
// first rename, in the name of an empty record that the folder's sync makes
// durable, the folder is synced once after the last rename, and then the
// record goes. When the second rename fails, the record keeps the second file
// for the next run, which puts it in place even after a power loss.
TEST(ReplacingFileTest, CommitAllRecordsTheSetAndSyncsTheFolderOnceAfterTheRenames) {
  for (bool refuse_second : {false, true}) {
    MemEnv env;
    env.files["part2.txt"] = "old a";
    env.files["char_num2.txt"] = "old b";
    env.track_durability();
    Status status;
    const std::vector<std::string> commit_log =
        commit_two(env, refuse_second ? 5 : 0, &status);
    EXPECT_EQ(status.ok(), !refuse_second) << status.message();
    ASSERT_EQ(commit_log.size(), refuse_second ? 6u : 7u) << refuse_second;
    // "part2.txt.bftext-set-4242-N-M": the run and its temporary files' numbers.
    const std::string record = commit_log[0].substr(std::string("create ").size());
    EXPECT_EQ(record.rfind("part2.txt.bftext-set-4242-", 0), 0u) << record;
    EXPECT_EQ(commit_log[1], "close " + record);
    EXPECT_EQ(commit_log[2], "sync .");
    EXPECT_EQ(commit_log[3].rfind("rename part2.txt.", 0), 0u) << commit_log[3];
    EXPECT_EQ(commit_log[4].rfind("rename char_num2.txt.", 0), 0u) << commit_log[4];
    EXPECT_EQ(commit_log[5], "sync .");
    if (!refuse_second) {
      EXPECT_EQ(commit_log[6], "remove " + record);
    }
    env.restart(MemEnv::Restart::kDurableOnly);
    EXPECT_EQ(env.files["part2.txt"], "new a");
    // The record's removal is not synced: a record whose renames are all
    // made costs the next run one removal.
    std::vector<std::string> notes;
    ASSERT_TRUE(clear_interrupted_writes(env, ClearMode::kMustClear, &notes).ok());
    EXPECT_EQ(env.files["char_num2.txt"], "new b");
    EXPECT_EQ(env.files.size(), 2u);
  }
}

// A first rename that fails, as one onto a folder at the name always would:
// nothing is in place, so nothing is left for the next run to finish.
TEST(ReplacingFileTest, ASetWhoseFirstRenameFailsIsGivenUp) {
  MemEnv env;
  env.files["part2.txt"] = "old a";
  env.files["char_num2.txt"] = "old b";
  Status status;
  const std::vector<std::string> commit_log = commit_two(env, 4, &status);
  EXPECT_FALSE(status.ok());
  ASSERT_EQ(commit_log.size(), 6u);
  EXPECT_EQ(commit_log[3].rfind("rename part2.txt.bftext-new-", 0), 0u) << commit_log[3];
  EXPECT_EQ(commit_log[4].rfind("remove part2.txt.bftext-set-4242-", 0), 0u)
      << commit_log[4];
  EXPECT_EQ(commit_log[5], "sync .");
  EXPECT_EQ(env.files["part2.txt"], "old a");
  EXPECT_EQ(env.files["char_num2.txt"], "old b");
  EXPECT_EQ(env.files.size(), 2u) << "no record, no temporary file";
  std::vector<std::string> notes;
  EXPECT_TRUE(clear_interrupted_writes(env, ClearMode::kMustClear, &notes).ok());
  EXPECT_TRUE(notes.empty());
}

// A file whose name holds its bytes already is synced and left in place: its
// temporary file goes unsynced, and the others of the set need a record only
// when two or more of them change. A symbolic link or a file of several
// names is replaced as any other file.
TEST(ReplacingFileTest, AFileThatHoldsItsBytesAlreadyIsLeftInPlace) {
  struct Case {
    const char* name;
    const char* part2;     // what part2.txt holds before; char_num2.txt holds "old b"
    const char* char_num;  // what char_num2.txt holds before
    bool part2_linked;     // part2.txt is a symbolic link
    std::vector<std::string> commit_log;  // "TEMP-a", "TEMP-b": the temporary files
  } cases[] = {
      {"both unchanged",
       "new a",
       "new b",
       false,
       {"write TEMP-a", "write TEMP-b", "sync part2.txt", "remove TEMP-a",
        "sync char_num2.txt", "remove TEMP-b", "sync ."}},
      {"one changed",
       "new a",
       "old b",
       false,
       {"write TEMP-a", "write TEMP-b", "sync part2.txt", "remove TEMP-a", "close TEMP-b",
        "rename TEMP-b char_num2.txt", "sync ."}},
      {"one of another size",
       "new a",
       "new b, longer",
       false,
       {"write TEMP-a", "write TEMP-b", "sync part2.txt", "remove TEMP-a", "close TEMP-b",
        "rename TEMP-b char_num2.txt", "sync ."}},
      {"a link",
       "new a",
       "new b",
       true,
       {"write TEMP-a", "write TEMP-b", "sync char_num2.txt", "remove TEMP-b",
        "close TEMP-a", "rename TEMP-a part2.txt", "sync ."}},
  };
  for (const Case& c : cases) {
    MemEnv env;
    env.files["part2.txt"] = c.part2;
    env.files["char_num2.txt"] = c.char_num;
    if (c.part2_linked) env.symbolic_links.insert("part2.txt");
    env.track_durability();
    ReplacingFile a(env, "part2.txt");
    ReplacingFile b(env, "char_num2.txt");
    a.stream() << "new a";
    b.stream() << "new b";
    const std::size_t before = env.log.size();
    ASSERT_TRUE(ReplacingFile::commit_all({&a, &b}).ok()) << c.name;
    std::vector<std::string> commit_log(env.log.begin() + static_cast<long>(before),
                                        env.log.end());
    for (std::string& line : commit_log) {
      line = std::regex_replace(line, std::regex("part2\\.txt\\.bftext-new-4242-[0-9]+"),
                                "TEMP-a");
      line = std::regex_replace(
          line, std::regex("char_num2\\.txt\\.bftext-new-4242-[0-9]+"), "TEMP-b");
    }
    EXPECT_EQ(commit_log, c.commit_log) << c.name;
    env.restart(MemEnv::Restart::kDurableOnly);
    EXPECT_EQ(env.files["part2.txt"], "new a") << c.name;
    EXPECT_EQ(env.files["char_num2.txt"], "new b") << c.name;
    EXPECT_EQ(env.files.size(), 2u) << c.name << ": no temporary file or record is left";
  }
}

// A power loss at any operation of such a commit leaves every file whole, old
// or new, and nothing for the next run but temporary files to remove.
TEST(ReplacingFileTest, APowerLossBesideAFileLeftInPlaceLosesNothing) {
  for (const char* char_num : {"new b", "old b"}) {
    for (long crash_at = 1;; ++crash_at) {
      MemEnv env;
      env.files["part2.txt"] = "new a";
      env.files["char_num2.txt"] = char_num;
      env.track_durability();
      {
        ReplacingFile a(env, "part2.txt");
        ReplacingFile b(env, "char_num2.txt");
        a.stream() << "new a";
        b.stream() << "new b";
        env.crash_at = env.operations + crash_at;
        static_cast<void>(ReplacingFile::commit_all({&a, &b}));
      }
      const bool crashed = env.crashed();
      env.restart(MemEnv::Restart::kDurableOnly);
      std::vector<std::string> notes;
      ASSERT_TRUE(clear_interrupted_writes(env, ClearMode::kMustClear, &notes).ok());
      EXPECT_EQ(env.files["part2.txt"], "new a") << char_num << " " << crash_at;
      const std::string now = env.files["char_num2.txt"];
      EXPECT_TRUE(now == "new b" || now == char_num) << now << " " << crash_at;
      EXPECT_EQ(env.files.size(), 2u) << char_num << " " << crash_at;
      if (!crashed) {
        EXPECT_EQ(now, "new b");
        break;
      }
    }
  }
}

// A backup is a copy of every byte, however long the file, and it replaces
// an older backup only together with the new file: until then both are as
// they were.
TEST(ReplacingFileTest, ABackupIsAWholeCopyPutInPlaceWithTheNewFile) {
  MemEnv env;
  std::string old;
  for (int i = 0; i < 200007; ++i) old += static_cast<char>(i * 31);
  env.files["a.po"] = old;
  env.files["a.po.bak"] = "an older backup";
  std::unique_ptr<ReplacingFile> backup;
  ASSERT_TRUE(start_backup(env, "a.po", &backup).ok());
  ReplacingFile file(env, "a.po", std::string("new"));
  EXPECT_SAME_BYTES(env.files["a.po"], old);
  EXPECT_EQ(env.files["a.po.bak"], "an older backup");
  ASSERT_TRUE(ReplacingFile::commit_all({&file, backup.get()}).ok());
  EXPECT_EQ(env.files["a.po"], "new");
  EXPECT_SAME_BYTES(env.files["a.po.bak"], old);
  EXPECT_EQ(env.files.size(), 2u) << "no temporary file or record is left";
}

TEST(ReplacingFileTest, ABackupThatCannotBeCopiedChangesNothing) {
  for (bool read_fault : {true, false}) {
    MemEnv env;
    env.files["a.po"] = "translations";
    env.files["a.po.bak"] = "an older backup";
    if (read_fault) {
      env.read_faults.insert("a.po");
    } else {
      env.write_budget = 4;
    }
    std::unique_ptr<ReplacingFile> backup;
    Status status = start_backup(env, "a.po", &backup);
    EXPECT_TRUE(status.is_io_error()) << status.message();
    EXPECT_EQ(backup, nullptr);
    EXPECT_EQ(env.files["a.po"], "translations");
    EXPECT_EQ(env.files["a.po.bak"], "an older backup");
    EXPECT_EQ(env.files.size(), 2u) << "no temporary file is left";
  }
}

// A folder a run made under a temporary name goes with the files it wrote
// there and their temporary files of that run; anything else keeps it whole.
TEST(ReplacingFileTest, ATemporaryFolderIsRemovedOnlyWithWhatItsRunWrote) {
  const auto own = [](const std::string& name) { return name == "a.txt" || name == "b"; };
  const std::string run = "pack.bftext-new-7-1";
  struct Case {
    const char* name;
    std::string folder;
    std::vector<std::string> files;  // in the folder
    bool link;                       // the folder is a symbolic link
    const char* refusal;             // empty when it is removed
  } cases[] = {
      {"what its run wrote", run, {"a.txt", "b.bftext-new-7-3"}, false, ""},
      {"not a temporary name",
       "pack",
       {"a.txt"},
       false,
       "pack: not a name that bftext gives a folder it writes"},
      {"a name of earlier versions",
       "pack.bftext-new",
       {"a.txt"},
       false,
       "pack.bftext-new: not a name that"},
      {"a symbolic link",
       run,
       {"a.txt"},
       true,
       "pack.bftext-new-7-1: not a folder of its own"},
      {"a foreign file",
       run,
       {"a.txt", "notes.txt"},
       false,
       "pack.bftext-new-7-1: it holds notes.txt, which bftext did not write there"},
      {"a temporary file of another run",
       run,
       {"a.txt", "b.bftext-new-8-2"},
       false,
       "pack.bftext-new-7-1: it holds b.bftext-new-8-2, which"},
      {"a temporary file of a foreign file",
       run,
       {"c.bftext-new-7-2"},
       false,
       "pack.bftext-new-7-1: it holds c.bftext-new-7-2, which"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MemEnv env;
    ASSERT_TRUE(env.create_folder(c.folder).ok());
    for (const std::string& file : c.files) env.files[c.folder + "/" + file] = file;
    if (c.link) env.symbolic_links.insert(c.folder);
    const std::map<std::string, std::string> files = env.files;
    Status status = remove_temporary_folder(env, c.folder, own);
    if (*c.refusal == '\0') {
      EXPECT_TRUE(status.ok()) << status.message();
      EXPECT_FALSE(env.file_exists(c.folder));
      EXPECT_TRUE(env.files.empty());
      continue;
    }
    EXPECT_TRUE(status.is_refused()) << status.message();
    EXPECT_EQ(status.message().rfind(c.refusal, 0), 0u) << status.message();
    EXPECT_TRUE(env.is_folder(c.folder));
    EXPECT_EQ(env.files, files) << "nothing is removed";
  }
}

}  // namespace
}  // namespace bftext
