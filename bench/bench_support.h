// What the benchmarks share: a temporary directory that goes with its
// holder, a key padded as the keyed files keep it, the check of a set-up
// status, and the reporter that keeps each benchmark's best time per
// iteration for the ratios a benchmark prints after its runs.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/keyed.h"

namespace qm::bench {

// A fresh directory under the system's temporary directory, named
// <prefix>-XXXXXX, removed with everything in it when its holder goes.
class TempDir {
 public:
  explicit TempDir(std::string_view prefix) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) {
      std::fprintf(stderr, "%.*s: no temporary directory\n", static_cast<int>(prefix.size()),
                   prefix.data());
      std::exit(1);
    }
    dir_ = pattern;
  }
  ~TempDir() {
    std::error_code ignored;  // what cannot be removed stays in the temporary directory
    std::filesystem::remove_all(dir_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return dir_; }
  std::string file(std::string_view name) const { return (dir_ / name).string(); }

 private:
  std::filesystem::path dir_;
};

// A key as the keyed files keep it: padded to kMaxKeyLength.
inline std::string PaddedKey(std::string key) {
  key.resize(kMaxKeyLength, ' ');
  return key;
}

// A status of the set-up: 0, or kFileFull when the set-up fills a file on
// purpose; anything else ends the benchmark with its reason.
inline void CheckSetUp(int st, std::string_view what) {
  if (st == 0 || st == status::kFileFull) return;
  std::fprintf(stderr, "benchmark set-up: %.*s failed with status %d\n",
               static_cast<int>(what.size()), what.data(), st);
  std::exit(1);
}

// The console report, keeping each benchmark's best time per iteration over
// its repetitions: the run least disturbed by the rest of the machine.
struct BestTimes : benchmark::ConsoleReporter {
  std::map<std::string, double> seconds;
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
      const double perIteration = run.real_accumulated_time / static_cast<double>(run.iterations);
      const auto [at, added] = seconds.emplace(run.run_name.function_name, perIteration);
      if (!added && perIteration < at->second) at->second = perIteration;
    }
  }
  // The best seconds per iteration of a benchmark that ran.
  std::optional<double> best(const std::string& name) const {
    const auto it = seconds.find(name);
    if (it == seconds.end()) return std::nullopt;
    return it->second;
  }
};

// Runs the benchmarks registered so far with the report; false when the
// command line held an argument the library does not know.
inline bool RunRegistered(int& argc, char** argv, BestTimes& report) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return false;
  benchmark::RunSpecifiedBenchmarks(&report);
  return true;
}

}  // namespace qm::bench
