// The package for players, made through the bftext command on files in memory.
#include "cycle/package.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cli/bftext.h"
#include "game/block_table.h"
#include "io/sha256.h"
#include "sample/sample_data.h"
#include "testing/byte_assertions.h"
#include "testing/mem_env.h"
#include "transfer/journal.h"
#include "transfer/package_manifest.h"

namespace bftext {
namespace {

class PackageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    data_ = make_sample_data(21, kSampleDataSize);
    env_.files[kDataFile] = data_;
    env_.program_dir = "programs";
    env_.files["programs/bftext"] = "the bftext program";
    env_.files["programs/bftext-reinsert"] = "the bftext-reinsert program";
    ASSERT_EQ(run({"extract"}), kExitOk);
    ASSERT_EQ(run({"format", "--block", "2"}), kExitOk);
    std::string& pairs = env_.files[kBlock2.pair_file];
    pairs.insert(pairs.find("\r\n") + 2, "Zorro");  // the first text translated
  }

  int run(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int exit_status = run_bftext(env_, args, out, err);
    said_ = out.str() + err.str();
    return exit_status;
  }

  std::string data_;
  std::string said_;
  MemEnv env_;
};

TEST_F(PackageTest, HoldsTheAppliedBlocksTheirHashesTheProgramsAndAReadme) {
  ASSERT_EQ(run({"apply"}), kExitOk) << said_;
  const std::string applied = env_.files[kDataFile];
  ASSERT_EQ(run({"package", "--language", "uk", "--vcdiff"}), kExitOk) << said_;
  EXPECT_EQ(said_.rfind("translation-uk: the translation for players", 0), 0u) << said_;
  EXPECT_TRUE(env_.is_folder("translation-uk"));
  const std::string in = "translation-uk/";
  for (const Block& block : kBlocks) {
    EXPECT_TRUE(env_.files[in + block.rebuilt_image] ==
                applied.substr(block.begin, block.read_count))
        << block.rebuilt_image;
  }
  PackageManifest manifest;
  ASSERT_TRUE(decode_manifest(env_.files[in + kManifestFile], "m", &manifest).ok());
  EXPECT_EQ(manifest.name, "translation");
  EXPECT_EQ(manifest.language, "uk");
  EXPECT_EQ(manifest.data_file_size, data_.size());
  for (const Block& block : kBlocks) {
    const PackageManifest::BlockHashes& hashes = manifest.blocks[block.number - 1];
    EXPECT_EQ(hashes.original_sha256,
              sha256_hex(data_.substr(block.begin, block.read_count)));
    EXPECT_EQ(hashes.translated_sha256,
              sha256_hex(applied.substr(block.begin, block.read_count)));
  }
  EXPECT_EQ(env_.files[in + "bftext"], "the bftext program");
  EXPECT_EQ(env_.files[in + "bftext-reinsert"], "the bftext-reinsert program");
  EXPECT_EQ(env_.executable,
            (std::set<std::string>{in + "bftext", in + "bftext-reinsert"}));
  const std::string readme = env_.files[in + "README.txt"];
  EXPECT_NE(readme.find("run ./bftext-reinsert. It checks"), std::string::npos) << readme;
  EXPECT_NE(readme.find("open a terminal in the game's folder and type\r\n\r\n"
                        "    ./bftext restore\r\n"),
            std::string::npos)
      << readme;
  EXPECT_NE(readme.find("loc_UK_cmn.bf.vcdiff"), std::string::npos) << readme;
  EXPECT_EQ(env_.files[in + kPatchFile].rfind("\xD6\xC3\xC4", 0), 0u);
  for (const auto& file : env_.files) {
    EXPECT_EQ(file.first.find(".bftext-new"), std::string::npos) << file.first;
  }
  EXPECT_TRUE(env_.files[kDataFile] == applied) << "the data file is only read";
}

TEST_F(PackageTest, WithZipWritesOneZipFileOfTheFolder) {
  ASSERT_EQ(run({"apply"}), kExitOk) << said_;
  ASSERT_EQ(run({"package", "--language", "uk", "--zip"}), kExitOk) << said_;
  EXPECT_EQ(said_.rfind("translation-uk.zip: ", 0), 0u) << said_;
  EXPECT_FALSE(env_.is_folder("translation-uk"));
  const std::string zip = env_.files["translation-uk.zip"];
  EXPECT_EQ(zip.rfind("PK\x03\x04", 0), 0u);
  for (const char* name :
       {"translation-uk/", "translation-uk/unformated02.txt",
        "translation-uk/bftext-package.txt", "translation-uk/bftext",
        "translation-uk/bftext-reinsert", "translation-uk/README.txt"}) {
    EXPECT_NE(zip.find(name), std::string::npos) << name;
  }
  for (const auto& file : env_.files) {
    EXPECT_EQ(file.first.find("translation-uk/"), std::string::npos) << file.first;
  }
}

TEST_F(PackageTest, TakesTheWindowsProgramsWhereTheFolderHoldsThem) {
  ASSERT_EQ(run({"apply"}), kExitOk) << said_;
  env_.files["windows/bftext.exe"] = "bftext.exe";
  env_.files["windows/bftext-reinsert.exe"] = "bftext-reinsert.exe";
  ASSERT_EQ(run({"package", "--name", "my-words", "--programs", "windows"}), kExitOk)
      << said_;
  EXPECT_EQ(env_.files["my-words/bftext.exe"], "bftext.exe");
  EXPECT_EQ(env_.files["my-words/bftext-reinsert.exe"], "bftext-reinsert.exe");
  EXPECT_FALSE(env_.files.count("my-words/bftext"));
  EXPECT_TRUE(env_.executable.empty());
  const std::string readme = env_.files["my-words/README.txt"];
  EXPECT_NE(readme.find("Double-click bftext-reinsert.exe there. It checks"),
            std::string::npos);
  EXPECT_NE(readme.find("open a Command Prompt in the game's\r\n"), std::string::npos);
  EXPECT_NE(readme.find("    bftext restore\r\n"), std::string::npos) << readme;
}

TEST_F(PackageTest, IsRefusedUnlessTheDataFileHoldsTheLastAppliedBuild) {
  const struct {
    const char* name;
    std::vector<std::vector<std::string>> before;  // bftext runs first
    std::vector<std::string> removed;              // then these files are removed
    const char* reason;
  } cases[] = {
      {"nothing applied", {}, {}, "its blocks hold the texts as first found"},
      {"changes pending",
       {{"apply"}},
       {},
       "the folder's files hold changes not yet applied"},
      {"applied and undone",
       {{"apply"}, {"undo"}},
       {},
       "its blocks hold the texts as first found"},
      {"no record of the blocks as first found",
       {{"apply"}},
       {kOriginalFile},
       "loc_UK_cmn.bf.bftext-original: not found"},
      {"no programs",
       {{"apply"}},
       {"programs/bftext"},
       "programs/bftext: not found; '--programs DIR' names the folder"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    env_ = MemEnv();
    SetUp();
    for (const auto& args : c.before) ASSERT_EQ(run(args), kExitOk) << said_;
    if (std::string(c.name) == "changes pending") {
      std::string& pairs = env_.files[kBlock2.pair_file];
      pairs.insert(pairs.find("Zorro"), "Zoro ");
    }
    for (const std::string& file : c.removed) env_.files.erase(file);
    const std::map<std::string, std::string> files = env_.files;
    EXPECT_EQ(run({"package"}), kExitProblem);
    EXPECT_NE(said_.find(c.reason), std::string::npos) << said_;
    EXPECT_TRUE(env_.files == files) << "nothing may be written";
    EXPECT_FALSE(env_.is_folder("translation"));
  }
}

// A failure at any operation of the write leaves no partial package under its
// name: the folder appears complete or not at all, and the data file is
// untouched.
TEST_F(PackageTest, AFailureAtAnyWriteLeavesNoPartialPackage) {
  ASSERT_EQ(run({"apply"}), kExitOk) << said_;
  const MemEnv applied = env_;
  const long before = env_.operations;
  ASSERT_EQ(run({"package"}), kExitOk) << said_;
  const std::map<std::string, std::string> made = env_.files;
  const long operations = env_.operations - before;
  ASSERT_GT(operations, 10);
  for (long n = 1; n <= operations; ++n) {
    SCOPED_TRACE("operation " + std::to_string(n));
    env_ = applied;
    env_.fail_at = env_.operations + n;
    const int exit_status = run({"package"});
    EXPECT_TRUE(env_.files[kDataFile] == applied.files.at(kDataFile));
    EXPECT_NE(
        said_.find(exit_status == kExitOk ? "translation: the translation" : "bftext: "),
        std::string::npos)
        << said_;
    if (env_.is_folder("translation")) {
      EXPECT_TRUE(env_.files == made) << "a package in place but not complete";
      continue;
    }
    EXPECT_EQ(exit_status, kExitProblem);
    for (const auto& file : env_.files) {
      EXPECT_NE(file.first.rfind("translation/", 0), 0u) << file.first;
    }
  }
}

// A run killed at any operation leaves at most its folder or ZIP file under a
// temporary name, half written; the next run clears it away and makes the
// package whole (or finds it complete, when the kill came after its rename).
TEST_F(PackageTest, TheRunAfterAKilledOneClearsWhatItLeftAndMakesThePackage) {
  ASSERT_EQ(run({"apply"}), kExitOk) << said_;
  const MemEnv applied = env_;
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"package", "--vcdiff"}, {"package", "--zip"}}) {
    SCOPED_TRACE(args.back());
    env_ = applied;
    const long before = env_.operations;
    ASSERT_EQ(run(args), kExitOk) << said_;
    const std::map<std::string, std::string> made = env_.files;
    const std::map<std::string, std::string> folders = env_.not_regular;
    const long operations = env_.operations - before;
    for (long n = 1; n <= operations; ++n) {
      SCOPED_TRACE("killed at operation " + std::to_string(n));
      env_ = applied;
      env_.crash_at = env_.operations + n;
      run(args);
      env_.restart(MemEnv::Restart::kAllWritten);
      const int exit_status = run(args);
      EXPECT_HAS(said_, exit_status == kExitOk ? ": the translation for players"
                                               : ": it is there already");
      EXPECT_EQ(env_.files, made);
      EXPECT_EQ(env_.not_regular, folders) << "no folder is left under another name";
    }
  }
}

// A folder under the package's temporary name that holds a file of someone
// else's is never removed: the next run says so and makes the package beside it.
TEST_F(PackageTest, AFolderThatHoldsOtherFilesIsLeftAndNamed) {
  ASSERT_EQ(run({"apply"}), kExitOk) << said_;
  ASSERT_TRUE(env_.create_folder("translation.bftext-new-17-1").ok());
  env_.files["translation.bftext-new-17-1/README.txt"] = "half written";
  env_.files["translation.bftext-new-17-1/notes.txt"] = "mine";
  ASSERT_EQ(run({"package"}), kExitOk) << said_;
  EXPECT_HAS(said_,
             "bftext: translation.bftext-new-17-1: it holds notes.txt, which bftext did "
             "not write there; it is left as it is\n");
  EXPECT_EQ(env_.files["translation.bftext-new-17-1/notes.txt"], "mine");
  EXPECT_EQ(env_.files["translation.bftext-new-17-1/README.txt"], "half written");
  EXPECT_TRUE(env_.is_folder("translation"));
}

TEST_F(PackageTest, NeverReplacesAPackageThatIsThere) {
  ASSERT_EQ(run({"apply"}), kExitOk) << said_;
  ASSERT_EQ(run({"package"}), kExitOk) << said_;
  env_.files["translation/README.txt"] = "mine";
  EXPECT_EQ(run({"package"}), kExitProblem);
  EXPECT_NE(said_.find("translation: it is there already"), std::string::npos) << said_;
  EXPECT_EQ(env_.files["translation/README.txt"], "mine");
}

}  // namespace
}  // namespace bftext
