// Formatting and unformatting a block image of block 2's length (74,060
// bytes): on strings in memory, through text-mode streams over files held in
// memory, and as whole stages on real files. Throughput is in bytes of image.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "game/block_table.h"
#include "platform/env.h"
#include "sample/sample_data.h"
#include "testing/mem_env.h"
#include "testing/temp_dir.h"
#include "testing/text_mode_model.h"
#include "text/format.h"
#include "text/unformat.h"

namespace bftext {
namespace {

// Shows each text too long on `*console` and waits for a key, as the verb does.
OverflowShown shown_on(Env& env, std::string* console) {
  return [&env, console](const Pair& pair) {
    *console += overflow_warning(pair);
    env.wait_for_key(kKeyPrompt);
  };
}

constexpr double kGoalMegabytesPerSecond = 500;

// A block image of sample texts, its pair file and its count file, as the
// characters that a text-mode read delivers (a line break is one LF).
struct Image {
  std::string chars;
  std::string pairs;
  std::string counts;
  std::string bytes;  // the image on disk: each LF as CR LF

  Image() {
    bytes = make_sample_block(3, static_cast<std::size_t>(key_num2), 195);
    chars = as_read(bytes);
    std::istringstream in(chars);
    std::ostringstream pair_out, count_out;
    format_stream(in, pair_out, count_out);
    pairs = pair_out.str();
    counts = count_out.str();
  }
};

const Image& image() {
  static const Image* image = new Image;
  return *image;
}

void report(benchmark::State& state) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * key_num2));
  state.counters["goal_MB/s"] = kGoalMegabytesPerSecond;
}

void BM_FormatInMemory(benchmark::State& state) {
  const Image& im = image();
  for (auto _ : state) {
    std::istringstream org_text(im.chars);
    std::ostringstream formated_text, num_text;
    format_stream(org_text, formated_text, num_text);
    benchmark::DoNotOptimize(formated_text.tellp());
  }
  report(state);
}
BENCHMARK(BM_FormatInMemory);

void BM_UnformatInMemory(benchmark::State& state) {
  const Image& im = image();
  for (auto _ : state) {
    std::istringstream formated_text(im.pairs), num_text(im.counts);
    std::ostringstream unformated_text;
    unformat_stream(formated_text, num_text, unformated_text, [](const Pair&) {});
    benchmark::DoNotOptimize(unformated_text.tellp());
  }
  report(state);
}
BENCHMARK(BM_UnformatInMemory);

// The whole stages through text-mode streams, over files held in memory.
void BM_FormatStageMemFiles(benchmark::State& state) {
  MemEnv env;
  env.files[kBlock2.extracted_image] = image().bytes;
  for (auto _ : state) {
    Status status = format_block(env, kBlock2, true);
    if (!status.ok()) state.SkipWithError(status.message().c_str());
  }
  report(state);
}
BENCHMARK(BM_FormatStageMemFiles);

void BM_UnformatStageMemFiles(benchmark::State& state) {
  MemEnv env;
  env.files[kBlock2.pair_file] = as_written(image().pairs);
  env.files[kBlock2.count_file] = as_written(image().counts);
  std::string console;
  for (auto _ : state) {
    UnformatOutcome outcome;
    Status status =
        unformat_block(env, kBlock2, false, shown_on(env, &console), &outcome);
    if (!status.ok()) state.SkipWithError(status.message().c_str());
  }
  report(state);
}
BENCHMARK(BM_UnformatStageMemFiles);

// The whole stages on real files in a scratch directory, which is the working
// directory while they run. Each output is synced to disk as it is committed.
class InScratchDir {
 public:
  InScratchDir() : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir_.path());
  }
  ~InScratchDir() { std::filesystem::current_path(previous_); }

  const TempDir& dir() const { return dir_; }

 private:
  std::filesystem::path previous_;
  TempDir dir_;
};

void BM_FormatStageDisk(benchmark::State& state) {
  InScratchDir scratch;
  scratch.dir().write_file(kBlock2.extracted_image, image().bytes);
  for (auto _ : state) {
    Status status = format_block(*Env::Default(), kBlock2, true);
    if (!status.ok()) state.SkipWithError(status.message().c_str());
  }
  report(state);
}
BENCHMARK(BM_FormatStageDisk)->UseRealTime();

void BM_UnformatStageDisk(benchmark::State& state) {
  InScratchDir scratch;
  scratch.dir().write_file(kBlock2.pair_file, as_written(image().pairs));
  scratch.dir().write_file(kBlock2.count_file, as_written(image().counts));
  std::string console;
  for (auto _ : state) {
    UnformatOutcome outcome;
    Status status = unformat_block(*Env::Default(), kBlock2, false,
                                   shown_on(*Env::Default(), &console), &outcome);
    if (!status.ok()) state.SkipWithError(status.message().c_str());
  }
  report(state);
}
BENCHMARK(BM_UnformatStageDisk)->UseRealTime();

}  // namespace
}  // namespace bftext
