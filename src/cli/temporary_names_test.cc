// Folders and symbolic links at the names of the tool's files in progress.
// Links are planted while verbs run, by another thread that watches the
// folder: every verb that writes several files (backups included) refuses or
// goes round them, and never writes through one. POSIX systems only: it makes
// links.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "cli/bftext_test_util.h"
#include "game/block_table.h"
#include "sample/sample_data.h"
#include "testing/byte_assertions.h"
#include "testing/test_files.h"

namespace fs = std::filesystem;

namespace bftext {
namespace {

// The names that a run writes, and so whose temporary files it makes.
const char* const kWritten[] = {
    "org.txt",
    "org2.txt",
    "part2.txt",
    "char_num2.txt",
    "part2.txt.bak",
    "part2.po",
    "part2.po.bak",
    "org.txt.bftext-set",
    "part2.txt.bftext-set",
    "part2.po.bftext-set",
};

// Until stopped, plants links at the temporary names that runs choose: at
// "W.bftext-new-PID-N" for each written name W, the next few N of every run
// it sees and the first few of the processes to come (whose numbers follow
// the highest it has seen); half to a file outside the folder, half to a name
// there that does not exist. A run clears the links away as it starts; they
// are back before it makes its files.
class LinkPlanter {
 public:
  LinkPlanter(std::string victim, std::string missing)
      : victim_(std::move(victim)),
        missing_(std::move(missing)),
        thread_([this] { run(); }) {}
  ~LinkPlanter() {
    stop_ = true;
    thread_.join();
  }
  long planted() const { return planted_; }

 private:
  void plant(long pid, long from, long to) {
    for (const char* written : kWritten) {
      for (long n = from; n <= to; ++n) {
        std::string link = std::string(written) + ".bftext-new-" + std::to_string(pid) +
                           "-" + std::to_string(n);
        const std::string& target = n % 2 == 0 ? victim_ : missing_;
        if (::symlink(target.c_str(), link.c_str()) == 0) ++planted_;
      }
    }
  }

  void run() {
    const std::regex temporary(R"(.*\.bftext-new-([0-9]+)-([0-9]+))");
    long highest = static_cast<long>(::getpid());
    while (!stop_) {
      std::error_code ec;
      for (fs::directory_iterator it(".", ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_symlink(ec)) continue;  // one of its own
        const std::string name = it->path().filename().string();
        std::smatch match;
        if (!std::regex_match(name, match, temporary)) continue;
        const long pid = std::stol(match[1]), n = std::stol(match[2]);
        highest = std::max(highest, pid);
        plant(pid, n + 1, n + 3);
      }
      for (long pid = highest + 1; pid <= highest + 40; ++pid) plant(pid, 1, 2);
      // The names that earlier versions gave backups in progress.
      for (const char* name : {"part2.txt.bak.bftext-new", "part2.po.bak.bftext-new"}) {
        if (::symlink(victim_.c_str(), name) == 0) ++planted_;
      }
      std::this_thread::yield();
    }
  }

  std::string victim_, missing_;
  std::atomic<bool> stop_{false};
  std::atomic<long> planted_{0};
  std::thread thread_;
};

TEST(TemporaryNamesTest, NoRunWritesThroughALinkAtANameOfItsFilesInProgress) {
  ScratchDir dir;
  fs::create_directory("outside");
  const std::string victim = fs::absolute("outside/victim.bin").string();
  const std::string missing = fs::absolute("outside/never.bin").string();
  write_bytes(victim, "precious");
  write_bytes(kDataFile, make_sample_data(31, kSampleDataSize));
  ASSERT_EQ(run_program("bftext", {"extract"}).exit_status, 0);
  ASSERT_EQ(run_program("bftext", {"format", "--block", "2"}).exit_status, 0);
  ASSERT_EQ(run_program("bftext", {"export"}).exit_status, 0);
  int done = 0, refused = 0;
  long planted = 0;
  {
    LinkPlanter planter(victim, missing);
    const std::vector<std::string> round[] = {{"import"},
                                              {"import"},
                                              {"export", "--force"},
                                              {"format", "--block", "2", "--force"},
                                              {"extract"}};
    const char* const translations[] = {"Hi", "Yo", "Zu"};
    for (int i = 0; i < 8; ++i) {
      for (std::size_t step = 0; step < 5; ++step) {
        if (step < 3)
          write_bytes("part2.po", translated(read_bytes("part2.po"), translations[step]));
        ProgramRun run = run_program("bftext", round[step]);
        SCOPED_TRACE(round[step][0] + " " + std::to_string(i) + ": " + run.err);
        if (run.exit_status == 0) {
          ++done;
        } else {
          // A link met at a name the run chose is a refusal that names it.
          EXPECT_EQ(run.exit_status, 1);
          EXPECT_HAS(run.err, ".bftext-new-");
          EXPECT_HAS(run.err, "File exists");
          ++refused;
        }
        ASSERT_EQ(read_bytes(victim), "precious");
        ASSERT_FALSE(fs::exists(fs::symlink_status(missing)));
      }
    }
    planted = planter.planted();
  }
  EXPECT_GT(done, 0);
  EXPECT_GT(planted, 0);
  for (const char* name : kWritten) {
    EXPECT_FALSE(fs::is_symlink(fs::symlink_status(name))) << name;
  }
  // The next run clears every planted link away, writing through none.
  ASSERT_EQ(run_program("bftext", {"check"}).exit_status, 0);
  for (const auto& entry : fs::directory_iterator(".")) {
    const std::string name = entry.path().filename().string();
    const bool record =
        name == "loc_UK_cmn.bf.bftext-lock" || name == "loc_UK_cmn.bf.bftext-codepage";
    EXPECT_EQ(name.find(".bftext-"), record ? 13u : std::string::npos) << entry.path();
  }
  EXPECT_EQ(read_bytes(victim), "precious");
  std::cout << done << " runs done, " << refused << " refused, " << planted
            << " links planted\n";
}

// A folder at such a name is no file of a killed run: it is named and left,
// and every verb goes on.
TEST(TemporaryNamesTest, AFolderAtATemporaryNameStopsNoVerb) {
  ScratchDir dir;
  write_bytes(kDataFile, make_sample_data(33, kSampleDataSize));
  for (const char* folder : {"part2.txt.bftext-new", "org.txt.bftext-new-1-1"}) {
    fs::create_directory(folder);
  }
  const std::vector<std::string> verbs[] = {
      {"status"}, {"extract"}, {"format", "--block", "2"}, {"check"}, {"export"}};
  for (const std::vector<std::string>& args : verbs) {
    ProgramRun run = run_program("bftext", args);
    EXPECT_EQ(run.exit_status, 0) << args[0] << ": " << run.err;
    EXPECT_HAS(run.err,
               "bftext: part2.txt.bftext-new: a folder under a name that "
               "bftext gives its own files in progress; it is left as it is\n");
    EXPECT_LACKS(run.err, "cannot remove");
  }
  EXPECT_TRUE(fs::is_directory("part2.txt.bftext-new"));

  // One at the name of the record that earlier versions wrote for a set is
  // left as it is too: a set's record now takes a name of its run's own.
  fs::create_directory("part2.txt.bftext-set");
  ProgramRun run = run_program("bftext", {"format", "--block", "2"});
  EXPECT_EQ(run.exit_status, 0) << run.err;
  EXPECT_HAS(run.err,
             "bftext: part2.txt.bftext-set: a folder under a name that bftext gives "
             "its own files in progress; it is left as it is\n");
  EXPECT_TRUE(fs::is_directory("part2.txt.bftext-set"));
  EXPECT_EQ(run_program("bftext", {"status"}).exit_status, 0);
}

}  // namespace
}  // namespace bftext
