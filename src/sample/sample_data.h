// Synthetic data files for tests and the demo: made-up texts in both blocks,
// arbitrary bytes everywhere else. Deterministic for a given seed.
#ifndef BFTEXT_SAMPLE_SAMPLE_DATA_H_
#define BFTEXT_SAMPLE_SAMPLE_DATA_H_

#include <cstdint>
#include <string>

namespace bftext {

// Bytes of one block of `length`: texts of made-up words, some with 0x85
// bytes, each followed by one or more zero bytes, with exactly `line_breaks`
// CR LF pairs among them; no other CR or LF, no 0x1A, and the last byte is 0.
std::string make_sample_block(std::uint32_t seed, std::size_t length, int line_breaks);

// A data file of `size` bytes (at least the end of block 2) whose blocks hold
// 14 and 195 CR LF pairs, as make_sample_block() makes them.
std::string make_sample_data(std::uint32_t seed, std::size_t size);

// The default size of a sample data file: a little past the end of block 2.
constexpr std::size_t kSampleDataSize = 25739435 + 4096;

}  // namespace bftext

#endif  // BFTEXT_SAMPLE_SAMPLE_DATA_H_
