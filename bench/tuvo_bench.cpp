// The data-file utility's option S on a full-size customer file (14,439
// records, from 14,000) beside cp of the same file, in a temporary
// directory. Each run of option S is the whole program on the headless
// console: the size screen, the copy into ARMST000.NEW (made in one pass,
// read back and compared as it is written, flushed to the disk once), the
// walk of the new file's keys against the old file's record count, the swap
// and the new size in the A/R system record. The file is put back between
// runs, outside the timing. After the runs the ratio of the medians option
// S / cp is printed (target: at most 5).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "files/ar_system.h"
#include "files/company.h"
#include "files/customer.h"
#include "files/keyed.h"
#include "fileutil/tuvo.h"
#include "shared/common_area.h"
#include "shared/convert.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr const char* kRunDate = "12/22/26";
constexpr int kCustomers = 14439;
constexpr int kStoredSize = 14000;
constexpr int kStoredBlocks = 30296;  // the space of 14,000 customers

struct Workspace {
  fs::path dir;
  Workspace() {
    std::string pattern = (fs::temp_directory_path() / "tuvo-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    dir = pattern;
    fs::current_path(dir);
    fs::create_directory("system");
    std::FILE* menu = std::fopen("system/HALL8.OVL", "w");
    if (menu != nullptr) std::fclose(menu);
    fs::create_directory("master");
    MakeMaster();
  }
  ~Workspace() { fs::remove_all(dir); }

  static void Check(int st) {
    if (st != 0 && st != qm::status::kFileFull) {
      std::fprintf(stderr, "tuvo_bench: set-up failed with status %d\n", st);
      std::exit(1);
    }
  }

  static std::string ArRecord(const qm::ArFileCounts& counts, const qm::CommonArea& c) {
    std::string record;
    Check(qm::NewArRecord("", counts, qm::ArOptions{}, c.AmountConstants, record));
    return record;
  }

  static void MakeMaster() {
    const qm::CommonArea c = qm::FreshCommonArea(kRunDate);
    qm::ArFileCounts counts;
    counts.customers = kStoredSize;
    Check(qm::CreateFile("master/COMPANY.DXY", kRunDate, qm::kCompanyRecordLength,
                         qm::kCompanyFileBlocks, "COMPANY"));
    qm::FileServices files;
    Check(qm::InitFileServices(files));
    int handle = 0;
    Check(qm::OpenFile(files, "master/COMPANY.DXY", qm::openmode::kShared, handle));
    std::string header;
    Check(qm::BuildCompanyHeader({.name = "BENCH CO"}, header));
    qm::SetModuleFlag(header, "AR", 'Y');
    qm::RecPtr ptr = 0;
    auto key = [](std::string k) {
      k.resize(qm::kMaxKeyLength, ' ');
      return k;
    };
    Check(qm::AddKey(files, handle, 1, key("CO"), ptr, header));
    Check(qm::AddKey(files, handle, 1, key("AR"), ptr, ArRecord(counts, c)));
    Check(qm::CloseFile(files, handle));

    Check(qm::CreateFile("master/ARMST000.DXY", kRunDate, 255, kStoredBlocks, "CUSTOMERS"));
    Check(qm::OpenFile(files, "master/ARMST000.DXY", qm::openmode::kShared, handle));
    Check(qm::WriteLock(files, handle));
    const std::string blank = qm::NewCustomerTemplate();
    for (int i = 0; i < kCustomers; ++i) {
      std::string record = blank;
      const std::string id = "C" + std::to_string(100000 + i);
      record.replace(0, id.size(), id);
      record.replace(6, 25, qm::FixedWidth("CUSTOMER NUMBER " + std::to_string(i), 25));
      Check(qm::AddKey(files, handle, 1, key(id), ptr, record));
    }
    Check(qm::ReleaseLock(files, handle));
    Check(qm::CloseFile(files, handle));
    for (const char* name : {"ARTRN000.DXY", "GLAD.DXY", "SITAX.DXY", "TGLT.DXY", "ARAUTO.DXY"})
      Check(qm::CreateFile(std::string("master/") + name, kRunDate, 64, 64, name));
  }

  // The data directory as it was before option S ran, on the disk: the
  // flush option S makes is then its own alone, not the copies' too.
  static void PutBack() {
    for (const char* name : {"ARMST000.$XY", "ARMST000.NEW"}) fs::remove(name);
    for (const auto& entry : fs::directory_iterator("master")) {
      fs::copy_file(entry.path(), entry.path().filename(), fs::copy_options::overwrite_existing);
      const int fd = open(entry.path().filename().c_str(), O_RDONLY | O_CLOEXEC);
      if (fd >= 0) {
        fsync(fd);
        close(fd);
      }
    }
  }
};

Workspace& Work() {
  static Workspace w;
  return w;
}

void OptionS(benchmark::State& state) {
  Work();
  // Options S, module R, the customer file's new size, the other five sizes
  // as they are, ACCEPT, keep the old file, then out through both lists.
  const std::string keys = "SR" + std::to_string(kCustomers) + "{ENTER}" +
                           "{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}" + "{ENTER}{ENTER}" + "{ESC}{ESC}";
  for (auto _ : state) {
    state.PauseTiming();
    Workspace::PutBack();
    qm::ProgramSetup setup;
    setup.common = qm::FreshCommonArea(kRunDate);
    setup.common.CompanyId = "XY";
    setup.common.ProgramTitle = "DATA FILE UTILITY";
    setup.systemDir = (Work().dir / "system").string();
    setup.printer = (Work().dir / "PRINTER.TXT").string();
    qm::Program p = qm::MakeProgram(std::move(setup), qm::HeadlessConsole(keys));
    state.ResumeTiming();
    const qm::RunOutcome out = qm::RunProgram(p, qm::RunTuvo);
    if (out.kind != qm::RunOutcome::kHandOver || !fs::exists("ARMST000.$XY")) {
      state.SkipWithError("option S did not finish");
      break;
    }
  }
}

void Cp(benchmark::State& state) {
  Work();
  char cp[] = "cp";
  char from[] = "master/ARMST000.DXY";
  char to[] = "copy.DXY";
  char* argv[] = {cp, from, to, nullptr};
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove("copy.DXY");
    state.ResumeTiming();
    pid_t pid = 0;
    if (posix_spawnp(&pid, "cp", nullptr, nullptr, argv, environ) != 0) std::abort();
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
  }
}

// The median time per iteration of each benchmark over its repetitions
// (its only run's time when it has no repetitions).
struct MedianReporter : benchmark::ConsoleReporter {
  std::map<std::string, double> seconds;
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if ((run.run_type == Run::RT_Aggregate && !median) || run.iterations == 0) continue;
      const double perIteration = run.GetAdjustedRealTime() / 1e3;  // the unit is milliseconds
      if (median || !seconds.contains(run.run_name.function_name))
        seconds[run.run_name.function_name] = perIteration;
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  // Medians of repetitions: the machine is shared.
  constexpr int kRepetitions = 9;
  // Timed and sized by the clock: cp's work is a child's, not this
  // process's CPU time.
  for (auto* b : {benchmark::RegisterBenchmark("OptionS/14439", OptionS),
                  benchmark::RegisterBenchmark("cp/14439", Cp)}) {
    b->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Repetitions(kRepetitions)
        ->ReportAggregatesOnly(true);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto s = reporter.seconds.find("OptionS/14439");
  const auto c = reporter.seconds.find("cp/14439");
  if (s != reporter.seconds.end() && c != reporter.seconds.end()) {
    std::printf("\nfile of %ju bytes; medians of %d repetitions\n",
                static_cast<std::uintmax_t>(fs::file_size(Work().dir / "master/ARMST000.DXY")),
                kRepetitions);
    std::printf("  option S %9.1f ms   cp %7.1f ms   ratio %.1f (target: at most 5)\n",
                s->second * 1e3, c->second * 1e3, s->second / c->second);
  }
  benchmark::Shutdown();
  return 0;
}
