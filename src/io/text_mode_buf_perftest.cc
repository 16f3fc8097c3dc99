// The text-mode stream layer against the standard library's binary ifstream,
// on the same files: the standard stream translates nothing, so it is the
// floor that our translating layer must match.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "game/block_table.h"
#include "io/text_stream.h"
#include "platform/env.h"
#include "sample/sample_data.h"
#include "testing/temp_dir.h"

namespace bftext {
namespace {

// Sample texts, each on a CR LF line of its own, like a pair file on disk.
std::string make_text_file(std::size_t length) {
  std::string block = make_sample_block(11, length, static_cast<int>(length / 400));
  std::string text;
  text.reserve(length + length / 8);
  for (std::size_t i = 0; i < block.size(); ++i) {
    if (block[i] != '\0') {
      text += block[i];
    } else if (i + 1 == block.size() || block[i + 1] != '\0') {
      text += "\r\n";
    }
  }
  return text;
}

// The files that every benchmark reads, made once.
struct Files {
  TempDir dir;
  std::string text_path;
  std::size_t text_size = 0;
  std::string data_path;

  Files() {
    std::string text = make_text_file(1 << 20);
    text_size = text.size();
    text_path = dir.write_file("texts.txt", text);
    data_path = dir.write_file(kDataFile, make_sample_data(1, kSampleDataSize));
  }
};

const Files& files() {
  static const Files* files = new Files;
  return *files;
}

using Opener = std::unique_ptr<std::istream> (*)(const std::string& path);

std::unique_ptr<std::istream> open_text_stream(const std::string& path) {
  return std::make_unique<TextStream>(*Env::Default(), path,
                                      OpenMode::kReadWriteExisting);
}

std::unique_ptr<std::istream> open_ifstream(const std::string& path) {
  return std::make_unique<std::ifstream>(path, std::ios::binary);
}

void BM_GetLoop(benchmark::State& state, Opener open) {
  const Files& f = files();
  for (auto _ : state) {
    std::unique_ptr<std::istream> stream = open(f.text_path);
    unsigned sum = 0;
    char c;
    while (stream->get(c)) sum += static_cast<unsigned char>(c);
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.text_size));
}
BENCHMARK_CAPTURE(BM_GetLoop, text_stream, open_text_stream);
BENCHMARK_CAPTURE(BM_GetLoop, ifstream, open_ifstream);

void BM_LineReads(benchmark::State& state, Opener open) {
  const Files& f = files();
  std::string line;
  for (auto _ : state) {
    std::unique_ptr<std::istream> stream = open(f.text_path);
    std::size_t total = 0;
    while (std::getline(*stream, line)) total += line.size();
    benchmark::DoNotOptimize(total);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.text_size));
}
BENCHMARK_CAPTURE(BM_LineReads, text_stream, open_text_stream);
BENCHMARK_CAPTURE(BM_LineReads, ifstream, open_ifstream);

// What a transfer does for block 2: open the data file, seek, one read.
void BM_BlockRead(benchmark::State& state, Opener open) {
  const Files& f = files();
  std::vector<char> word(kTransferBufferSize);
  for (auto _ : state) {
    std::unique_ptr<std::istream> stream = open(f.data_path);
    stream->seekg(kBlock2.begin);
    stream->read(word.data(), kBlock2.read_count);
    benchmark::DoNotOptimize(word.data());
  }
  state.SetBytesProcessed(
      static_cast<std::int64_t>(state.iterations() * kBlock2.read_count));
}
BENCHMARK_CAPTURE(BM_BlockRead, text_stream, open_text_stream);
BENCHMARK_CAPTURE(BM_BlockRead, ifstream, open_ifstream);

}  // namespace
}  // namespace bftext
