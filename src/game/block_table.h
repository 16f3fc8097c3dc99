// Where the two blocks of texts lie in the data file, how much each transfer
// reads and writes, and which files belong to which block. Nothing here is
// configurable: the data file's layout is fixed.
#ifndef BFTEXT_GAME_BLOCK_TABLE_H_
#define BFTEXT_GAME_BLOCK_TABLE_H_

#include <cstdint>

namespace bftext {

// The data file, in the current directory.
constexpr const char* kDataFile = "loc_UK_cmn.bf";

// Block 1: start offset, end offset (one past its last byte) and byte length.
constexpr std::int32_t begain1 = 25659488;  // 0x1878860
constexpr std::int32_t end1 = 25662125;     // 0x18792AD
constexpr std::int32_t key_num1 = end1 - begain1;

// Block 2, likewise; it lies 3250 bytes after block 1.
constexpr std::int32_t begain2 = 25665375;  // 0x1879F5F
constexpr std::int32_t end2 = 25739435;     // 0x188C0AB
constexpr std::int32_t key_num2 = end2 - begain2;

static_assert(key_num1 == 2637 && key_num2 == 74060, "block lengths");

// A transfer reads a block's byte length (its read count) in bytes and writes
// its write count in characters; a written LF takes two bytes on disk, so the
// write fills the block exactly when it holds the difference in LF characters.
struct Block {
  int number;
  std::int32_t begin;
  std::int32_t end;
  std::int32_t read_count;   // bytes
  std::int32_t write_count;  // characters
  const char* extracted_image;
  const char* pair_file;
  const char* count_file;
  const char* rebuilt_image;
};

constexpr Block kBlock1 = {1,
                           begain1,
                           end1,
                           key_num1,
                           2623,
                           "org.txt",
                           "part1.txt",
                           "char_num1.txt",
                           "unformated01.txt"};
constexpr Block kBlock2 = {2,           begain2,         end2,
                           key_num2,    73865,           "org2.txt",
                           "part2.txt", "char_num2.txt", "unformated02.txt"};
constexpr Block kBlocks[] = {kBlock1, kBlock2};

// The transfer buffer holds the larger block's byte length in characters.
constexpr std::int32_t kTransferBufferSize = key_num2;

// The data file must reach the end of block 2.
constexpr std::int64_t kMinDataFileSize = end2;

}  // namespace bftext

#endif  // BFTEXT_GAME_BLOCK_TABLE_H_
