// apply and status through the bftext command on files in memory.
#include "cycle/apply.h"

#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "cli/bftext.h"
#include "cycle/status_report.h"
#include "game/block_table.h"
#include "sample/sample_data.h"
#include "testing/byte_assertions.h"
#include "testing/crlf_lines.h"
#include "testing/mem_env.h"
#include "testing/round_trip.h"
#include "text/check.h"
#include "transfer/journal.h"

namespace bftext {
namespace {

// The original text with its letters' case swapped: the same length, the same
// line-break markers.
std::string swapped_case(std::string text) {
  for (char& c : text) {
    if (std::isalpha(static_cast<unsigned char>(c))) c ^= 0x20;
  }
  return text;
}

class ApplyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    data_ = make_sample_data(21, kSampleDataSize);
    env_.files[kDataFile] = data_;
  }

  int run(const std::vector<std::string>& args) {
    out_.str("");
    err_.str("");
    return run_bftext(env_, args, out_, err_);
  }

  // Starts a case of a table afresh: the sample data file alone in the folder,
  // its blocks extracted and block 2 formatted.
  void start_formatted() {
    env_.files.clear();
    SetUp();
    ASSERT_EQ(run({"extract"}), 0);
    ASSERT_EQ(run({"format", "--block", "2"}), 0);
  }

  // Enters `text` as the replacement of the first text of `block`'s pair file.
  void translate_first(const Block& block, const std::string& text) {
    std::string& pairs = env_.files[block.pair_file];
    pairs.insert(pairs.find("\r\n") + 2, text);
  }

  // The lines of `block`'s pair file, to edit, and back.
  // The last text's replacement line is there too, though formatting leaves
  // it out.
  std::vector<std::string> pair_lines(const Block& block) {
    std::vector<std::string> lines = split_crlf_lines(env_.files[block.pair_file]);
    if (lines.size() % 2 == 1) lines.emplace_back();
    return lines;
  }
  void put_pair_lines(const Block& block, const std::vector<std::string>& lines) {
    env_.files[block.pair_file] = join_crlf_lines(lines);
  }

  // The slot lengths of `block`, from its count file.
  std::vector<std::size_t> slots(const Block& block) {
    std::vector<std::size_t> lengths;
    for (const std::string& line : split_crlf_lines(env_.files[block.count_file]))
      lengths.push_back(std::stoul(line));
    return lengths;
  }

  // Formats both blocks, translates block 2's first and last text and the
  // first one with a line break (keeping its marker 0x01 0x02) and block 1's
  // second, and changes two untranslated originals of block 2. Sets
  // `*lines2` to block 2's pair file; returns the data file an apply gives.
  std::string translate_some_and_change_two_originals(std::vector<std::string>* lines2) {
    EXPECT_EQ(run({"extract"}), 0);
    EXPECT_EQ(run({"format", "--block", "1"}), 0);
    EXPECT_EQ(run({"format", "--block", "2"}), 0);
    std::vector<std::string> lines1 = pair_lines(kBlock1);
    *lines2 = pair_lines(kBlock2);
    const std::size_t texts2 = lines2->size() / 2;
    EXPECT_EQ(texts2, slots(kBlock2).size());
    if (lines1.size() < 4 || texts2 < 4) {
      ADD_FAILURE() << "the pair files were not made";
      return data_;
    }

    // Block 2: the first and the last text, and the first one with a line break,
    // whose replacement keeps the marker 0x01 0x02; block 1: its second text.
    std::size_t with_break = 0;
    while ((*lines2)[2 * with_break].find("\x01\x02") == std::string::npos) ++with_break;
    std::string expected = data_;
    for (std::size_t k : {std::size_t{0}, with_break, texts2 - 1}) {
      (*lines2)[2 * k + 1] = swapped_case((*lines2)[2 * k]);
      expected = with_slot(expected, kBlock2, k, (*lines2)[2 * k + 1]);
    }
    lines1[3] = swapped_case(lines1[2]);
    expected = with_slot(expected, kBlock1, 1, lines1[3]);

    // Two untranslated originals changed: one (whose text ends in 0x85) lost its
    // trailing space, as an editor strips it; one was typed over.
    std::size_t stripped = 1;
    while ((*lines2)[2 * stripped].back() != ' ' || stripped == with_break) ++stripped;
    (*lines2)[2 * stripped].pop_back();
    std::size_t typo = stripped + 1;
    while (typo == with_break) ++typo;
    (*lines2)[2 * typo][0] = '#';
    put_pair_lines(kBlock1, lines1);
    put_pair_lines(kBlock2, *lines2);
    return expected;
  }

  // `data` with slot `k` of `block` holding `text` and zero bytes after it.
  std::string with_slot(std::string data, const Block& block, std::size_t k,
                        const std::string& text) {
    std::vector<std::size_t> lengths = slots(block);
    std::size_t at = static_cast<std::size_t>(block.begin);
    for (std::size_t i = 0; i < k; ++i) at += lengths[i];
    EXPECT_LT(text.size(), lengths[k]);
    data.replace(at, lengths[k], text + std::string(lengths[k] - text.size(), '\0'));
    return data;
  }

  // How often `part` occurs in `text`.
  static std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos;
         at = text.find(part, at + 1))
      ++n;
    return n;
  }

  MemEnv env_;
  std::string data_;
  std::ostringstream out_, err_;
};

TEST_F(ApplyTest, EditsReachTheDataFileAndABlockWithoutPairFileGoesBackAsExtracted) {
  ASSERT_EQ(run({"extract"}), 0) << err_.str();
  ASSERT_EQ(run({"format", "--block", "2"}), 0) << err_.str();
  translate_first(kBlock2, "Hola");
  ASSERT_EQ(run({"apply"}), 0) << out_.str() << err_.str();
  EXPECT_HAS(out_.str(), "block 1: org.txt as extracted; written\n");
  EXPECT_HAS(out_.str(), "block 2: 1 of ");
  EXPECT_EQ(env_.key_waits, 0);

  // Only the translated slot changed; every other keeps its 0x85 and CR LF.
  const std::string expected = with_slot(data_, kBlock2, 0, "Hola");
  EXPECT_SAME_BYTES(env_.files[kDataFile], expected);

  // Nothing changed: nothing written, and the undo record still undoes the edit.
  const std::string undo_record = env_.files["loc_UK_cmn.bf.bftext-undo"];
  ASSERT_EQ(run({"apply"}), 0);
  EXPECT_HAS(out_.str(), "holds it already");
  EXPECT_SAME_BYTES(env_.files[kDataFile], expected);
  EXPECT_SAME_BYTES(env_.files["loc_UK_cmn.bf.bftext-undo"], undo_record);
}

TEST_F(ApplyTest, AProblemInOneBlockWritesNothing) {
  ASSERT_EQ(run({"extract"}), 0);
  ASSERT_EQ(run({"format", "--block", "1"}), 0);
  ASSERT_EQ(run({"format", "--block", "2"}), 0);
  translate_first(kBlock1, "Fine");
  translate_first(kBlock2, std::string(200, 'L'));
  EXPECT_EQ(run({"apply"}), 1);
  EXPECT_HAS(err_.str(), "part2.txt:2: error: 200 bytes in a slot of");
  EXPECT_HAS(err_.str(), "bftext: nothing was written to loc_UK_cmn.bf");
  EXPECT_EQ(out_.str(), "");
  EXPECT_SAME_BYTES(env_.files[kDataFile], data_);
  EXPECT_EQ(env_.key_waits, 0);
}

TEST_F(ApplyTest, ReturnsWhatItFoundAndDidAsData) {
  ASSERT_EQ(run({"extract"}), 0);
  ASSERT_EQ(run({"format", "--block", "1"}), 0);
  ASSERT_EQ(run({"format", "--block", "2"}), 0);
  translate_first(kBlock2, std::string(200, 'L'));
  ApplyReport report;
  ASSERT_TRUE(apply_blocks(env_, &report).ok());
  EXPECT_EQ(report.problems, 1);
  EXPECT_FALSE(report.written);
  ASSERT_EQ(report.blocks.size(), 2u);
  EXPECT_TRUE(report.blocks[0].problems.empty());
  EXPECT_FALSE(report.blocks[1].problems.empty());
  ASSERT_FALSE(report.blocks[1].check.findings.empty());
  const Finding& too_long = report.blocks[1].check.findings[0];
  EXPECT_EQ(too_long.file, "part2.txt");
  EXPECT_EQ(too_long.line, 2);
  EXPECT_EQ(too_long.severity, Severity::kError);
  EXPECT_SAME_BYTES(env_.files[kDataFile], data_);

  // Mended, the blocks are written, and then found held already.
  std::vector<std::string> lines = pair_lines(kBlock2);
  lines[1] = "Hola";
  put_pair_lines(kBlock2, lines);
  ASSERT_TRUE(apply_blocks(env_, &report).ok());
  EXPECT_EQ(report.problems, 0);
  EXPECT_TRUE(report.written);
  EXPECT_EQ(report.blocks[1].translated, 1);
  EXPECT_EQ(apply_findings_text(report), "");
  ASSERT_TRUE(apply_blocks(env_, &report).ok());
  EXPECT_FALSE(report.written);
  EXPECT_HAS(apply_outcome_text(report), "loc_UK_cmn.bf holds it already\n");
}

TEST_F(ApplyTest, APairFileWithoutItsCountFileIsAProblemNotTheImage) {
  ASSERT_EQ(run({"extract"}), 0);
  ASSERT_EQ(run({"format", "--block", "2"}), 0);
  translate_first(kBlock2, "Hola");
  ASSERT_EQ(run({"apply"}), 0) << err_.str();
  const std::string applied = env_.files[kDataFile];
  env_.files.erase(kBlock2.count_file);
  EXPECT_EQ(run({"apply"}), 1);
  EXPECT_HAS(err_.str(), "char_num2.txt: not found");
  EXPECT_SAME_BYTES(env_.files[kDataFile], applied)
      << "the applied translation was undone";
}

TEST_F(ApplyTest, StatusFollowsTheCycle) {
  // What is done before a status: a verb, or an edit of the folder's files.
  enum class Edit {
    kNone,
    kTranslateFirst,
    kTranslateSecond,
    kRetranslateFirst,
    kDamageUndoRecord
  };
  struct Step {
    std::vector<std::string> command;
    Edit edit;
    std::string text;               // a part of the text status
    std::vector<std::string> json;  // parts of the JSON status
  } steps[] = {
      {{}, Edit::kNone, "block 2: nothing to write back\n", {"\"source\":\"none\""}},
      {{"extract"},
       Edit::kNone,
       "block 2: no pair file; org2.txt goes back as extracted\n",
       {"\"data_blocks\":\"as first found\",\"undo\":null", "\"changes_pending\":false"}},
      {{"format", "--block", "2"},
       Edit::kTranslateFirst,
       " 1 translated, ",
       {"\"translated\":1,", "\"changes_pending\":true"}},
      {{},
       Edit::kNone,
       "loc_UK_cmn.bf: its blocks hold the texts as first found\n"
       "  the folder's files hold changes not yet applied ('bftext apply' writes "
       "them)\nno undo record\n",
       {"\"data_blocks\":\"as first found\""}},
      {{"apply"},
       Edit::kNone,
       "loc_UK_cmn.bf: its blocks hold the last applied build\nundo record:",
       {"\"data_blocks\":\"last applied build\",\"undo\":\"reinsertion\"",
        "\"changes_pending\":false"}},
      {{"undo"},
       Edit::kNone,
       "loc_UK_cmn.bf: its blocks hold the texts as first found\n",
       {"\"data_blocks\":\"as first found\",\"undo\":\"undo\",\"original_kept\":true,"
        "\"changes_pending\":true,\"undo_damaged\":false,\"original_damaged\":false,"
        "\"code_page\":null}"}},
      {{"apply"},
       Edit::kTranslateSecond,
       "loc_UK_cmn.bf: its blocks hold the last applied build, and the folder's files "
       "hold changes not yet applied ('bftext apply' writes them)\n",
       {"\"data_blocks\":\"changes not yet applied\"", "\"changes_pending\":true"}},
      {{"apply"},
       Edit::kNone,
       "loc_UK_cmn.bf: its blocks hold the last applied build\n",
       {"\"data_blocks\":\"last applied build\"", "\"changes_pending\":false"}},
      {{"undo"},
       Edit::kNone,
       "loc_UK_cmn.bf: its blocks hold what they held before the last change, which "
       "was undone\n",
       {"\"data_blocks\":\"undone\",\"undo\":\"undo\"", "\"changes_pending\":true"}},
      // An undo of the undo, a redo: the last applied build is back.
      {{"undo"},
       Edit::kNone,
       "loc_UK_cmn.bf: its blocks hold the last applied build\n",
       {"\"data_blocks\":\"last applied build\",\"undo\":\"redo\"",
        "\"changes_pending\":false"}},
      // Edits after the redo are changes not yet applied to that build.
      {{},
       Edit::kRetranslateFirst,
       "loc_UK_cmn.bf: its blocks hold the last applied build, and the folder's files "
       "hold changes not yet applied ('bftext apply' writes them)\nundo record: "
       "'bftext undo' undoes the last redo\n",
       {"\"data_blocks\":\"changes not yet applied\",\"undo\":\"redo\"",
        "\"changes_pending\":true"}},
      {{},
       Edit::kDamageUndoRecord,
       "undo record: damaged, so 'bftext undo' cannot use it "
       "(loc_UK_cmn.bf.bftext-undo: its last line is missing or its checksum does not "
       "match; it is incomplete or damaged)\n",
       {"\"undo\":null",
        "\"undo_damaged\":true,\"original_damaged\":false,\"code_page\":null}"}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE("step " + std::to_string(&step - steps) + ", after '" +
                 (step.command.empty() ? std::string("(no verb)") : step.command[0]) +
                 "': " + step.text);
    if (!step.command.empty()) {
      ASSERT_EQ(run(step.command), 0) << err_.str();
    }
    if (step.edit == Edit::kTranslateFirst) translate_first(kBlock2, "Hola");
    if (step.edit == Edit::kRetranslateFirst) translate_first(kBlock2, "Salut");
    if (step.edit == Edit::kTranslateSecond) {
      std::vector<std::string> lines = pair_lines(kBlock2);
      lines[3] = swapped_case(lines[2]);
      put_pair_lines(kBlock2, lines);
    }
    if (step.edit == Edit::kDamageUndoRecord) {
      env_.files[kUndoFile].pop_back();  // cut short
    }
    ASSERT_EQ(run({"status"}), 0) << err_.str();
    EXPECT_HAS(out_.str(), step.text);
    EXPECT_EQ(err_.str(), "");
    ASSERT_EQ(run({"status", "--json"}), 0);
    for (const std::string& part : step.json)
      EXPECT_HAS(out_.str(), part) << part << "\n" << out_.str();
    EXPECT_EQ(out_.str().rfind("{\"blocks\":[{\"block\":1,", 0), 0u);
  }
}

// An Enter typed in a translation instead of the marker shifts every line
// below it: check says so once, and status counts only the translations
// above it.
TEST_F(ApplyTest, AnEnterTypedInATranslationIsOneErrorAndNoTranslations) {
  ASSERT_EQ(run({"extract"}), 0);
  ASSERT_EQ(run({"format", "--block", "2"}), 0);
  std::vector<std::string> lines = pair_lines(kBlock2);
  lines[3] = "Erste";
  lines[7] = "Zweite";
  lines.insert(lines.begin() + 8, "Zeile");                 // the Enter
  for (std::size_t i = 12; i < 60; i += 2) lines[i] = "x";  // shifted: originals
  put_pair_lines(kBlock2, lines);
  EXPECT_EQ(run({"check"}), 1);
  EXPECT_EQ(occurrences(out_.str(), "error"), 2u) << out_.str();  // the line, the sum
  EXPECT_NE(out_.str().find("part2.txt:9: error: from this line on the original texts "
                            "no longer match org2.txt"),
            std::string::npos)
      << out_.str();
  ASSERT_EQ(run({"status", "--json"}), 0);
  EXPECT_NE(out_.str().find("\"translated\":2,"), std::string::npos) << out_.str();
  ASSERT_EQ(run({"status"}), 0);
  EXPECT_NE(out_.str().find(", 2 translated, "), std::string::npos) << out_.str();
  EXPECT_NE(out_.str().find("; 1 error ('bftext check --block 2' lists it)\n"),
            std::string::npos)
      << out_.str();
}

TEST_F(ApplyTest, OnlyTranslatedSlotsChangeAndChangedOriginalsAreNotWritten) {
  std::vector<std::string> lines2;
  const std::string expected = translate_some_and_change_two_originals(&lines2);
  ASSERT_EQ(run({"apply"}), 0) << err_.str();
  EXPECT_SAME_BYTES(env_.files[kDataFile], expected);
  // The test means something: the block keeps bytes a pair file cannot hold.
  std::string block2 = expected.substr(begain2, key_num2);
  EXPECT_HAS(block2, "\r\n");
  EXPECT_HAS(block2, "\x85");
  EXPECT_NE(with_markers(block2), block2);
  EXPECT_EQ(occurrences(err_.str(), "bftext: warning:"), 1u) << err_.str();
  EXPECT_HAS(err_.str(),
             "bftext: warning: part2.txt: 2 original texts differ from "
             "block 2 as the data file holds it");
}

// A translation taken out again: its slot goes back as first found, and the
// changed originals are now told against the blocks as first found.
TEST_F(ApplyTest, ATranslationTakenOutGoesBackAsFirstFound) {
  std::vector<std::string> lines2;
  std::string expected = translate_some_and_change_two_originals(&lines2);
  ASSERT_EQ(run({"apply"}), 0) << err_.str();
  lines2[1].clear();
  put_pair_lines(kBlock2, lines2);
  expected.replace(begain2, slots(kBlock2)[0], data_, begain2, slots(kBlock2)[0]);
  ASSERT_EQ(run({"apply"}), 0) << err_.str();
  EXPECT_SAME_BYTES(env_.files[kDataFile], expected);
  EXPECT_HAS(err_.str(), "2 original texts differ from block 2 as first found");
  ASSERT_EQ(run({"restore"}), 0) << err_.str();
  EXPECT_SAME_BYTES(env_.files[kDataFile], data_);
}

TEST_F(ApplyTest, RefusesWhereUntranslatedSlotsCannotBeKept) {
  enum class Spoil { kMovedSlot, kLoneLineFeed, kDamagedRecord };
  struct Case {
    const char* name;
    Spoil spoil;  // after extract, format and a first apply
    std::string message;
    long slot;  // the text the problem is about, to apply and status; 0: none
  } cases[] = {
      {"a slot of the block moved since the files were made", Spoil::kMovedSlot,
       "bftext: char_num2.txt:1: a slot of ", 1},
      {"an LF that formatting would count as a line break of two bytes",
       Spoil::kLoneLineFeed,
       "bftext: block 2 as loc_UK_cmn.bf holds it holds a 0x1A byte or an LF without "
       "a CR before it, so its slots cannot be found by their lengths\n",
       0},
      {"a damaged record of the blocks as first found", Spoil::kDamagedRecord,
       "bftext: loc_UK_cmn.bf.bftext-original: its last line is missing or its "
       "checksum does not match; it is incomplete or damaged\n",
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(start_formatted());
    translate_first(kBlock2, "Hola");
    ASSERT_EQ(run({"apply"}), 0) << err_.str();
    if (c.spoil != Spoil::kDamagedRecord) {
      // The blocks as first found and no record of any write, but one slot
      // moved, or a space of the first text an LF.
      env_.files[kDataFile] = data_;
      env_.files.erase(kOriginalFile);
      env_.files.erase(kUndoFile);
      std::size_t at = c.spoil == Spoil::kMovedSlot
                           ? begain2 + slots(kBlock2)[0] - 1
                           : env_.files[kDataFile].find(' ', begain2);
      ASSERT_EQ(env_.files[kDataFile][at], c.spoil == Spoil::kMovedSlot ? '\0' : ' ');
      env_.files[kDataFile][at] = c.spoil == Spoil::kMovedSlot ? 'X' : '\n';
    } else {
      env_.files[kOriginalFile].pop_back();
    }
    const std::string before = env_.files[kDataFile];
    EXPECT_EQ(run({"apply"}), 1);
    EXPECT_HAS(err_.str(), c.message);
    EXPECT_HAS(err_.str(), "bftext: nothing was written to loc_UK_cmn.bf");
    EXPECT_SAME_BYTES(env_.files[kDataFile], before);
    ApplyReport applied;
    ASSERT_TRUE(apply_blocks(env_, &applied).ok());
    ASSERT_EQ(applied.blocks.size(), 2u);
    ASSERT_EQ(applied.blocks[1].problems.size(), 1u);
    EXPECT_EQ(applied.blocks[1].problems[0].slot, c.slot);
    FolderStatus status;
    ASSERT_TRUE(folder_status(env_, &status).ok());
    ASSERT_EQ(status.blocks[1].problems.size(), 1u);
    EXPECT_EQ(status.blocks[1].problems[0].slot, c.slot);
  }
}

// A replacement goes into its slot followed by zero bytes, whether the check
// held the texts to their slots or, with two replacements that are the texts
// after their own, left their lengths unchecked.
TEST_F(ApplyTest, AReplacementFillsItsSlotWithZeroBytesAfterIt) {
  enum class Translate { kOneByteShortOfItsSlot, kAsTheNextTextTwice };
  struct Case {
    const char* name;
    Translate translate;
  } cases[] = {
      {"one byte short of its slot", Translate::kOneByteShortOfItsSlot},
      {"two replacements that are the texts after their own",
       Translate::kAsTheNextTextTwice},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(start_formatted());
    std::vector<std::string> lines = pair_lines(kBlock2);
    const std::vector<std::size_t> lengths = slots(kBlock2);
    std::string expected = data_;
    if (c.translate == Translate::kOneByteShortOfItsSlot) {
      lines[1] = std::string(lengths[0] - 1, 'B');
      expected = with_slot(expected, kBlock2, 0, lines[1]);
    } else {
      // Two texts whose next one fits their slot.
      int translated = 0;
      for (std::size_t k = 0; translated < 2 && 2 * k + 2 < lines.size(); k += 2) {
        if (lines[2 * k + 2].size() >= lengths[k] || lines[2 * k + 2] == lines[2 * k])
          continue;
        lines[2 * k + 1] = lines[2 * k + 2];
        expected = with_slot(expected, kBlock2, k, lines[2 * k + 1]);
        ++translated;
      }
      ASSERT_EQ(translated, 2);
    }
    put_pair_lines(kBlock2, lines);
    CheckReport checked;
    ASSERT_TRUE(check_block_files(env_, kBlock2, &checked).ok());
    EXPECT_EQ(checked.errors(), 0);
    EXPECT_EQ(checked.lengths_checked, c.translate == Translate::kOneByteShortOfItsSlot);
    ASSERT_EQ(run({"apply"}), 0) << err_.str();
    EXPECT_SAME_BYTES(env_.files[kDataFile], expected);
  }
}

TEST_F(ApplyTest, ExtractAfterApplySaysSoAndOriginalGivesTheTextsAsFirstFound) {
  ASSERT_EQ(run({"extract"}), 0);
  EXPECT_EQ(err_.str(), "");
  ASSERT_EQ(run({"format", "--block", "2"}), 0);
  translate_first(kBlock2, "Hola");
  ASSERT_EQ(run({"apply"}), 0) << err_.str();
  const std::string applied = env_.files[kDataFile];

  ASSERT_EQ(run({"extract"}), 0) << err_.str();
  EXPECT_EQ(err_.str(),
            "bftext: note: loc_UK_cmn.bf holds texts that bftext wrote, not those it "
            "first found: org2.txt now holds the translated build; 'bftext extract "
            "--original' writes the texts as first found\n");
  EXPECT_SAME_BYTES(env_.files["org2.txt"], applied.substr(begain2, key_num2));

  ASSERT_EQ(run({"extract", "--original"}), 0) << err_.str();
  EXPECT_EQ(out_.str() + err_.str(),
            "org.txt, org2.txt: the blocks of loc_UK_cmn.bf as first found; next: "
            "'bftext format --block 2'\n");
  EXPECT_SAME_BYTES(env_.files["org.txt"], data_.substr(begain1, key_num1));
  EXPECT_SAME_BYTES(env_.files["org2.txt"], data_.substr(begain2, key_num2));
  EXPECT_SAME_BYTES(env_.files[kDataFile], applied);
  // The pair file matches the images again: check has nothing to say.
  ASSERT_EQ(run({"check"}), 0);
  EXPECT_LACKS(out_.str(), "warning");
}

}  // namespace
}  // namespace bftext
