// One posting as a posting program makes it (an account record rewritten,
// an item and two ledger entries added, the next number in the system file
// rewritten: four files, five changes), made with plain calls that each
// commit on their own, and as one group that commits together. Prints the
// time of a posting each way and the ratio grouped / plain.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "files/keyed.h"
#include "files/keyed_group.h"

namespace {

// Times the same posting done two ways and compares the best times. Each benchmark function builds
// its own Books, which creates and opens the four files and fills the accounts before the timed
// loop starts. The loop then calls Post, with BeginGroup and CommitGroup around it in the grouped
// case. BestReporter gathers the times under the registered names, and main looks them up there
// once the runs are over.
constexpr int kAccounts = 1000;

// Pads with blanks to the full key length; a longer text would be cut to it.
std::string Key(std::string text) {
  text.resize(qm::kMaxKeyLength, ' ');
  return text;
}

struct Books {
  std::filesystem::path dir;
  qm::FileServices fs;
  enum { kSystem, kAccount, kItems, kLedger };
  // Indexed by the enum above, whose order must stay that of names in the constructor.
  std::array<int, 4> h{};
  // Set by the AddKey that makes the system record; Post rewrites that record through it.
  qm::RecPtr next = 0;
  std::array<qm::RecPtr, kAccounts> accounts{};
  int posting = 0;

  Books() {
    std::string pattern = (std::filesystem::temp_directory_path() / "group-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    dir = pattern;
    const char* names[] = {"SYSTEM.DXY", "ACCOUNT.DXY", "ITEMS.DXY", "LEDGER.DXY"};
    for (int i = 0; i < 4; ++i) {
      const std::string name = (dir / names[i]).string();
      if (qm::CreateFile(name, "", 199, 200000, "") != 0 ||
          qm::OpenFile(fs, name, qm::openmode::kShared, h[i]) != 0) {
        std::abort();
      }
    }
    Check(qm::AddKey(fs, h[kSystem], 1, Key("AR"), next, "000001"));
    for (int a = 0; a < kAccounts; ++a) {
      Check(qm::AddKey(fs, h[kAccount], 1, Key("C" + std::to_string(a)), accounts[a],
                       std::string(199, 'c')));
    }
  }
  ~Books() {
    static_cast<void>(qm::CloseAllFiles(fs));  // the files go with the directory
    std::filesystem::remove_all(dir);
  }
  static void Check(int st) {
    // kFileFull passes like 0, so a full file does not end the run; any other status aborts.
    if (st != 0 && st != qm::status::kFileFull) std::abort();
  }
  // The count goes up first: posting 1 rewrites accounts[1] and adds item C1, and posting 1000
  // wraps round to accounts[0]. The two ledger keys are the same each time, so entries with equal
  // keys pile up in that file.
  void Post() {
    const std::string number = std::to_string(++posting);
    qm::RecPtr ptr = 0;
    Check(qm::WriteRecord(fs, h[kAccount], accounts[posting % kAccounts], std::string(199, 'u')));
    Check(qm::AddKey(fs, h[kItems], 1, Key("C" + number), ptr, std::string(42, 'i')));
    Check(qm::AddKey(fs, h[kLedger], 1, Key("004000"), ptr, std::string(40, 'g')));
    Check(qm::AddKey(fs, h[kLedger], 1, Key("001200"), ptr, std::string(40, 'g')));
    Check(qm::WriteRecord(fs, h[kSystem], next, number));
  }
};

void PostingPlain(benchmark::State& state) {
  Books books;
  for (auto _ : state) books.Post();
}

void PostingGrouped(benchmark::State& state) {
  Books books;
  for (auto _ : state) {
    // Beginning and committing the group are inside the timed loop, so the grouped time bears
    // their cost.
    Books::Check(qm::BeginGroup(books.fs, books.dir.string(), "XY", books.h));
    books.Post();
    Books::Check(qm::CommitGroup(books.fs));
  }
}

struct BestReporter : benchmark::ConsoleReporter {
  std::map<std::string, double> seconds;
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      // Aggregates such as the mean are left out, and a run of no iterations would divide by zero.
      if (run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
      const double perIteration = run.real_accumulated_time / static_cast<double>(run.iterations);
      const auto [at, added] = seconds.emplace(run.run_name.function_name, perIteration);
      if (!added && perIteration < at->second) at->second = perIteration;
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("Posting/plain", PostingPlain)->Unit(benchmark::kMicrosecond);
  benchmark::RegisterBenchmark("Posting/grouped", PostingGrouped)->Unit(benchmark::kMicrosecond);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  BestReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // The lookup gives 0 for a benchmark that a filter kept from running, and no ratio is then
  // printed.
  const double plain = reporter.seconds["Posting/plain"];
  const double grouped = reporter.seconds["Posting/grouped"];
  if (plain > 0 && grouped > 0) {
    std::printf("\none posting over four files, best of the repetitions:\n");
    std::printf("  plain calls %8.1f us   grouped %8.1f us   ratio %.2f\n", plain * 1e6,
                grouped * 1e6, grouped / plain);
  }
  benchmark::Shutdown();
  return 0;
}
