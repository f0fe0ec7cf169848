// The books check on a small sound company, and on the same company with
// one fault planted at a time; the command's output and exit status.
#include "tools/books_check.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

#include "files/ar_item.h"
#include "files/gl_transfer.h"
#include "files/keyed_group.h"
#include "files/keyed_group_log.h"
#include "files/temp_invoice.h"
#include "tests/files/child_process.h"
#include "tests/support/testing.h"

namespace qm {
namespace {

using Lines = std::vector<std::string>;

// Keys are handed to the keyed-file calls at the full key length, filled with blanks behind. The
// resize also cuts a longer key silently.
std::string Padded(std::string key) {
  key.resize(kMaxKeyLength, ' ');
  return key;
}

// Adds the records (key, record) to the file, making it first when missing.
void Put(const std::string& file, int recordLength,
         const std::vector<std::pair<std::string, std::string>>& records) {
  // The record length counts only when the file is made here, so tests that add to a file SetUp
  // already made pass 0. A failed ASSERT in this helper ends the helper, not the test that called
  // it.
  if (!std::filesystem::exists(file)) {
    ASSERT_EQ(CreateFile(file, testing::kRunDate, recordLength, 200, ""), 0);
  }
  FileServices fs;
  int h = 0;
  ASSERT_EQ(OpenFile(fs, file, openmode::kShared, h), 0);
  for (const auto& [key, record] : records) {
    RecPtr ptr = 0;
    ASSERT_EQ(AddKey(fs, h, 1, Padded(key), ptr, record), 0) << key;
  }
}

// Applies `change` to the record under the key.
void Change(const std::string& file, const std::string& key,
            const std::function<void(std::string&)>& change, bool remove = false) {
  FileServices fs;
  int h = 0;
  ASSERT_EQ(OpenFile(fs, file, openmode::kShared, h), 0);
  // FindKey takes the key by reference, so it gets a padded copy of its own, which DeleteRecord
  // then uses together with the pointer found.
  std::string found = Padded(key);
  RecPtr ptr = 0;
  ASSERT_EQ(FindKey(fs, h, findmode::kExact, 1, found, ptr), 0) << key;
  // A removal returns before `change` is called, which lets callers pass an empty function with
  // it; calling an empty std::function would throw.
  if (remove) {
    ASSERT_EQ(DeleteRecord(fs, h, 1, found, ptr), 0);
    return;
  }
  std::string record;
  ASSERT_EQ(ReadRecord(fs, h, ptr, record), 0);
  change(record);
  // The record goes back through the pointer the key led to. The key is not touched, so a change
  // must leave the record's own key fields as they are.
  ASSERT_EQ(WriteRecord(fs, h, ptr, record), 0);
}

// Amounts are whole cents, negative for payments and credits: -1000 takes 10.00 off. EXPECT is
// used because an ASSERT cannot stand in a function that returns a value.
std::string ItemRecord(const char* id, const char* document, char letter, double cents) {
  std::string record;
  EXPECT_EQ(BuildItem({id, document, letter, ' ', 9000, 9000, 9000, 0, cents, "ITEM"}, record), 0);
  return record;
}

// Fields not given here keep the new-customer template's values. Type "R" carries its whole
// balance in items; for type "B" the amount brought forward is part of the balance as well.
std::string CustomerRecord(const char* id, double balance, const char* type = "R",
                           double broughtForward = 0) {
  Customer c = testing::NewCustomer(id);
  c.accountType = type;
  c.currentBalance = balance;
  c.balanceForward = broughtForward;
  return testing::BuiltRecord(c);
}

// Customers of both kinds with open items and an open credit, two G/L
// entries of a service charge, one service-charge invoice.
struct BooksCheckTest : ::testing::Test {
  // Constructed before SetUp runs, so the relative file names below and the "." given to the check
  // all mean this temporary directory.
  testing::ScopedDataDir dir;

  void SetUp() override {
    // Without dataFiles the company gets its A/R system record but no customer or tax file; Put
    // makes those below with their records already in them.
    testing::MakeCompany({.ar = testing::ArData{.dataFiles = false}});
    Put("ARMST000.DXY", kCustomerFileRecordLength,
        {{"C00001", CustomerRecord("C00001", 15000)},
         {"C00002", CustomerRecord("C00002", 0)},
         {"C00003", CustomerRecord("C00003", 22500, "B", 20000)}});
    // The amounts must agree with the customers above: C00001 has 10000 + 6000 - 1000 = 15000,
    // C00002 has 3000 - 3000 = 0, and C00003 has 20000 forward + 2500 = 22500. A key is the ID in
    // six places, the document in six and the letter, so document "0" is followed by five blanks.
    Put("ARTRN000.DXY", kItemFileRecordLength,
        {{"C00001000001S", ItemRecord("C00001", "000001", 'S', 10000)},
         {"C00001000002S", ItemRecord("C00001", "000002", 'S', 6000)},
         {"C00001000002P", ItemRecord("C00001", "000002", 'P', -1000)},
         {"C000020     C", ItemRecord("C00002", "0", 'C', -3000)},
         {"C00002000003S", ItemRecord("C00002", "000003", 'S', 3000)},
         {"C00003000004S", ItemRecord("C00003", "000004", 'S', 2500)}});
    // One charge of 1.50 gives a credit to 4010 and a debit to 1200 under the same reference, so
    // the entries sum to zero both over the file and for "000007".
    const GlTransferPair pair = ServiceChargeTransfers(4010, 1200, "000007", 9000, 150);
    std::string credit, debit;
    ASSERT_EQ(BuildGlTransfer(pair.credit, credit), 0);
    ASSERT_EQ(BuildGlTransfer(pair.debit, debit), 0);
    Put("TGLT.DXY", kGlTransferRecordLength, {{"004010", credit}, {"001200", debit}});
    std::string a, b, line;
    // The later records start as copies of the one before, so the header has to be filled in
    // before `b` is taken from `a`. All three share the key start "000008I" and differ in the last
    // letter.
    ASSERT_EQ(NewInvoiceRecord("000008", kInvoiceDocument, kHeaderRecord, a), 0);
    ASSERT_EQ(PutInvoiceHeader(a, {9000, "C00003", "NAME", "", "", ""}), 0);
    b = a;
    NextInvoiceRecord(b, kTermsRecord);
    line = b;
    NextInvoiceRecord(line, kLineRecord);
    ASSERT_EQ(PutChargeLine(line, ServiceChargeLine(150, 4010, 1200), {}), 0);
    Put("SITIF.DXY", kTempInvoiceRecordLength,
        {{"000008IA", a}, {"000008IB", b}, {"000008IL", line}});
    Put("SITAX.DXY", 256, {{"000", "000NO TAX"}});
  }
};

// The baseline for the tests below: since the untouched company gives no findings, whatever they
// find comes from what they planted.
TEST_F(BooksCheckTest, ASoundCompanyHasNoFindings) {
  EXPECT_EQ(CheckBooks(".", "XY"), Lines{});
  EXPECT_EQ(CompaniesIn("."), Lines{"XY"});
}

// Customer maintenance deletes a customer whose balance is zero and leaves
// its items: a sale and its payment of no customer are its history.
TEST_F(BooksCheckTest, ADeletedCustomersItemsThatSumToZeroAreNoFinding) {
  // The two items sum to 100 - 100 = 0. The orphan case further down plants the sale alone, and
  // its remaining 1.00 is reported.
  Put("ARTRN000.DXY", 0,
      {{"ZZ    000009S", ItemRecord("ZZ", "000009", 'S', 100)},
       {"ZZ    000009P", ItemRecord("ZZ", "000009", 'P', -100)}});
  EXPECT_EQ(CheckBooks(".", "XY"), Lines{});
}

TEST_F(BooksCheckTest, EachPlantedFaultIsFound) {
  struct Case {
    const char* fault;
    std::function<void()> plant;
    Lines findings;
  };
  // The whole list of findings is compared, so a case also fails when its fault sets off a finding
  // it does not name.
  const Case cases[] = {
      {"a balance off by a cent",
       [] {
         Change("ARMST000.DXY", "C00001", [](std::string& r) {
           ASSERT_EQ(PutAmount(r, custfield::kCurrentBalance, 15001), 0);
         });
       },
       {"ARMST000.DXY \"C00001\": current balance 150.01 is not the sum of its items 150.00"}},
      {"a balance-forward customer's balance off",
       [] {
         Change("ARMST000.DXY", "C00003", [](std::string& r) {
           ASSERT_EQ(PutAmount(r, custfield::kCurrentBalance, 22499), 0);
         });
       },
       {"ARMST000.DXY \"C00003\": current balance 224.99 is not the balance forward 200.00 "
        "plus the items 25.00 = 225.00"}},
      {"an orphan item",
       [] {
         Put("ARTRN000.DXY", 0, {{"ZZ    000009S", ItemRecord("ZZ", "000009", 'S', 100)}});
       },
       {"ARTRN000.DXY \"ZZ    000009S\": item of no customer on file (its items sum to 1.00)"}},
      {"a key that is not an item's",
       [] {
         // The key lacks the type letter and is 12 characters long. The amount is zero, so the
         // balance of C00001 agrees whether or not the item is counted.
         Put("ARTRN000.DXY", 0, {{"C00001000009", ItemRecord("C00001", "000009", ' ', 0)}});
       },
       {"ARTRN000.DXY \"C00001000009\": key is not a 13-character item key"}},
      {"an item whose amount does not decode",
       [] {
         // The item is built with a zero amount and then has five bytes from offset 22 blanked,
         // which makes the amount unreadable. C00002 still balances at zero, leaving one finding.
         std::string record = ItemRecord("C00002", "000010", 'S', 0);
         record.replace(22, 5, 5, ' ');
         Put("ARTRN000.DXY", 0, {{"C00002000010S", record}});
       },
       {"ARTRN000.DXY \"C00002000010S\": amount does not decode"}},
      {"an unbalanced TGLT",
       [] {
         // One changed cent gives two findings, because the entries are summed over the whole file
         // and again by reference: 1.51 - 1.50 = 0.01.
         Change("TGLT.DXY", "001200",
                [](std::string& r) { ASSERT_EQ(PutAmount(r, gltfield::kDebit, 151), 0); });
       },
       {"TGLT.DXY: debits 1.51 and credits -1.50 do not balance",
        "TGLT.DXY: entries of reference \"000007\" are off by 0.01"}},
      {"an \"A\" record without its \"B\"",
       [] { Change("SITIF.DXY", "000008IB", {}, true); },
       {"SITIF.DXY \"000008I\": \"A\" record without its \"B\" record"}},
      {"invoice lines without their \"A\"",
       [] { Change("SITIF.DXY", "000008IA", {}, true); },
       {"SITIF.DXY \"000008I\": document without its \"A\" record"}},
      {"no A/R system record",
       [] { Change("COMPANY.DXY", "AR", {}, true); },
       {"COMPANY.DXY \"AR\": A/R system record not found"}},
      {"a posting that cannot be completed",
       [] {
         // The stream is a temporary, so the log is written and closed before the check starts.
         // The path is made absolute when the case runs, inside that case's own directory.
         std::ofstream(".keyfile-group.DXY", std::ios::binary) << keyed::EncodeGroupLog(
             {1, {{std::filesystem::absolute("ARMST000.DAB").string(), {}}}});
       },
       {".keyfile-group.DXY: holds a posting that cannot be completed (status 127)"}},
  };
  // Each case gets a new directory and a newly built company, so no fault carries over to the
  // next. The directory must come first, as SetUp and the plant write to the current one.
  for (const Case& c : cases) {
    testing::ScopedDataDir fresh;
    SetUp();
    c.plant();
    EXPECT_EQ(CheckBooks(".", "XY"), c.findings) << c.fault;
  }
}

// Pages of the item file overwritten: SQLite's own check finds it; the
// balances, which the damaged items cannot be summed for, are not judged.
TEST_F(BooksCheckTest, ADamagedFileIsFound) {
  const std::string whole = testing::ReadWholeFile("ARTRN000.DXY");
  // Makes sure there are bytes beyond offset 2048 to damage. The loop overwrites every seventh
  // byte from there on and leaves the beginning of the file as it was.
  ASSERT_GT(whole.size(), 3000u);
  std::string damaged = whole;
  for (std::size_t i = 2048; i < damaged.size(); i += 7) damaged[i] = static_cast<char>(i * 31);
  testing::WriteWholeFile("ARTRN000.DXY", damaged);
  const Lines findings = CheckBooks(".", "XY");
  ASSERT_FALSE(findings.empty());
  // The damage may show when the file is opened or only when its contents are checked, so either
  // wording is accepted.
  EXPECT_TRUE(findings.front().starts_with("ARTRN000.DXY: fails the integrity check") ||
              findings.front().starts_with("ARTRN000.DXY: cannot be opened"))
      << findings.front();
  for (const std::string& f : findings) {
    EXPECT_TRUE(f.starts_with("ARTRN000.DXY")) << f;
    // The command prints one line for each finding, so a message taken into a finding must not
    // bring line breaks with it.
    EXPECT_EQ(f.find('\n'), std::string::npos) << f;
  }
}

// What stands in a file's place in a shared directory is named for what it
// is, and the check goes on.
TEST_F(BooksCheckTest, ALinkOrAFifoInAFilesPlaceIsNamed) {
  const std::string kind =
      "ARTRN000.DXY: cannot be opened (status 130: a symbolic link or a "
      "special file stands there)";
  // The real item file stays intact behind the link, so the finding is about the link itself and
  // not about what it leads to.
  std::filesystem::rename("ARTRN000.DXY", "ITEMS.REAL");
  ASSERT_EQ(::symlink("ITEMS.REAL", "ARTRN000.DXY"), 0);
  Lines findings = CheckBooks(".", "XY");
  ASSERT_FALSE(findings.empty());
  EXPECT_EQ(findings.front(), kind);
  // This removes the link, not its target, and frees the name for the FIFO. A plain open of a FIFO
  // for reading waits for a writer, so the check must recognize it without waiting.
  std::filesystem::remove("ARTRN000.DXY");
  ASSERT_EQ(::mkfifo("ARTRN000.DXY", 0600), 0);
  findings = CheckBooks(".", "XY");
  ASSERT_FALSE(findings.empty());
  EXPECT_EQ(findings.front(), kind);
}

// Service charges posted one group after another, the way the service-charge
// run posts them: the customer's balance, its "V" item, two G/L entries and
// the next invoice number. Returns only when a step fails.
int PostCharges() {
  FileServices fs;
  // These index both `h` and `names`, so the three must keep the same order.
  enum { kCompany, kCustomers, kItems, kTransfers };
  std::array<int, 4> h{};
  const char* names[] = {"COMPANY.DXY", "ARMST000.DXY", "ARTRN000.DXY", "TGLT.DXY"};
  for (int i = 0; i < 4; ++i) {
    // The return value tells which step failed: 1 open, 2 begin, 3 find or read, 4 build, 5 write
    // or commit.
    if (OpenFile(fs, names[i], openmode::kShared, h[i]) != 0) return 1;
  }
  auto find = [&](int file, const std::string& key, RecPtr& ptr, std::string& record) {
    std::string found = Padded(key);
    return FindKey(fs, h[file], findmode::kExact, 1, found, ptr) == 0 &&
           ReadRecord(fs, h[file], ptr, record) == 0;
  };
  for (;;) {
    // The group is begun before the records are read, so the balance and the number to be raised
    // are read inside the same group that writes them back.
    if (BeginGroup(fs, ".", "XY", h) != 0) return 2;
    RecPtr system = 0, customer = 0, ptr = 0;
    std::string ar, record, item, credit, debit;
    if (!find(kCompany, "AR", system, ar) || !find(kCustomers, "C00001", customer, record)) {
      return 3;
    }
    const long long number = GetInt(ar, arfield::kStartingNumber);
    // Gives a six-digit document that differs each round, as the number goes up by one: 5 becomes
    // "100005". The fixture's documents start with zeros, so the item keys do not collide.
    const std::string invoice = std::to_string(100000 + number);
    const GlTransferPair pair = ServiceChargeTransfers(4010, 1200, invoice, 9000, 100);
    // Everything is built before the first write. The balance rises by the same 100 the item
    // carries and the two G/L entries offset each other, so a whole group keeps the books in
    // balance.
    if (PutAmount(record, custfield::kCurrentBalance,
                  GetAmount(record, custfield::kCurrentBalance) + 100) != 0 ||
        PutInt(ar, arfield::kStartingNumber, number + 1) != 0 ||
        BuildItem(ServiceChargeItem("C00001", invoice, 9000, 100), item) != 0 ||
        BuildGlTransfer(pair.credit, credit) != 0 || BuildGlTransfer(pair.debit, debit) != 0) {
      return 4;
    }
    // An add that fills a file is made all the same (121).
    auto made = [](int st) { return st == 0 || st == status::kFileFull; };
    // The item's key is the first part of its own record. The G/L entries go in under the same two
    // account keys every round, so that file has to take duplicate keys.
    if (WriteRecord(fs, h[kCustomers], customer, record) != 0 ||
        !made(AddKey(fs, h[kItems], 1, Padded(item.substr(0, kItemKeyLength)), ptr, item)) ||
        !made(AddKey(fs, h[kTransfers], 1, Padded("004010"), ptr, credit)) ||
        !made(AddKey(fs, h[kTransfers], 1, Padded("001200"), ptr, debit)) ||
        WriteRecord(fs, h[kCompany], system, ar) != 0 || CommitGroup(fs) != 0) {
      return 5;
    }
  }
}

// The check run again and again while another user posts finds the books
// sound every time (it reads one view no posting is half in), and so it
// does after the poster is killed in the middle of its work.
TEST_F(BooksCheckTest, ChecksWhileAnotherUserPostsAndAfterItIsKilledFindNothing) {
  testing::Child poster([](FILE*) { return PostCharges(); });
  for (int round = 0; round < 30; ++round) {
    EXPECT_EQ(CheckBooks(".", "XY"), Lines{}) << "round " << round;
    // The short pause lets the poster get further between checks, so the rounds see different
    // states of the files.
    usleep(2000);
  }
  kill(poster.pid, SIGKILL);
  // A poster that stopped on an error would give one of its codes 1 to 5 here instead of the
  // signal's status.
  EXPECT_EQ(poster.Wait(), 128 + SIGKILL) << "the poster stopped by itself";
  EXPECT_EQ(CheckBooks(".", "XY"), Lines{});
  // Without this, a poster that never got a group through would let the test pass while proving
  // nothing.
  EXPECT_GT(GetInt(testing::ReadKeyedRecord("COMPANY.DXY", "AR"), arfield::kStartingNumber), 3)
      << "the poster should have posted meanwhile";
}

TEST_F(BooksCheckTest, TheCommandPrintsOneLineAFindingAndExitsByTheBooks) {
  // Standard error is joined to the output, so an empty `out` means the command wrote nothing at
  // all. The result is -1 when it did not exit normally.
  auto run = [](const std::string& args, std::string& out) {
    const std::string command = std::string(QM_BUILD_DIR) + "/quillmark-check " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    out.clear();
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  std::string out;
  EXPECT_EQ(run(".", out), 0);
  EXPECT_EQ(out, "");
  Put("ARTRN000.DXY", 0, {{"ZZ    000009S", ItemRecord("ZZ", "000009", 'S', 100)}});
  EXPECT_EQ(run(". XY", out), 1);
  EXPECT_EQ(
      out, "ARTRN000.DXY \"ZZ    000009S\": item of no customer on file (its items sum to 1.00)\n");
  // The new empty directory becomes the current one, so the same "." now names a place without a
  // company: exit status 2, apart from 0 for sound books and 1 for findings.
  testing::ScopedDataDir empty;
  EXPECT_EQ(run(".", out), 2);
  EXPECT_NE(out.find("no company file"), std::string::npos) << out;
}

}  // namespace
}  // namespace qm
