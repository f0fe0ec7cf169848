// The keyed file services beside the same work done with SQLite prepared
// statements directly, on the same schema and with the same durability (WAL,
// synchronous=NORMAL, one commit per change, 1 KiB pages, the log folded
// into the file every 10,000 pages): 100,000 records of 13-byte keys
// and 42-byte records. After the runs the ratio keyed / direct of each
// operation is printed.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "files/keyed.h"

namespace {

// Runs each operation once through the keyed services and once through Direct, which holds a
// SQLite connection and its prepared statements. The find, read and write benchmarks share one
// pair of files, which FilledFiles loads with the same keys and records on first use; the add
// benchmarks make a new file each round. All files lie in the directory that Work keeps until the
// program ends. RatioReporter collects the best times by registered name, and main divides them
// pair by pair.
constexpr int kRecords = 100000;
constexpr int kRecordLength = 42;
// Rounded up to whole blocks of 128 bytes: 100,000 * 42 = 4,200,000 bytes are 32,812.5 blocks, so
// 32,813.
constexpr int kBlocks = (kRecords * kRecordLength + 127) / 128;

// Scatters the keys, so that they are not added in sorted order: 1 gives CUST000007919, and 127
// gives 1,005,713 % 1,000,003, so CUST000005710. No two records share a key, as 1,000,003 is prime
// and larger than kRecords. The product must fit an int, which holds for i up to 271,181.
std::string KeyOf(int i) {
  char text[16];
  std::snprintf(text, sizeof text, "CUST%09d", i * 7919 % 1000003);
  return text;  // 13 bytes
}

std::string RecordOf(int i) {
  std::string record = "RECORD " + std::to_string(i);
  // Brings every record to the same length: RECORD 7 is 8 bytes and gets 34 blanks.
  record.resize(kRecordLength, ' ');
  return record;
}

struct Workspace {
  std::filesystem::path dir;
  Workspace() {
    std::string pattern = (std::filesystem::temp_directory_path() / "keyed-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    dir = pattern;
  }
  ~Workspace() { std::filesystem::remove_all(dir); }
  std::string file(const std::string& name) const { return (dir / name).string(); }
};

// Made on the first call and removed with its files when the program exits normally.
Workspace& Work() {
  static Workspace w;
  return w;
}

// ------------------------------------------------------------ direct SQLite

const char* const kSchema =
    "PRAGMA page_size = 1024; PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;"
    "PRAGMA wal_autocheckpoint = 10000;"
    "CREATE TABLE IF NOT EXISTS records(ptr INTEGER PRIMARY KEY, keyno INTEGER NOT NULL,"
    " key BLOB NOT NULL, data BLOB NOT NULL);"
    "CREATE INDEX IF NOT EXISTS records_by_key ON records(keyno, key);";

// The connection and its statements belong to this object. Each statement is reset after use, so
// that it can be bound and stepped again and holds no transaction open.
struct Direct {
  sqlite3* db = nullptr;
  sqlite3_stmt *insert = nullptr, *exact = nullptr, *next = nullptr, *read = nullptr,
               *write = nullptr;
  explicit Direct(const std::string& name) {
    sqlite3_open_v2(name.c_str(), &db,
                    SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    // The page size has to come before WAL mode and the first table, as SQLite does not change it
    // afterwards in WAL mode. The IF NOT EXISTS clauses let a benchmark open the file that
    // FilledFiles has already filled.
    sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr);
    Prepare(insert, "INSERT INTO records(keyno, key, data) VALUES (1, ?1, ?2)");
    // Finds the first key not below the wanted one, so a hit need not be an exact match; the
    // caller compares.
    Prepare(exact,
            "SELECT key, ptr FROM records WHERE keyno = 1 AND key >= ?1 ORDER BY key, ptr LIMIT 1");
    // Comparing key and ptr together steps through entries with equal keys one by one. The index
    // ends in the row number, which is ptr, so it yields this order without a sort.
    Prepare(next,
            "SELECT key, ptr FROM records WHERE keyno = 1 AND (key, ptr) > (?1, ?2)"
            " ORDER BY key, ptr LIMIT 1");
    Prepare(read, "SELECT data FROM records WHERE ptr = ?1");
    Prepare(write, "UPDATE records SET data = ?2 WHERE ptr = ?1");
  }
  ~Direct() {
    // Statements go before the connection they were prepared on; finalizing a null one does
    // nothing.
    for (sqlite3_stmt* s : {insert, exact, next, read, write}) sqlite3_finalize(s);
    sqlite3_close_v2(db);
  }
  void Prepare(sqlite3_stmt*& s, const char* sql) {
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK) {
      std::fprintf(stderr, "prepare: %s\n", sqlite3_errmsg(db));
      std::abort();
    }
  }
  static void Blob(sqlite3_stmt* s, int i, const std::string& b) {
    // SQLITE_STATIC makes no copy: the string must live, unchanged, until the statement has been
    // stepped and reset. Keys are bound as blobs for adding and for searching alike, since SQLite
    // never treats text and a blob as equal.
    sqlite3_bind_blob(s, i, b.data(), static_cast<int>(b.size()), SQLITE_STATIC);
  }
  // One search: key and pointer of the hit.
  bool Hit(sqlite3_stmt* s, std::string& key, sqlite3_int64& ptr) {
    const bool found = sqlite3_step(s) == SQLITE_ROW;
    if (found) {
      // Copied before the reset, which ends the life of the column's bytes. Without a hit, key and
      // ptr keep their old values.
      key.assign(static_cast<const char*>(sqlite3_column_blob(s, 0)),
                 static_cast<std::size_t>(sqlite3_column_bytes(s, 0)));
      ptr = sqlite3_column_int64(s, 1);
    }
    sqlite3_reset(s);
    return found;
  }
  // Commits on its own unless the caller has begun a transaction, as FilledFiles does.
  void Add(const std::string& key, const std::string& record) {
    Blob(insert, 1, key);
    Blob(insert, 2, record);
    if (sqlite3_step(insert) != SQLITE_DONE) std::abort();
    sqlite3_reset(insert);
  }
};

// ------------------------------------------------------------ files to read

struct Filled {
  std::string keyed, direct;
  std::vector<std::string> keys;
  std::vector<qm::RecPtr> ptrs;
};

// Runs its loading once, in the first benchmark that asks, and before that benchmark's timed loop.
// Both files get the same records in the same order; the handles used here are gone when the
// lambda returns, so each benchmark opens the files for itself.
const Filled& FilledFiles() {
  static const Filled filled = [] {
    Filled f;
    f.keyed = Work().file("READ.DXY");
    f.direct = Work().file("READ.SQL");
    if (qm::CreateFile(f.keyed, "01/01/93", kRecordLength, kBlocks, "BENCH") != 0) std::abort();
    qm::FileServices fs;
    int handle = 0;
    if (qm::OpenFile(fs, f.keyed, qm::openmode::kShared, handle) != 0) std::abort();
    // Held over the whole load, as the transaction is on the direct side.
    if (qm::WriteLock(fs, handle) != 0) std::abort();
    Direct d(f.direct);
    sqlite3_exec(d.db, "BEGIN", nullptr, nullptr, nullptr);
    for (int i = 0; i < kRecords; ++i) {
      qm::RecPtr ptr = 0;
      f.keys.push_back(KeyOf(i));
      const int st = qm::AddKey(fs, handle, 1, f.keys.back(), ptr, RecordOf(i));
      // The file is made with just the blocks its records take, so kFileFull is let through.
      if (st != 0 && st != qm::status::kFileFull) std::abort();
      d.Add(f.keys.back(), RecordOf(i));
      f.ptrs.push_back(ptr);
    }
    if (qm::ReleaseLock(fs, handle) != 0) std::abort();
    // Has to come before d goes, as closing the connection would roll the rows back.
    sqlite3_exec(d.db, "COMMIT", nullptr, nullptr, nullptr);
    // Fixed seeds repeat the same order in every run. Keys and pointers are shuffled apart, so
    // keys[i] and ptrs[i] no longer belong to the same record.
    std::shuffle(f.keys.begin(), f.keys.end(), std::mt19937(1));
    std::shuffle(f.ptrs.begin(), f.ptrs.end(), std::mt19937(2));
    return f;
  }();
  return filled;
}

struct OpenKeyed {
  qm::FileServices fs;
  int handle = 0;
  explicit OpenKeyed(const std::string& name) {
    if (qm::OpenFile(fs, name, qm::openmode::kShared, handle) != 0) std::abort();
  }
};

// ------------------------------------------------------------ benchmarks

// A new file name for each round of the add benchmarks, over every
// repetition, so that each round starts on an empty file.
std::string NextAddFile(const char* extension) {
  static int round = 0;
  return Work().file("ADD" + std::to_string(round++) + extension);
}

// Built before the timed loop, so that making records is not measured; KeyOf is still called
// inside it, on both sides alike.
std::vector<std::string> Records() {
  std::vector<std::string> records;
  records.reserve(kRecords);
  for (int i = 0; i < kRecords; ++i) records.push_back(RecordOf(i));
  return records;
}

// Each round adds into a new file and closes it (the close, which folds the
// log into the file, is timed too); the file is removed untimed.
void AddKeyKeyed(benchmark::State& state) {
  const std::vector<std::string> records = Records();
  for (auto _ : state) {
    state.PauseTiming();
    const std::string name = NextAddFile(".DXY");
    if (qm::CreateFile(name, "01/01/93", kRecordLength, kBlocks, "BENCH") != 0) std::abort();
    state.ResumeTiming();
    {
      // f lives only in this block, so its closing falls before the pause below.
      OpenKeyed f(name);
      for (int i = 0; i < kRecords; ++i) {
        qm::RecPtr ptr = 0;
        const int st =
            qm::AddKey(f.fs, f.handle, 1, KeyOf(i), ptr, records[static_cast<std::size_t>(i)]);
        if (st != 0 && st != qm::status::kFileFull) std::abort();
      }
    }
    state.PauseTiming();
    std::filesystem::remove(name);
    state.ResumeTiming();
  }
}

void AddKeyDirect(benchmark::State& state) {
  const std::vector<std::string> records = Records();
  for (auto _ : state) {
    state.PauseTiming();
    const std::string name = NextAddFile(".SQL");
    // Held in an optional so that reset can close it while the clock still runs.
    std::optional<Direct> d(std::in_place, name);  // the schema is made untimed
    state.ResumeTiming();
    for (int i = 0; i < kRecords; ++i) d->Add(KeyOf(i), records[static_cast<std::size_t>(i)]);
    d.reset();
    state.PauseTiming();
    // One name is enough: closing the last connection folds in the log and deletes SQLite's side
    // files.
    std::filesystem::remove(name);
    state.ResumeTiming();
  }
}

void FindExactKeyed(benchmark::State& state) {
  const Filled& filled = FilledFiles();
  OpenKeyed f(filled.keyed);
  std::size_t i = 0;
  for (auto _ : state) {
    // A fresh copy each round, as FindKey takes the key by reference and the shared list must stay
    // as it is. The index wraps round after the last key.
    std::string key = filled.keys[i++ % filled.keys.size()];
    qm::RecPtr ptr = 0;
    if (qm::FindKey(f.fs, f.handle, qm::findmode::kExact, 1, key, ptr) != 0) std::abort();
    benchmark::DoNotOptimize(ptr);
  }
}

void FindExactDirect(benchmark::State& state) {
  const Filled& filled = FilledFiles();
  Direct d(filled.direct);
  std::size_t i = 0;
  for (auto _ : state) {
    const std::string& wanted = filled.keys[i++ % filled.keys.size()];
    Direct::Blob(d.exact, 1, wanted);
    std::string key;
    sqlite3_int64 ptr = 0;
    if (!d.Hit(d.exact, key, ptr) || key != wanted) std::abort();
    benchmark::DoNotOptimize(ptr);
  }
}

void FindNextKeyed(benchmark::State& state) {
  OpenKeyed f(FilledFiles().keyed);
  std::string key;
  qm::RecPtr ptr = 0;
  // Sets key and ptr to the first entry, untimed; each kNext then goes on from the values the call
  // before left in them.
  if (qm::FindKey(f.fs, f.handle, qm::findmode::kFirst, 1, key, ptr) != 0) std::abort();
  for (auto _ : state) {
    // A kNext that fails, as it does past the last entry, starts over with kFirst in the same
    // round; only when both fail does the benchmark abort.
    if (qm::FindKey(f.fs, f.handle, qm::findmode::kNext, 1, key, ptr) != 0 &&
        qm::FindKey(f.fs, f.handle, qm::findmode::kFirst, 1, key, ptr) != 0) {
      std::abort();
    }
    benchmark::DoNotOptimize(ptr);
  }
}

void FindNextDirect(benchmark::State& state) {
  Direct d(FilledFiles().direct);
  std::string key;
  sqlite3_int64 ptr = 0;
  for (auto _ : state) {
    // Hit writes into key while the statement still has its bytes bound, so the search runs on a
    // copy.
    const std::string from = key;
    Direct::Blob(d.next, 1, from);
    sqlite3_bind_int64(d.next, 2, ptr);
    // Past the last entry this round yields nothing and the next one starts from the front: one
    // empty round after every 100,000 hits.
    if (!d.Hit(d.next, key, ptr)) {
      key.clear();
      ptr = 0;
    }
    benchmark::DoNotOptimize(ptr);
  }
}

void ReadRecordKeyed(benchmark::State& state) {
  const Filled& filled = FilledFiles();
  OpenKeyed f(filled.keyed);
  std::size_t i = 0;
  // Kept outside the loop, so its buffer can be used again from round to round.
  std::string record;
  for (auto _ : state) {
    if (qm::ReadRecord(f.fs, f.handle, filled.ptrs[i++ % filled.ptrs.size()], record) != 0) {
      std::abort();
    }
    benchmark::DoNotOptimize(record.data());
  }
}

void ReadRecordDirect(benchmark::State& state) {
  const Filled& filled = FilledFiles();
  Direct d(filled.direct);
  std::size_t i = 0;
  std::string record;
  for (auto _ : state) {
    // The pointers were handed out by the keyed file, so this relies on both files numbering their
    // records alike; a pointer without a row aborts.
    sqlite3_bind_int64(d.read, 1, filled.ptrs[i++ % filled.ptrs.size()]);
    if (sqlite3_step(d.read) != SQLITE_ROW) std::abort();
    record.assign(static_cast<const char*>(sqlite3_column_blob(d.read, 0)),
                  static_cast<std::size_t>(sqlite3_column_bytes(d.read, 0)));
    sqlite3_reset(d.read);
    benchmark::DoNotOptimize(record.data());
  }
}

void WriteRecordKeyed(benchmark::State& state) {
  const Filled& filled = FilledFiles();
  OpenKeyed f(filled.keyed);
  std::size_t i = 0;
  // The same length as the records it replaces, and the keys stay untouched, so the shared files
  // still serve the find and read benchmarks.
  const std::string record = RecordOf(-1);
  for (auto _ : state) {
    if (qm::WriteRecord(f.fs, f.handle, filled.ptrs[i++ % filled.ptrs.size()], record) != 0) {
      std::abort();
    }
  }
}

void WriteRecordDirect(benchmark::State& state) {
  const Filled& filled = FilledFiles();
  Direct d(filled.direct);
  std::size_t i = 0;
  const std::string record = RecordOf(-1);
  for (auto _ : state) {
    sqlite3_bind_int64(d.write, 1, filled.ptrs[i++ % filled.ptrs.size()]);
    Direct::Blob(d.write, 2, record);
    if (sqlite3_step(d.write) != SQLITE_DONE) std::abort();
    sqlite3_reset(d.write);
  }
}

// Keeps each benchmark's best time per iteration over its repetitions (the
// run least disturbed by the rest of the machine), for the ratios printed at
// the end.
struct RatioReporter : benchmark::ConsoleReporter {
  std::map<std::string, double> seconds;
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      // With repetitions the library also reports aggregates such as the mean; only true runs
      // count here.
      if (run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
      const double perIteration = run.real_accumulated_time / static_cast<double>(run.iterations);
      const auto [at, added] = seconds.emplace(run.run_name.function_name, perIteration);
      // emplace leaves an existing entry alone, so a later repetition replaces it only when
      // faster.
      if (!added && perIteration < at->second) at->second = perIteration;
    }
  }
};

// Both forms are 12 characters wide, the one in seconds ending in a blank, so the columns line up:
// 0.25 shows as 0.250 s, 0.0000042 as 4.200 us.
std::string Shown(double seconds) {
  char text[32];
  if (seconds >= 0.1) {
    std::snprintf(text, sizeof text, "%9.3f s ", seconds);
  } else {
    std::snprintf(text, sizeof text, "%9.3f us", seconds * 1e6);
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  // The keyed benchmark comes first in each pair and the direct one second; the ratio below
  // depends on that order.
  const std::vector<std::pair<std::string, void (*)(benchmark::State&)>> pairs[] = {
      {{"FindKeyExact/keyed", FindExactKeyed}, {"FindKeyExact/direct", FindExactDirect}},
      {{"FindKeyNext/keyed", FindNextKeyed}, {"FindKeyNext/direct", FindNextDirect}},
      {{"ReadRecord/keyed", ReadRecordKeyed}, {"ReadRecord/direct", ReadRecordDirect}},
      {{"WriteRecord/keyed", WriteRecordKeyed}, {"WriteRecord/direct", WriteRecordDirect}},
      {{"AddKey100000/keyed", AddKeyKeyed}, {"AddKey100000/direct", AddKeyDirect}},
  };
  for (const auto& pair : pairs) {
    for (const auto& [name, function] : pair) {
      auto* b = benchmark::RegisterBenchmark(name.c_str(), function);
      // One iteration is already 100,000 adds, so the library is kept from choosing a count of its
      // own.
      if (name.rfind("AddKey", 0) == 0) b->Iterations(1)->Unit(benchmark::kMillisecond);
      // A fixed count, so that each run holds the same share of log folds.
      if (name.rfind("WriteRecord", 0) == 0) b->Iterations(kRecords);
    }
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nbest of the repetitions; keyed / direct (target: at most 1.5)\n");
  for (const auto& pair : pairs) {
    const std::string op = pair[0].first.substr(0, pair[0].first.find('/'));
    // Looked up by the bare registered name, as function_name leaves out suffixes such as the
    // iteration count.
    const auto keyed = reporter.seconds.find(pair[0].first);
    const auto direct = reporter.seconds.find(pair[1].first);
    // A filter on the command line may have left out one half of a pair; there is then no ratio to
    // show.
    if (keyed == reporter.seconds.end() || direct == reporter.seconds.end()) continue;
    std::printf("  %-14s %s %s   ratio %.2f\n", op.c_str(), Shown(keyed->second).c_str(),
                Shown(direct->second).c_str(), keyed->second / direct->second);
  }
  benchmark::Shutdown();
  return 0;
}
