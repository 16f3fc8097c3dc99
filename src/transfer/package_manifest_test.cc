#include "transfer/package_manifest.h"

#include <gtest/gtest.h>

#include <string>

#include "game/block_table.h"

namespace bftext {
namespace {

PackageManifest example() {
  PackageManifest manifest;
  manifest.name = "translation";
  manifest.language = "pt_BR";
  manifest.data_file_size = 25739435;
  manifest.blocks = {{1, begain1, key_num1, std::string(64, '1'), std::string(64, 'a')},
                     {2, begain2, key_num2, std::string(64, '2'), std::string(64, 'b')}};
  return manifest;
}

TEST(PackageManifestTest, ComesBackAsWrittenWithEitherLineEnd) {
  const std::string text = encode_manifest(example());
  EXPECT_EQ(text.substr(0, text.find('\n') + 1),
            "bftext translation package, format 1\r\n");
  std::string lf = text;
  for (std::size_t at; (at = lf.find('\r')) != std::string::npos;) lf.erase(at, 1);
  for (const std::string& form : {text, lf}) {
    PackageManifest read;
    ASSERT_TRUE(decode_manifest(form, "m", &read).ok());
    EXPECT_EQ(read.name, "translation");
    EXPECT_EQ(read.language, "pt_BR");
    EXPECT_EQ(read.data_file_size, 25739435u);
    ASSERT_EQ(read.blocks.size(), 2u);
    EXPECT_EQ(read.blocks[1].offset, begain2);
    EXPECT_EQ(read.blocks[1].length, key_num2);
    EXPECT_EQ(read.blocks[0].original_sha256, std::string(64, '1'));
    EXPECT_EQ(read.blocks[1].translated_sha256, std::string(64, 'b'));
  }
  PackageManifest no_language = example();
  no_language.language = "";
  PackageManifest read;
  ASSERT_TRUE(decode_manifest(encode_manifest(no_language), "m", &read).ok());
  EXPECT_EQ(read.language, "");
}

TEST(PackageManifestTest, DamagedOrForeignManifestsAreRefused) {
  const std::string text = encode_manifest(example());
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string changed = text;
    changed.replace(changed.find(from), from.size(), to);
    return changed;
  };
  const struct {
    const char* name;
    std::string text;
    const char* reason;
  } cases[] = {
      {"empty", "", "it is not a bftext package manifest"},
      {"another file", "hello\r\n", "it is not a bftext package manifest"},
      {"a later format", replaced("format 1", "format 2"), "made by a later bftext"},
      {"no format", replaced("format 1", "format x"), "line 1 names no format"},
      {"cut short", text.substr(0, text.rfind("block 2 trans")),
       "it has 9 lines, not 10"},
      {"no size", replaced("size 25739435", "size many"), "data file size is missing"},
      {"another block place", replaced("offset 25665375", "offset 25665376"),
       "does not give block 2 as offset 25665375 length 74060"},
      {"a short digest", replaced(std::string(64, 'b'), std::string(63, 'b')),
       "the SHA-256 of block 2 is missing"},
      {"a digest in capitals", replaced(std::string(64, 'a'), std::string(64, 'A')),
       "the SHA-256 of block 1 is missing"},
  };
  for (const auto& c : cases) {
    PackageManifest read;
    Status status = decode_manifest(c.text, "bftext-package.txt", &read);
    ASSERT_FALSE(status.ok()) << c.name;
    EXPECT_TRUE(status.is_damaged()) << c.name;
    EXPECT_EQ(status.message().rfind("bftext-package.txt: ", 0), 0u) << c.name;
    EXPECT_NE(status.message().find(c.reason), std::string::npos)
        << c.name << ": " << status.message();
  }
}

}  // namespace
}  // namespace bftext
