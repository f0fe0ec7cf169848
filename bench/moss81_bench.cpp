// A final service-charge run without review over a company of the largest
// size the installation allows (14,440 customers, about 50,000 items), by the
// ending balance method with G/L transfer entries, beside one pass with
// SQLite directly over the same rows that computes the same charges, and the
// same pass writing what the run writes (each customer updated, its item and
// two G/L entries added, one transaction per file). Prints the times, checks
// that the run charged what the pass computed, and the ratios run / pass of
// the medians of the repetitions.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "console/dates.h"
#include "files/ar_item.h"
#include "files/ar_system.h"
#include "files/company.h"
#include "files/customer.h"
#include "files/keyed.h"
#include "files/record.h"
#include "servicecharges/moss81.h"
#include "servicecharges/run_parameters.h"

namespace {

namespace fs = std::filesystem;

constexpr int kCustomers = 14440;
constexpr const char* kRunDate = "12/22/26";
constexpr const char* kCompanyId = "XY";

// A failed check ends the process at once, so the code after it can rely on the step having worked
// and no time is printed for a broken run.
void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "moss81_bench: %s\n", what);
    std::abort();
  }
}

int Day(const char* date) {
  int day = 0;
  Check(qm::DateToDays(date, day) == 0, "date");
  return day;
}

// Pads with blanks to the full key length. Both the files made through AddKey and the rows
// Postings inserts with plain SQL go through here, so their keys have the same form.
std::string Key(std::string key) {
  key.resize(qm::kMaxKeyLength, ' ');
  return key;
}

// A keyed file filled in one transaction (the changes made under a write
// lock are committed when it is released).
void MakeFile(const std::string& name, int recordLength, int records,
              const std::vector<std::pair<std::string, std::string>>& contents) {
  // Rounds the space up to whole blocks of 128 bytes: the 28,980 entries of 40 bytes planned for
  // TGLT.DXY are 1,159,200 bytes, or 9,056.25 blocks, so 9,057 are asked for.
  const int blocks = (records * recordLength + 127) / 128;
  Check(qm::CreateFile(name, kRunDate, recordLength, blocks, name) == 0, "create");
  qm::FileServices files;
  Check(qm::InitFileServices(files) == 0, "file services");
  int h = 0;
  Check(qm::OpenFile(files, name, qm::openmode::kShared, h) == 0, "open");
  Check(qm::WriteLock(files, h) == 0, "lock");
  for (const auto& [key, record] : contents) {
    qm::RecPtr ptr = 0;
    const int st = qm::AddKey(files, h, 1, Key(key), ptr, record);
    // A full-file status does not stop the fill; another non-zero status does.
    Check(st == 0 || st == qm::status::kFileFull, "add");
  }
  Check(qm::ReleaseLock(files, h) == 0, "commit");
  Check(qm::CloseFile(files, h) == 0, "close");
}

// Customers C00001 ..., three of four regular; items: one to six per
// customer (an invoice, payments, a credit), 3.5 on average.
void MakeCompany(const fs::path& dir) {
  fs::create_directories(dir / "system");
  // An empty file is enough here: HALL8.OVL is the program FinalRun expects the run to hand over
  // to.
  std::FILE* menu = std::fopen((dir / "system" / "HALL8.OVL").c_str(), "w");
  Check(menu != nullptr, "menu stand-in");
  std::fclose(menu);
  // The file names below are relative, so the directory has to change before the first MakeFile.
  // The caller puts the old one back.
  fs::current_path(dir);

  qm::ArOptions o;
  o.customerType = 3;
  o.averageOrEnding = "E";
  // In hundredths of a percent, indexed by the customer's service charge code. Pass repeats these
  // as 0, 18, 12 and 24, and the minimum of 50 cents as 0.50; change both places together or the
  // totals stop agreeing.
  o.chargePercent = {0, 1800, 1200, 2400};
  o.minimumCharge = 50;
  std::string ar;
  Check(qm::NewArRecord("", qm::ArFileCounts{}, o, qm::AmountForm{}, ar) == 0, "A/R record");
  qm::CompanyHeaderFields h;
  h.name = "BENCH COMPANY";
  std::string header;
  Check(qm::BuildCompanyHeader(h, header) == 0, "header");
  qm::SetModuleFlag(header, "AR", 'Y');
  MakeFile(qm::CompanyFileName(kCompanyId), qm::kCompanyRecordLength, 20,
           {{"CO", header}, {"AR", ar}});

  std::vector<std::pair<std::string, std::string>> customers;
  std::vector<std::pair<std::string, std::string>> items;
  const std::string blank = qm::NewCustomerTemplate();
  const int invoiceDay = Day("10/15/26");
  for (int n = 1; n <= kCustomers; ++n) {
    const std::string id = "C" + qm::Digits(n, 5);
    std::string record = blank;
    qm::RecordPuts put{record};
    put.Text(qm::custfield::kId, id);
    put.Text(qm::custfield::kName, "CUSTOMER " + id);
    put.Text(qm::custfield::kAccountType, n % 4 == 0 ? "B" : "R");
    // Codes run from 1 to 3, so no customer gets code 0, whose rate is zero.
    put.Int(qm::custfield::kServiceChargeCode, 1 + n % 3);
    // The remainder applies to 37 * n, giving invoices from 10,000 to 99,999 cents. Customer 3000
    // gets 10,000 + 111,000 % 90,000 = 31,000, or 310.00.
    const double invoice = 10000.0 + 37 * n % 90000;
    put.Amount(qm::custfield::kCurrentBalance, invoice);
    Check(put.status == 0, "customer");
    customers.emplace_back(id, record);
    const int count = 1 + n % 6;
    for (int k = 0; k < count; ++k) {
      qm::Item item;
      item.customerId = id;
      // Two items in a row share a document number and differ in type letter, which keeps the keys
      // distinct. Customer 7 has 000070 S and 000070 P. The largest number, 144402, still fits six
      // digits.
      item.document = qm::Digits(n * 10 + k / 2, 6);
      item.typeLetter = k == 0 ? 'S' : (k % 2 == 0 ? 'C' : 'P');
      // At most 25 days after the invoice, so the last date is 11/09/26 and all items fall before
      // the ending date.
      item.date = item.dueDate = item.otherDate = invoiceDay + 5 * k;
      // Each payment or credit takes off a tenth of the invoice. With at most five of them, about
      // half or more stays due, so each customer has something to charge.
      item.amount = k == 0 ? invoice : -std::floor(invoice / 10);
      std::string bytes;
      Check(qm::BuildItem(item, bytes) == 0, "item");
      items.emplace_back(qm::ItemKey(id, item.document, item.typeLetter), bytes);
    }
  }
  // Items were made in document order with S ahead of P; sorting makes the fill follow key order
  // instead.
  std::sort(items.begin(), items.end());
  MakeFile(qm::CustomerFileName("", "000", kCompanyId), qm::kCustomerFileRecordLength,
           kCustomers + 100, customers);
  // Leaves room for one service charge item per customer on top of the existing ones.
  MakeFile(qm::ItemFileName("", "000", kCompanyId), qm::kItemFileRecordLength,
           static_cast<int>(items.size()) + kCustomers + 100, items);
  // Starts empty, with room for the two entries each charge adds.
  MakeFile("TGLT.DXY", 40, 2 * kCustomers + 100, {});
  std::printf("company: %d customers, %zu items\n", kCustomers, items.size());
}

// Owns the temporary tree: a master company that stays as made, and a work copy that the runs
// change.
struct Place {
  fs::path root;
  fs::path company;
  fs::path work;
  Place() {
    std::string pattern = (fs::temp_directory_path() / "moss81-bench-XXXXXX").string();
    // mkdtemp writes the real name over the X's in the string's own buffer, so pattern can be used
    // as the path afterwards.
    Check(mkdtemp(pattern.data()) != nullptr, "temporary directory");
    root = pattern;
    company = root / "company";
    work = root / "work";
    const fs::path back = fs::current_path();
    MakeCompany(company);
    fs::current_path(back);
  }
  ~Place() { fs::remove_all(root); }
  // The company as it was made, on the disk: the flushes a run makes are
  // then its own alone, not the copy's too.
  void FreshCopy() const {
    // Steps out of the work directory before it is deleted; the last run left the process inside
    // it.
    fs::current_path(root);
    fs::remove_all(work);
    fs::copy(company, work, fs::copy_options::recursive);
    for (const auto& entry : fs::recursive_directory_iterator(work)) {
      if (!entry.is_regular_file()) continue;
      const int fd = open(entry.path().c_str(), O_RDONLY | O_CLOEXEC);
      if (fd >= 0) {
        fsync(fd);
        close(fd);
      }
    }
    // The run and the pass both open their files by relative name, so this decides which copy they
    // see.
    fs::current_path(work);
  }
};

// Built on the first call and shared by the benchmarks. main makes that call before they start, so
// making the company is not timed.
const Place& Company() {
  static const Place place;
  return place;
}

// Filled in by the benchmarks and by Collect, read by main at the end. Zero means that the
// benchmark did not run, for instance because a filter left it out.
double runSeconds = 0;
double passSeconds = 0;
double postingPassSeconds = 0;
double runTotal = 0;   // cents charged by the final run
double passTotal = 0;  // cents computed by the pass

double SumOfLastCharges();

// Only RunProgram is timed. Each iteration needs its own copy, since a final run changes the files
// it reads.
void FinalRun(benchmark::State& state) {
  const Place& place = Company();
  for (auto _ : state) {
    state.PauseTiming();
    place.FreshCopy();
    qm::ProgramSetup setup;
    setup.common = qm::FreshCommonArea(kRunDate);
    setup.common.CompanyId = kCompanyId;
    setup.common.ModuleCode = "AR";
    setup.common.ModuleTitle = "Accounts Receivable";
    setup.common.ProgramTitle = "SERVICE CHARGES";
    setup.systemDir = (place.work / "system").string();
    setup.printer = (place.work / "PRINTER.TXT").string();
    qm::moss::RunParameters r;
    r.finalRun = true;
    r.review = false;
    r.endingDate = Day(kRunDate);
    // The 30 days of the period are the 30 in Pass's formula.
    r.startingDate = r.endingDate - 30;
    r.debitAccount = 1200;
    r.creditAccount = 4010;
    // The parameters reach the program through the common area, so they must be written before
    // setup is moved into the program.
    qm::moss::WriteRunParameters(r, setup.common);
    // With no keys to give, the console is at the end of its input from the first read; this run
    // has to finish without an answer from the keyboard.
    qm::Program p = qm::MakeProgram(std::move(setup), qm::HeadlessConsole(""));
    state.ResumeTiming();
    const qm::RunOutcome outcome = qm::RunProgram(p, qm::RunMoss81);
    state.PauseTiming();
    Check(outcome.kind == qm::RunOutcome::kHandOver && outcome.next == "HALL8.OVL", "run");
    // Read back from the customer file while the clock is stopped, before the next copy replaces
    // it.
    runTotal = SumOfLastCharges();
    state.ResumeTiming();
  }
}

// ---------------------------------------------------------------- the pass

struct Db {
  // One keyed file opened directly as a database, with a cursor over its first key in key order.
  // Pass's merge depends on that order.
  sqlite3* db = nullptr;
  sqlite3_stmt* all = nullptr;
  explicit Db(const std::string& name, bool write = false) {
    // Neither mode creates a file, so a wrong name or directory fails here instead of giving an
    // empty database.
    Check(sqlite3_open_v2(name.c_str(), &db, write ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY,
                          nullptr) == SQLITE_OK,
          "db");
    Check(sqlite3_prepare_v2(db,
                             "SELECT key, data, ptr FROM records WHERE keyno = 1 ORDER BY key, ptr",
                             -1, &all, nullptr) == SQLITE_OK,
          "prepare");
  }
  ~Db() {
    // Statements go first: sqlite3_close refuses to close a connection that still has one.
    sqlite3_finalize(all);
    sqlite3_close(db);
  }
  // The caller owns the statement and must finalize it before this Db is destroyed.
  sqlite3_stmt* Prepare(const char* sql) const {
    sqlite3_stmt* st = nullptr;
    Check(sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK, "prepare");
    return st;
  }
  void Exec(const char* sql) const {
    Check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK, sql);
  }
  bool Step() { return sqlite3_step(all) == SQLITE_ROW; }
  // The view points into SQLite's memory and holds only until the next Step; copy what has to last
  // longer.
  std::string_view Column(int i) const {
    return {static_cast<const char*>(sqlite3_column_blob(all, i)),
            static_cast<std::size_t>(sqlite3_column_bytes(all, i))};
  }
};

// Reads a signed 40-bit integer, low byte first. The bytes 10 27 00 00 00 (hex) give 10,000, which
// is 100.00 in cents.
long long Packed(std::string_view five) {
  long long v = 0;
  for (int i = 4; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(five[i]);
  // Bit 39 is the sign: five FF bytes read as 2^40 - 1 and become -1.
  if (v & (1LL << 39)) v -= 1LL << 40;
  return v;
}

// A signed 16-bit integer, low byte first; the cast to int16_t carries the sign.
int Int2(std::string_view two) {
  return static_cast<std::int16_t>(static_cast<unsigned char>(two[0]) |
                                   static_cast<unsigned char>(two[1]) << 8);
}

// Writes what the run writes for a charged customer, with plain statements.
struct Postings {
  // Member order matters: the statements below are prepared while the members are initialized, so
  // the databases they use must come before them.
  Db& customers;
  Db& items;
  Db ledger{"TGLT.DXY", true};
  sqlite3_stmt* update = customers.Prepare("UPDATE records SET data = ?2 WHERE ptr = ?1");
  sqlite3_stmt* addItem = items.Prepare("INSERT INTO records(keyno, key, data) VALUES (1, ?1, ?2)");
  sqlite3_stmt* addEntry =
      ledger.Prepare("INSERT INTO records(keyno, key, data) VALUES (1, ?1, ?2)");

  Postings(Db& c, Db& i) : customers(c), items(i) {
    // Takes the write lock on the three files up front, so the rows of a whole pass share one
    // transaction per file.
    for (const Db* d : {&customers, &items, &ledger}) d->Exec("BEGIN IMMEDIATE");
  }
  // Commits through the two borrowed databases, so this object must be destroyed before them. Pass
  // declares it after them for that reason.
  ~Postings() {
    for (sqlite3_stmt* st : {update, addItem, addEntry}) sqlite3_finalize(st);
    for (const Db* d : {&customers, &items, &ledger}) d->Exec("COMMIT");
  }
  static void Run(sqlite3_stmt* st, std::string_view a, std::string_view b) {
    // SQLITE_STATIC binds without copying, so both buffers must live until the step is done.
    // Temporaries in the call do, as they last to the end of the full expression.
    sqlite3_bind_blob(st, 1, a.data(), static_cast<int>(a.size()), SQLITE_STATIC);
    sqlite3_bind_blob(st, 2, b.data(), static_cast<int>(b.size()), SQLITE_STATIC);
    Check(sqlite3_step(st) == SQLITE_DONE, "write");
    // Makes the statement ready for the next row; both parameters are bound again before it is
    // stepped.
    sqlite3_reset(st);
  }
  // The record comes by value because it is changed here before being written back under its ptr.
  void Post(std::string_view id, std::int64_t ptr, std::string record, double cents, int ending) {
    qm::RecordPuts put{record};
    put.Amount(qm::custfield::kCurrentBalance,
               qm::GetAmount(record, qm::custfield::kCurrentBalance) + cents);
    put.Int(qm::custfield::kLastServiceChargeDate, ending);
    put.Amount(qm::custfield::kLastServiceCharge, cents);
    sqlite3_bind_int64(update, 1, ptr);
    sqlite3_bind_blob(update, 2, record.data(), static_cast<int>(record.size()), SQLITE_STATIC);
    Check(sqlite3_step(update) == SQLITE_DONE, "update");
    sqlite3_reset(update);
    std::string item;
    Check(qm::BuildItem(qm::ServiceChargeItem(id, "000001", ending, cents), item) == 0, "item");
    // One document number serves for all customers, as the key also holds the customer ID. The
    // made items start at 000010, so it meets none of them.
    Run(addItem, Key(qm::ItemKey(id, "000001", 'V')), item);
    // Blank entries are enough: only the cost of writing 40 bytes is wanted. The keys are the
    // credit and debit accounts given to the run.
    const std::string entry(40, ' ');
    Run(addEntry, Key("004010"), entry);
    Run(addEntry, Key("001200"), entry);
  }
};

// The ending-balance charges: per customer in key order, the items due
// before the ending date merged in from the item file, the rate of the
// customer's code, 30 days; with postings, each charge written.
double Pass(bool post) {
  const double rates[] = {0, 18, 12, 24};
  const int ending = Day(kRunDate);
  Db customers(qm::CustomerFileName("", "000", kCompanyId), post);
  Db items(qm::ItemFileName("", "000", kCompanyId), post);
  std::optional<Postings> postings;
  if (post) postings.emplace(customers, items);
  double total = 0;
  // True while the item cursor stands on a row not yet used.
  bool item = items.Step();
  while (customers.Step()) {
    const std::string_view id = customers.Column(0).substr(0, 6);
    const std::string_view record = customers.Column(1);
    double due = 0;
    // Both cursors move forward only. Items with a smaller ID are passed over, those of this
    // customer are added up, and the first with a larger ID stays current for a later customer.
    for (; item && items.Column(0).substr(0, 6) <= id; item = items.Step()) {
      const std::string_view data = items.Column(1);
      if (items.Column(0).substr(0, 6) == id && Int2(data.substr(16, 2)) < ending)
        due += static_cast<double>(Packed(data.substr(22, 5))) / 100;
    }
    const int code = record[119] - '0';
    // The range tests come before the table lookup, so a code outside 0 to 3 does not index past
    // the rates.
    if (due <= 0 || code < 0 || code > 3 || rates[code] <= 0) continue;
    // Rounds to the cent, halves up. At 18 percent on 100.00 due, 18 / 100 / 365 * 30 * 100 is
    // 1.47945; times 100 plus the half is 148.44, and the floor gives 1.48.
    double charge = std::floor(rates[code] / 100 / 365 * 30 * due * 100 + 0.50000008) / 100;
    if (charge < 0.50) charge = 0.50;
    // Back to whole cents, since 1.48 has no exact binary form. Sums of whole numbers stay exact,
    // which lets main compare the totals with ==.
    total += std::round(charge * 100);
    if (postings)
      postings->Post(id, sqlite3_column_int64(customers.all, 2), std::string(record),
                     std::round(charge * 100), ending);
  }
  return total;
}

void RawPass(benchmark::State& state) {
  // One copy serves all iterations, because this pass only reads.
  Company().FreshCopy();
  for (auto _ : state) passTotal = Pass(false);
}

void RawPassWithPostings(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    // The postings change the files, so each iteration starts from a new copy, made with the clock
    // stopped.
    Company().FreshCopy();
    state.ResumeTiming();
    benchmark::DoNotOptimize(Pass(true));
  }
}

// Adds up the last service charge of each customer, in cents like the total Pass returns.
double SumOfLastCharges() {
  Db customers(qm::CustomerFileName("", "000", kCompanyId));
  double total = 0;
  while (customers.Step())
    total += qm::GetAmount(customers.Column(1), qm::custfield::kLastServiceCharge);
  return total;
}

}  // namespace

// Each figure is the median of its repetitions: the machine is shared.
constexpr int kRepetitions = 7;
// The iteration count is fixed because each iteration also costs an untimed copy. Collect reads
// the times as milliseconds, so the unit here must stay in step with it.
BENCHMARK(FinalRun)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);
BENCHMARK(RawPass)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);
BENCHMARK(RawPassWithPostings)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Repetitions(kRepetitions)
    ->ReportAggregatesOnly(true);

namespace {

// The medians (a single run's time when there is no median).
struct Collect : benchmark::ConsoleReporter {
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      // Other aggregates, such as the mean and the deviation, are passed over so that they do not
      // overwrite the median.
      if (run.run_type == Run::RT_Aggregate && !median) continue;
      const double seconds = run.GetAdjustedRealTime() / 1000;
      // The bare function name, without the iteration and repetition suffixes of the printed name.
      const std::string& name = run.run_name.function_name;
      if (name == "FinalRun") runSeconds = seconds;
      if (name == "RawPass") passSeconds = seconds;
      if (name == "RawPassWithPostings") postingPassSeconds = seconds;
    }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Company();
  Collect reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // Compared only when both benchmarks ran; a filter can leave either total at zero.
  if (runTotal != 0 && passTotal != 0)
    Check(runTotal == passTotal, "the run and the pass charge the same");
  std::printf("\ncharged %.2f in all\n", runTotal / 100);
  std::printf("medians of %d repetitions:\n", kRepetitions);
  // Also keeps the ratio from dividing by zero when the pass was filtered out.
  if (passSeconds > 0)
    std::printf("final run %.3f s, SQLite pass %.3f s, ratio %.1f (target: at most 3)\n",
                runSeconds, passSeconds, runSeconds / passSeconds);
  if (postingPassSeconds > 0)
    std::printf("final run %.3f s, SQLite pass with the postings %.3f s, ratio %.1f\n", runSeconds,
                postingPassSeconds, runSeconds / postingPassSeconds);
  benchmark::Shutdown();
  return 0;
}
