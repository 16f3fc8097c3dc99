// The page's requests as plain calls over files in memory.
#include "editor/editor_handlers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "cli/bftext.h"
#include "game/block_table.h"
#include "sample/sample_data.h"
#include "testing/crlf_lines.h"
#include "testing/mem_env.h"

namespace bftext {
namespace {

using nlohmann::json;

// Runs the handlers over a MemEnv, so a test can read or change the folder's files directly in
// env_.files. Block 2 is the one edited, and code page 0, the default, is passed to each handler
// that takes one.
class EditorHandlersTest : public ::testing::Test {
 protected:
  // The pair and count files come from the tool's own extract and format verbs, so the handlers
  // meet files in the form the tool writes. ASSERT ends the test at once if either verb fails.
  void SetUp() override {
    env_.files[kDataFile] = make_sample_data(17, kSampleDataSize);
    ASSERT_EQ(run({"extract"}), 0) << err_.str();
    ASSERT_EQ(run({"format", "--block", "2"}), 0) << err_.str();
  }

  // Clears err_ first, so a failed assertion prints the messages of the last run only; the normal
  // output is dropped.
  int run(const std::vector<std::string>& args) {
    std::ostringstream out;
    err_.str("");
    return run_bftext(env_, args, out, err_);
  }

  json list() {
    EditorReply answer = list_texts(env_, kBlock2, 0);
    // EXPECT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(answer.status, 200) << answer.body;
    return json::parse(answer.body);
  }

  EditorReply save(const json& changes, std::string version = "") {
    // An empty version means the file's present one, so a test that is not about stale pages need
    // not list first. It also means that an empty version cannot be sent through this helper.
    if (version.empty()) version = pair_file_version(env_, kBlock2);
    return save_texts(env_, kBlock2, 0,
                      json{{"version", version}, {"changes", changes}}.dump());
  }

  // This is the stored file itself, not a copy: tests edit it through here, and copy it into a
  // string to compare before and after.
  std::string& pairs() { return env_.files[kBlock2.pair_file]; }

  // The lines of the pair file, the last replacement line included.
  std::vector<std::string> pair_lines() {
    std::vector<std::string> lines = split_crlf_lines(pairs());
    // An empty last replacement can leave the split one line short, such as 5 lines for 3 slots.
    // The added line restores two per slot, so slot n has its original at index 2n - 2 and its
    // replacement at 2n - 1.
    if (lines.size() % 2 == 1) lines.emplace_back();
    return lines;
  }

  MemEnv env_;
  std::ostringstream err_;
};

TEST_F(EditorHandlersTest, ListsEveryTextWithItsLimit) {
  json listing = list();
  std::vector<std::string> lines = pair_lines();
  std::vector<std::string> counts = split_crlf_lines(env_.files[kBlock2.count_file]);
  ASSERT_EQ(listing["texts"].size(), counts.size());
  ASSERT_EQ(lines.size(), 2 * counts.size());
  EXPECT_EQ(listing["code_page"], 1252);
  EXPECT_EQ(listing["table"].size(), 128u);
  EXPECT_EQ(listing["table"][0x80 - 0x80], 0x20AC);  // the euro sign
  for (std::size_t i = 0; i < counts.size(); ++i) {
    const json& text = listing["texts"][i];
    ASSERT_EQ(text["n"], i + 1);
    // The count file holds one slot length per line, with the zero byte included: a count of 12
    // must show as a limit of 11.
    EXPECT_EQ(text["limit"], std::stol(counts[i]) - 1);
    EXPECT_EQ(text["translation"], "");
    // ASCII and line breaks as the page shows them; other bytes decoded.
    std::string shown = lines[2 * i];
    // Searches from the start after each replacement; it ends because a newline never forms a new
    // 01 02 pair.
    for (std::size_t at; (at = shown.find("\x01\x02")) != std::string::npos;)
      shown.replace(at, 2, "\n");
    // Byte 85 is the ellipsis in 1252, E2 80 A6 in UTF-8. A text with it cannot equal its raw
    // bytes, so only the decoded character is looked for.
    if (shown.find('\x85') == std::string::npos) {
      EXPECT_EQ(text["original"], shown);
    } else {
      EXPECT_NE(text["original"].get<std::string>().find("\xE2\x80\xA6"),
                std::string::npos);
    }
  }
  // None of the texts is translated yet, and that alone must not count as a problem of a text.
  EXPECT_TRUE(listing["problems"].empty());
}

TEST_F(EditorHandlersTest, SavesTranslationsIntoTheirLinesAndNothingElse) {
  json listing = list();
  const std::size_t last = listing["texts"].size();
  std::vector<std::string> expected = pair_lines();
  // Index 1 is the replacement of slot 1. The line break is stored as 01 02, and in 1252 the
  // umlaut is the single byte E4 and the euro sign 80.
  expected[1] = "Hallo\x01\x02Welt \xE4\x80";
  expected[2 * last - 1] = "Ende";
  std::string before_version = listing["version"];

  EditorReply answer =
      save({{"1", "Hallo\nWelt \xC3\xA4\xE2\x82\xAC"}, {std::to_string(last), "Ende"}},
           before_version);
  ASSERT_EQ(answer.status, 200) << answer.body;
  // Comparing the whole file shows that no other line moved or changed, the originals included.
  EXPECT_EQ(pairs(), join_crlf_lines(expected));
  json saved = json::parse(answer.body);
  EXPECT_NE(saved["version"], before_version);
  EXPECT_EQ(saved["version"], pair_file_version(env_, kBlock2));
  EXPECT_EQ(list()["texts"][0]["translation"], "Hallo\nWelt \xC3\xA4\xE2\x82\xAC");
}

// Text 1 changed on disk since the page loaded; the page changed texts 1, 2
// and 3 (text 3 to what the disk already holds). Only text 1 is a conflict.
TEST_F(EditorHandlersTest, SavesTheTextsNotChangedOnDiskAndAnswersTheConflicts) {
  std::string version = list()["version"];
  pairs().insert(pairs().find("\r\n") + 2, "from another editor");
  std::vector<std::string> expected = pair_lines();
  expected[3] = "two";
  const json body = {{"version", version},
                     {"changes", {{"1", "mine"}, {"2", "two"}, {"3", ""}}},
                     {"bases", {{"1", ""}, {"2", ""}, {"3", ""}}}};
  EditorReply answer = save_texts(env_, kBlock2, 0, body.dump());
  ASSERT_EQ(answer.status, 200) << answer.body;
  json saved = json::parse(answer.body);
  EXPECT_EQ(saved["conflicts"], json({{"1", "from another editor"}}));
  EXPECT_EQ(saved["saved_texts"], json({2, 3}));
  EXPECT_NE(saved["version_before"], version);
  EXPECT_TRUE(pair_lines() == expected);

  // The translator picks the page's text: its base is now the disk's.
  const json chosen = {{"version", saved["version"]},
                       {"changes", {{"1", "mine"}}},
                       {"bases", {{"1", "from another editor"}}}};
  answer = save_texts(env_, kBlock2, 0, chosen.dump());
  ASSERT_EQ(answer.status, 200) << answer.body;
  EXPECT_EQ(json::parse(answer.body)["conflicts"], json::object());
  EXPECT_EQ(pair_lines()[1], "mine");

  // Without a base, a change against an older version is a conflict.
  pairs().insert(pairs().find("\r\n") + 2, "again ");
  answer = save({{"1", "third"}}, version);
  EXPECT_EQ(json::parse(answer.body)["conflicts"], json({{"1", "again mine"}}));
  EXPECT_EQ(pair_lines()[1], "again mine");
}

TEST_F(EditorHandlersTest, RefusesToApplyFromAPageBehindTheDisk) {
  const std::string version = pair_file_version(env_, kBlock2);
  ASSERT_EQ(save({{"1", "Hi"}}).status, 200);
  const std::string data = env_.files[kDataFile];
  EditorReply applied = apply_texts(env_, kBlock2, 0, json{{"version", version}}.dump());
  EXPECT_EQ(applied.status, 409);
  EXPECT_TRUE(json::parse(applied.body)["behind"]);
  EXPECT_EQ(env_.files[kDataFile], data);
  applied = apply_texts(env_, kBlock2, 0,
                        json{{"version", pair_file_version(env_, kBlock2)}}.dump());
  EXPECT_EQ(applied.status, 200) << applied.body;
  // What undo would take back, as status says it.
  EditorReply state = folder_state(env_, 0);
  ASSERT_EQ(state.status, 200) << state.body;
  EXPECT_NE(json::parse(state.body)["undo"].get<std::string>(), "");
}

TEST_F(EditorHandlersTest, ReportsATextOneBytePastItsLimitAndNotAtIt) {
  json listing = list();
  // A text of one line break, with room for a few more bytes: check warns
  // of a translation whose line breaks differ from its original's.
  std::size_t n = 0;
  for (const json& text : listing["texts"]) {
    const std::string original = text["original"];
    if (text["limit"] >= 6 && std::count(original.begin(), original.end(), '\n') == 1) {
      n = text["n"];
      break;
    }
  }
  ASSERT_GT(n, 0u);
  const long limit = listing["texts"][n - 1]["limit"];
  const std::string key = std::to_string(n);
  // A line break takes two bytes of the slot.
  std::string fits = "a\n" + std::string(static_cast<std::size_t>(limit - 3), 'x');
  // With a limit of 10, the text is one letter, a two-byte line break and 7 more letters: 10
  // bytes, though only 9 characters.
  ASSERT_EQ(save({{key, fits}}).status, 200);
  json now = list();
  EXPECT_FALSE(now["problems"].contains(key)) << now["problems"].dump();

  // One byte too many is still saved with 200 and only reported; it is apply that refuses such a
  // text, as a later test shows.
  EditorReply answer = save({{key, fits + "x"}});
  ASSERT_EQ(answer.status, 200) << answer.body;
  EXPECT_TRUE(json::parse(answer.body)["problems"].contains(key)) << answer.body;
  EXPECT_TRUE(list()["problems"].contains(key));
}

// Each finding comes with the number of the text it is about, in the list,
// in a refused apply and in the status, so that the page can point at its
// row; the one that sums up the block names none.
TEST_F(EditorHandlersTest, EachFindingNamesTheTextItIsAbout) {
  // A text of one line, past the first, made one byte too long.
  const json listing = list();
  long n = 0, limit = 0;
  for (const json& text : listing["texts"]) {
    if (text["n"] > 1 &&
        text["original"].get<std::string>().find('\n') == std::string::npos) {
      n = text["n"];
      limit = text["limit"];
      break;
    }
  }
  ASSERT_GT(n, 0);
  ASSERT_EQ(
      save({{std::to_string(n), std::string(static_cast<std::size_t>(limit + 1), 'x')}})
          .status,
      200);
  const json too_long = {{"file", "part2.txt"},
                         {"line", 2 * n},
                         {"slot", n},
                         {"severity", "error"},
                         {"message", std::to_string(limit + 1) + " bytes in a slot of " +
                                         std::to_string(limit + 1) + " (at most " +
                                         std::to_string(limit) + " fit)"}};
  EXPECT_EQ(list()["findings"], json::array({too_long}));

  EditorReply applied = apply_texts(env_, kBlock2, 0, "{}");
  EXPECT_EQ(applied.status, 409);
  const json block_problem = {{"file", "part2.txt"},
                              {"line", 0},
                              {"slot", 0},
                              {"severity", "error"},
                              {"message", "1 error"}};
  EXPECT_EQ(json::parse(applied.body)["findings"],
            json::array({too_long, block_problem}));
  EditorReply state = folder_state(env_, 0);
  ASSERT_EQ(state.status, 200) << state.body;
  EXPECT_EQ(json::parse(state.body)["problems"], json::array({block_problem}));
}

TEST_F(EditorHandlersTest, RefusesCharactersTheTextsCannotHold) {
  const std::string before = pairs();
  struct Case {
    const char* text;
    const char* said;
  } cases[] = {
      {"\xE3\x82\xA2", "U+30A2"},  // a katakana letter, not in 1252
      {"ok \xD0\x96", "U+0416"},   // Cyrillic, not in 1252
      {"line\r\nbreak", "carriage return"},
      {"\x1A", "U+001A"},
  };
  for (const Case& c : cases) {
    // Text 1 is sound in each case, so the unchanged file shows that one refused text keeps the
    // others out as well.
    EditorReply answer = save({{"2", c.text}, {"1", "fine"}});
    EXPECT_EQ(answer.status, 400) << c.text;
    EXPECT_NE(answer.body.find(c.said), std::string::npos) << answer.body;
    EXPECT_EQ(pairs(), before);
  }
  // The explicit length keeps the zero byte in the string; a plain literal would end at "a".
  EditorReply zero = save({{"1", std::string("a\0b", 3)}});
  EXPECT_EQ(zero.status, 400) << zero.body;
  EXPECT_EQ(pairs(), before);
}

TEST_F(EditorHandlersTest, RefusesBadRequestsAndChangesNothing) {
  const std::string before = pairs();
  const std::string version = pair_file_version(env_, kBlock2);
  const std::string count = std::to_string(list()["texts"].size());
  const std::string past = std::to_string(list()["texts"].size() + 1);
  const std::string bodies[] = {
      "",
      "{",
      "[1, 2]",
      "{\"changes\": {\"1\": \"a\"}}",
      "{\"version\": \"" + version + "\"}",
      "{\"version\": \"" + version + "\", \"changes\": {\"0\": \"a\"}}",
      "{\"version\": \"" + version + "\", \"changes\": {\"" + past + "\": \"a\"}}",
      "{\"version\": \"" + version + "\", \"changes\": {\"-1\": \"a\"}}",
      "{\"version\": \"" + version + "\", \"changes\": {\"x1\": \"a\"}}",
      "{\"version\": \"" + version + "\", \"changes\": {\"1\": 5}}",
      "{\"version\": \"" + version + "\", \"changes\": {\"1\": \"a\", \"" + past +
          "\": \"b\"}}",
      "{\"version\": \"" + version + "\", \"changes\": {\"1\": \"\xff\"}}",
      "{\"version\": \"" + version + "\", \"changes\": {\"1\": [[[[[[[[[[1]]]]]]]]]]}}",
      std::string(4000000, '['),
  };
  for (const std::string& body : bodies) {
    EditorReply answer = save_texts(env_, kBlock2, 0, body);
    EXPECT_EQ(answer.status, 400) << body;
    EXPECT_TRUE(json::parse(answer.body).contains("error")) << answer.body;
    EXPECT_EQ(pairs(), before) << body;
  }
  // A translation that would make the pair file larger than any verb reads.
  EditorReply huge = save({{"1", std::string(600 * 1024, 'h')}});
  EXPECT_EQ(huge.status, 400) << huge.body.substr(0, 200);
  EXPECT_NE(huge.body.find("larger than bftext reads"), std::string::npos);
  EXPECT_EQ(pairs(), before);
  EditorReply last = save({{count, "z"}});
  EXPECT_EQ(last.status, 200) << last.body;
}

TEST_F(EditorHandlersTest, AppliesAndUndoesAsTheVerbsDo) {
  const std::string original = env_.files[kDataFile];
  ASSERT_EQ(save({{"1", "Hi"}}).status, 200);
  EditorReply applied = apply_texts(env_, kBlock2, 0, "{}");
  ASSERT_EQ(applied.status, 200) << applied.body;
  EXPECT_TRUE(json::parse(applied.body)["applied"]);
  const std::string& data = env_.files[kDataFile];
  EXPECT_EQ(data.substr(static_cast<std::size_t>(kBlock2.begin), 3),
            std::string("Hi\0", 3));
  EXPECT_EQ(data.substr(0, kBlock2.begin), original.substr(0, kBlock2.begin));

  EditorReply undone = undo_change(env_);
  ASSERT_EQ(undone.status, 200) << undone.body;
  EXPECT_EQ(env_.files[kDataFile], original);
}

// The page's version, its texts and their check come from one read of the
// pair file; another editor's save after apply read it is not applied unseen.
TEST_F(EditorHandlersTest, ListsSavesAndAppliesFromOneReadOfThePairFile) {
  env_.reads.clear();
  const std::string version = list()["version"];
  EXPECT_EQ(env_.reads[kBlock2.pair_file], 1);
  env_.reads.clear();
  EditorReply saved = save({{"1", "Hi"}}, version);
  ASSERT_EQ(saved.status, 200) << saved.body;
  EXPECT_EQ(env_.reads[kBlock2.pair_file], 1);
  const std::string shown = json::parse(saved.body)["version"];
  EXPECT_EQ(shown, pair_file_version(env_, kBlock2));

  bool changed = false;
  env_.after_read = [&](const std::string& path) {
    if (path != kBlock2.pair_file || changed) return;
    changed = true;
    pairs().replace(pairs().find("Hi"), 2, "Yo");
  };
  EditorReply applied = apply_texts(env_, kBlock2, 0, json{{"version", shown}}.dump());
  ASSERT_EQ(applied.status, 200) << applied.body;
  ASSERT_TRUE(changed);
  EXPECT_EQ(env_.files[kDataFile].substr(static_cast<std::size_t>(kBlock2.begin), 3),
            std::string("Hi\0", 3));
  env_.after_read = nullptr;

  // Changed before the read, the pair file is behind the page: nothing applied.
  EditorReply behind = apply_texts(env_, kBlock2, 0, json{{"version", shown}}.dump());
  EXPECT_EQ(behind.status, 409);
  EXPECT_TRUE(json::parse(behind.body)["behind"]);
}

TEST_F(EditorHandlersTest, ShowsARefusedApplyAndUndoAsTheConsoleDoes) {
  EditorReply undone = undo_change(env_);
  EXPECT_EQ(undone.status, 409);
  EXPECT_NE(json::parse(undone.body)["err"].get<std::string>().find("bftext: "),
            std::string::npos);

  const long limit = list()["texts"][0]["limit"];
  ASSERT_EQ(save({{"1", std::string(static_cast<std::size_t>(limit + 1), 'x')}}).status,
            200);
  const std::string data = env_.files[kDataFile];
  EditorReply applied = apply_texts(env_, kBlock2, 0, "{}");
  EXPECT_EQ(applied.status, 409);
  json report = json::parse(applied.body);
  EXPECT_FALSE(report["applied"]);
  EXPECT_NE(report["err"].get<std::string>().find("part2.txt:2:"), std::string::npos)
      << report["err"];
  EXPECT_EQ(env_.files[kDataFile], data);
}

TEST_F(EditorHandlersTest, RefusesToWriteWhileAnotherRunHoldsTheLock) {
  std::unique_ptr<FileLock> other;
  ASSERT_TRUE(env_.lock_existing(kDataFile, &other).ok());
  const std::string before = pairs();
  EditorReply refused = save({{"1", "a"}});
  EXPECT_EQ(refused.status, 409);
  EXPECT_TRUE(json::parse(refused.body)["busy"]) << refused.body;
  EXPECT_EQ(apply_texts(env_, kBlock2, 0, "{}").status, 409);
  EXPECT_EQ(undo_change(env_).status, 409);
  EXPECT_EQ(pairs(), before);
}

}  // namespace
}  // namespace bftext
