#include "transfer/reinsert_program.h"

#include <gtest/gtest.h>

#include <string>

#include "game/block_table.h"
#include "io/sha256.h"
#include "sample/sample_data.h"
#include "testing/mem_env.h"
#include "transfer/package_manifest.h"

namespace bftext {
namespace {

// What bftext-reinsert says, started from a Command Prompt and double-clicked,
// on a package that installs, is installed already, or is refused; and on
// images with no manifest.
TEST(ReinsertProgramOutputTest, SaysTheResultInAWindowOfItsOwnOnly) {
  const std::string sample = make_sample_data(3, kSampleDataSize);
  std::string translated = sample;
  translated.replace(begain2, 5, "Zorro");
  PackageManifest manifest;
  manifest.data_file_size = sample.size();
  for (const Block& block : kBlocks) {
    manifest.blocks.push_back(
        {block.number, block.begin, block.read_count,
         sha256_hex(sample.substr(block.begin, block.read_count)),
         sha256_hex(translated.substr(block.begin, block.read_count))});
  }
  const struct {
    const char* name;
    bool manifest;
    std::string data_file;
    int exit_status;
    std::string said;    // on standard output from a Command Prompt
    std::string window;  // the line added in a window of its own
  } cases[] = {
      {"installed", true, sample, 0, "",
       "The translation was installed into loc_UK_cmn.bf. To go back: bftext restore."},
      {"already installed", true, translated, 0,
       "bftext-reinsert: the translation is already installed in loc_UK_cmn.bf; nothing "
       "was written\n",
       "The translation is already installed. Nothing was changed."},
      {"another game version", true, sample + "x", 1, "",
       "Refused, nothing was changed: this loc_UK_cmn.bf is not the game version this "
       "translation was made for (it is " +
           std::to_string(sample.size() + 1) + " bytes long, not " +
           std::to_string(sample.size()) + "); nothing was written"},
      {"no manifest", false, sample, 0, "", "The texts were written into loc_UK_cmn.bf."},
  };
  for (const auto& c : cases) {
    for (bool own : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (own ? ", double-clicked" : ""));
      MemEnv env;
      env.own_console = own;
      env.files[kDataFile] = c.data_file;
      env.files["unformated01.txt"] = translated.substr(begain1, key_num1);
      env.files["unformated02.txt"] = translated.substr(begain2, key_num2);
      if (c.manifest) env.files[kManifestFile] = encode_manifest(manifest);
      const ReinsertProgramRun run = run_reinsert_program(env);
      EXPECT_EQ(run.exit_status, c.exit_status);
      EXPECT_EQ(run.out + run.ending.text, c.said + (own ? "\n" + c.window + "\n" : ""));
      EXPECT_EQ(run.err.empty(), c.exit_status == 0 || own) << run.err;
      EXPECT_EQ(run.ending.wait, own);
    }
  }
}

}  // namespace
}  // namespace bftext
