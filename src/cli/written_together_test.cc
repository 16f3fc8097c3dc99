// Every verb that puts several files in place, stopped by a failure, a power
// loss or a kill at each operation that changes the disk in turn: after the
// next run the files it writes together are all as before or all as after,
// never some of each, and nothing of the interrupted run is left.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "cli/bftext.h"
#include "cli/bftext_test_util.h"
#include "game/block_table.h"
#include "io/file_set.h"
#include "io/replacing_file.h"
#include "sample/sample_data.h"
#include "testing/mem_env.h"

namespace bftext {
namespace {

// The folder with the files of the translation cycle of block 2, the first
// text translated.
MemEnv cycle_files() {
  MemEnv env;
  env.files[kDataFile] = make_sample_data(23, kSampleDataSize);
  EXPECT_EQ(run(env, {"extract"}), 0);
  EXPECT_EQ(run(env, {"format", "--block", "2"}), 0);
  EXPECT_EQ(run(env, {"export"}), 0);
  env.files["part2.po"] = translated(env.files["part2.po"], "Hi");
  std::string err;
  EXPECT_EQ(run(env, {"import"}, &err), 0) << err;
  return env;
}

struct Verb {
  std::vector<std::string> args;
  std::vector<std::string> written;      // the files it puts in place together
  std::function<void(MemEnv&)> prepare;  // makes each of them change
};

const Verb kVerbs[] = {
    {{"extract"},
     {"org.txt", "org2.txt"},
     [](MemEnv& env) {
       std::string& data = env.files[kDataFile];
       for (std::int32_t at : {begain1, begain2}) data[at] = data[at] == 'Z' ? 'Y' : 'Z';
     }},
    {{"format", "--block", "2", "--force"},
     {"part2.txt", "char_num2.txt", "part2.txt.bak"},
     [](MemEnv& env) {
       env.files["char_num2.txt"] += "\r\n7";
       env.files["part2.txt.bak"] = "an older backup";
     }},
    {{"import"},
     {"part2.txt", "part2.txt.bak"},
     [](MemEnv& env) {
       env.files["part2.po"] = translated(env.files["part2.po"], "Yo");
     }},
    {{"export", "--force"},
     {"part2.po", "part2.po.bak"},
     [](MemEnv& env) {
       env.files["part2.po"] = translated(env.files["part2.po"], "Yo");
     }},
};

enum class Stop { kFail, kPowerLoss, kKill };

// `text` with the dates of a PO header left out: an export carries the time
// of its run, and runs of a sweep may fall in different minutes.
std::string without_dates(std::string text) {
  for (const char* field : {"\"POT-Creation-Date: ", "\"PO-Revision-Date: "}) {
    std::size_t at = text.find(field);
    if (at == std::string::npos) continue;
    std::size_t value = at + std::string(field).size();
    text.erase(value, text.find("\\n\"", value) - value);
  }
  return text;
}

// The files of `names` as they are, a missing one as absent.
std::map<std::string, std::string> files_of(const MemEnv& env,
                                            const std::vector<std::string>& names) {
  std::map<std::string, std::string> found;
  for (const std::string& name : names) {
    auto file = env.files.find(name);
    found[name] = file == env.files.end() ? "(absent)" : without_dates(file->second);
  }
  return found;
}

std::string log_of(const MemEnv& env) {
  std::string text;
  for (const std::string& line : env.log) text += "  " + line + "\n";
  return text;
}

TEST(WrittenTogetherTest, AllOldOrAllNewAfterEveryStop) {
  const MemEnv cycle = cycle_files();
  for (const Verb& verb : kVerbs) {
    std::string name;
    for (const std::string& arg : verb.args) name += arg + " ";
    MemEnv base = cycle;
    // Only extract reads the data file; the others run faster without it.
    if (verb.args[0] != "extract") base.files.erase(kDataFile);
    verb.prepare(base);
    base.operations = 0;
    base.log.clear();
    base.track_durability();
    const auto old_files = files_of(base, verb.written);
    MemEnv done = base;
    std::string err;
    run(done, verb.args, &err);
    const auto new_files = files_of(done, verb.written);
    for (const std::string& file : verb.written) {
      ASSERT_NE(old_files.at(file), new_files.at(file)) << name << file << "\n" << err;
    }

    for (Stop stop : {Stop::kFail, Stop::kPowerLoss, Stop::kKill}) {
      for (long at = 1;; ++at) {
        MemEnv env = base;
        (stop == Stop::kFail ? env.fail_at : env.crash_at) = at;
        run(env, verb.args);
        const bool reached = env.operations >= at;
        const std::string where = name + "stopped at operation " + std::to_string(at) +
                                  (stop == Stop::kFail        ? " (failed)"
                                   : stop == Stop::kPowerLoss ? " (power loss)"
                                                              : " (killed)") +
                                  " of\n" + log_of(env);
        if (stop != Stop::kFail) {
          env.restart(stop == Stop::kKill ? MemEnv::Restart::kAllWritten
                                          : MemEnv::Restart::kDurableOnly);
        }
        env.fail_at = 0;
        std::string next_err;
        EXPECT_EQ(run(env, {"status"}, &next_err), 0) << where << next_err;
        const auto now = files_of(env, verb.written);
        EXPECT_TRUE(now == old_files || now == new_files) << where;
        for (const auto& file : env.files) {
          EXPECT_FALSE(is_temporary_name(file.first) || is_file_set_record(file.first))
              << file.first << " is left; " << where;
        }
        if (!reached) break;
      }
    }
  }
}

}  // namespace
}  // namespace bftext
