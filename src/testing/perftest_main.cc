// The main of the perftests: runs the benchmarks as Google Benchmark's own
// main does, then compares the measured throughputs with their goals:
//   - a benchmark named ".../text_stream" is set against its twin named
//     ".../ifstream": our text-mode layer must be at least as fast as the
//     standard library's untranslated binary stream on the same work;
//   - a benchmark with the counter "goal_MB/s" must reach that many
//     megabytes (10^6 bytes) per second.
// The comparison is printed, never enforced: timings belong to benchmarks,
// and a slow machine must not fail a build.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr char kOurs[] = "/text_stream";
constexpr char kReference[] = "/ifstream";
constexpr double kMinRatio = 1.0;

struct Measured {
  double bytes_per_second = 0;
  double goal_mb_per_second = 0;  // 0 when the benchmark states none
};

// Passes every report on to the display reporter that the command line chose,
// and keeps each benchmark's throughput (the median when runs are repeated).
class RecordingReporter : public benchmark::BenchmarkReporter {
 public:
  // `display` is not owned: the library keeps the default one for the program's life.
  explicit RecordingReporter(benchmark::BenchmarkReporter* display) : display_(display) {}

  bool ReportContext(const Context& context) override {
    return display_->ReportContext(context);
  }

  void ReportRuns(const std::vector<Run>& runs) override {
    display_->ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      bool repeated = run.repetitions > 1;
      if (repeated && run.aggregate_name != "median") continue;
      auto bytes = run.counters.find("bytes_per_second");
      if (bytes == run.counters.end()) continue;
      Measured& measured = results_[run.run_name.str()];
      measured.bytes_per_second = bytes->second.value;
      auto goal = run.counters.find("goal_MB/s");
      if (goal != run.counters.end()) measured.goal_mb_per_second = goal->second.value;
    }
  }

  void Finalize() override { display_->Finalize(); }

  const std::map<std::string, Measured>& results() const { return results_; }

 private:
  benchmark::BenchmarkReporter* display_;
  std::map<std::string, Measured> results_;
};

bool ends_with(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

const char* verdict(bool met) { return met ? "met" : "MISSED"; }

// Prints one line per goal; returns how many were missed.
int print_goals(const std::map<std::string, Measured>& results) {
  int missed = 0;
  std::printf("\nGoals (MB = 10^6 bytes):\n");
  for (const auto& [name, measured] : results) {
    if (ends_with(name, kOurs)) {
      std::string work = name.substr(0, name.size() - (sizeof(kOurs) - 1));
      auto reference = results.find(work + kReference);
      if (reference == results.end() || reference->second.bytes_per_second <= 0) continue;
      double ratio = measured.bytes_per_second / reference->second.bytes_per_second;
      bool met = ratio >= kMinRatio;
      missed += !met;
      std::printf(
          "  %-40s text_stream %8.1f MB/s  ifstream %8.1f MB/s  ratio %.2f (goal >= "
          "%.1f: %s)\n",
          work.c_str(), measured.bytes_per_second / 1e6,
          reference->second.bytes_per_second / 1e6, ratio, kMinRatio, verdict(met));
    }
    if (measured.goal_mb_per_second > 0) {
      double mb_per_second = measured.bytes_per_second / 1e6;
      bool met = mb_per_second >= measured.goal_mb_per_second;
      missed += !met;
      std::printf("  %-40s %8.1f MB/s (goal >= %.0f MB/s: %s)\n", name.c_str(),
                  mb_per_second, measured.goal_mb_per_second, verdict(met));
    }
  }
  return missed;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RecordingReporter reporter(benchmark::CreateDefaultDisplayReporter());
  benchmark::RunSpecifiedBenchmarks(&reporter);
  int missed = print_goals(reporter.results());
  std::printf("%d goal(s) missed\n", missed);
  benchmark::Shutdown();
  return 0;
}
