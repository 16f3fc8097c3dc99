#include "sample/sample_data.h"

#include <random>
#include <vector>

#include "game/block_table.h"

namespace bftext {
namespace {

class Random {
 public:
  explicit Random(std::uint32_t seed) : engine_(seed) {}
  // A number from 0 to n - 1.
  std::uint32_t below(std::uint32_t n) {
    // The standard fixes the output of mt19937 but not that of its distributions, so a plain
    // remainder keeps samples alike across libraries. n must not be 0.
    return static_cast<std::uint32_t>(engine_() % n);
  }

 private:
  std::mt19937 engine_;
};

std::string make_word(Random& random) {
  static const char* const kSyllables[] = {"ka", "lo",  "mi",  "ren", "tu", "vas", "dor",
                                           "el", "qui", "sha", "bri", "on", "zu",  "fen"};
  std::string word;
  for (std::uint32_t n = 1 + random.below(3); n > 0; --n) {
    word += kSyllables[random.below(sizeof(kSyllables) / sizeof(kSyllables[0]))];
  }
  return word;
}

std::string make_text(Random& random) {
  std::string text;
  for (std::uint32_t n = 1 + random.below(9); n > 0; --n) {
    if (!text.empty()) text += ' ';
    text += make_word(random);
  }
  // Every syllable starts with a lower-case letter, so this yields a capital: 'k' becomes 'K'.
  text[0] = static_cast<char>(text[0] - 'a' + 'A');
  static const char kEnds[] = {'.', '!', '?', '\x85'};
  text += kEnds[random.below(4)];
  return text;
}

}  // namespace

std::string make_sample_block(std::uint32_t seed, std::size_t length, int line_breaks) {
  Random random(seed);
  std::vector<std::string> texts;
  std::vector<std::size_t> padding;
  std::size_t used = 0;
  // Holds back the one byte that each line break will add, and 8 more.
  const std::size_t reserve = static_cast<std::size_t>(line_breaks) + 8;
  for (;;) {
    std::string text = make_text(random);
    if (random.below(8) == 0) text.insert(text.size() / 2, 1, '\x85');
    std::size_t zeros = 1 + random.below(4);
    if (used + text.size() + zeros + reserve > length) break;
    used += text.size() + zeros;
    texts.push_back(std::move(text));
    padding.push_back(zeros);
  }

  // Each line break takes the place of a space and one byte more.
  for (int placed = 0; placed < line_breaks;) {
    std::string& text = texts[random.below(static_cast<std::uint32_t>(texts.size()))];
    std::size_t space =
        text.find(' ', random.below(static_cast<std::uint32_t>(text.size())));
    // A draw with no space at or after its offset is not counted but tried again, so the texts
    // must hold at least line_breaks spaces.
    if (space == std::string::npos) continue;
    text.replace(space, 1, "\r\n");
    ++used;
    ++placed;
  }
  // The last text takes all the bytes left over, which makes the block exactly `length` long.
  padding.back() += length - used;

  std::string block;
  block.reserve(length);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    block += texts[i];
    block.append(padding[i], '\0');
  }
  return block;
}

std::string make_sample_data(std::uint32_t seed, std::size_t size) {
  if (size < static_cast<std::size_t>(end2)) size = static_cast<std::size_t>(end2);
  std::string data(size, '\0');
  // The seed changes only the low 32 bits, so the state can't be zero, a value xorshift would
  // never leave.
  std::uint64_t state = 0x9E3779B97F4A7C15ull ^ seed;
  for (std::size_t i = 0; i < size; i += 8) {
    // xorshift64: fast arbitrary bytes for everything outside the blocks.
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    // The second condition stops the last round when size is not a multiple of 8.
    for (std::size_t k = 0; k < 8 && i + k < size; ++k) {
      data[i + k] = static_cast<char>(state >> (8 * k));
    }
  }
  // Seed 1 gives block seeds 3 and 4, seed 2 gives 5 and 6, so neighbouring samples share no
  // block. Each block has the length it replaces, which keeps the file's size.
  data.replace(begain1, key_num1, make_sample_block(seed * 2 + 1, key_num1, 14));
  data.replace(begain2, key_num2, make_sample_block(seed * 2 + 2, key_num2, 195));
  return data;
}

}  // namespace bftext
