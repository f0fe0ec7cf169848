/*
 * Sets up a small company on disk, runs transaction entry against it with scripted keys and reads
 * back the records it leaves. MakeEntryCompany comes first, since RunEntry expects its files and
 * the "system" directory under the current directory. The key builders give the text for RunEntry,
 * and the two readers decode what is on file at the time of the call, so a test calls them after
 * the run.
 */
#include "tests/transactions/entry_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "console/dates.h"
#include "files/gl_transfer.h"
#include "files/keyed.h"
#include "transactions/reed.h"

namespace qm::testing {

Customer RegularCustomer() {
  Customer c = NewCustomer("R00001");
  c.name = "RIVERSIDE FARMS";
  c.termsCode = 1;
  return c;
}

Customer BalanceForwardCustomer() {
  Customer c = NewCustomer("B00001");
  c.name = "BAYVIEW MARINA";
  c.accountType = "B";
  c.balanceForward = 30000;
  c.balanceForwardDate = Day("11/30/26");
  c.currentBalance = 30000;
  c.currentActivity = 10000;
  c.ageingPeriod1 = 5000;
  c.overAgeingPeriods = 15000;
  return c;
}

void MakeEntryCompany(const ArOptions& options, int itemCapacity) {
  MakeCompany({.id = kCompany,
               .header = {.name = kCompanyName},
               .moduleFlags = "NNYNNNNN",
               .ar = ArData{.options = options}});
  AddRecords(kCustomerFile, {{"R00001", BuiltRecord(RegularCustomer())},
                             {"B00001", BuiltRecord(BalanceForwardCustomer())}});
  // Holds back 8 items and turns the rest into whole blocks, rounded down: the default 200 gives
  // 192 records' worth of characters divided by the block size. Small capacities would come to
  // zero or less, so at least one block is kept.
  const int blocks = std::max(1, (itemCapacity - 8) * kItemFileRecordLength / kBlockSize);
  ASSERT_EQ(CreateFile(kItemFile, kRunDate, kItemFileRecordLength, blocks, kItemFile), 0);
  ASSERT_EQ(CreateFile(GlTransferFileName("", kCompany), kRunDate, kGlTransferRecordLength, 64, ""),
            0);
  StandInSystemDir();
}

ProgramRun RunEntry(const std::string& keys, const std::function<void(Program&)>& setUp) {
  return RunInProcess(RunReed, keys, [&](Program& p) {
    p.systemDir = (std::filesystem::current_path() / "system").string();
    StartFromMenu(p, {.company = kCompany,
                      .module = "AR",
                      .moduleTitle = "Accounts Receivable",
                      .programTitle = "TRANSACTION ENTRY"});
    // Runs last so that a test can override what the menu start has set. The check is needed
    // because calling an empty std::function throws.
    if (setUp) setUp(p);
  });
}

std::string FieldKeys(const std::string& type, const std::string& document, const std::string& date,
                      const std::string& dueDate, const std::string& amount,
                      const std::string& description) {
  return type + "{ENTER}" + document + "{ENTER}" + date + "{ENTER}" + dueDate + "{ENTER}" + amount +
         "{ENTER}" + description + "{ENTER}";
}

std::string EntryKeys(const std::string& type, const std::string& document, const std::string& date,
                      const std::string& dueDate, const std::string& amount,
                      const std::string& description) {
  return FieldKeys(type, document, date, dueDate, amount, description) + "Y{ENTER}";
}

Customer CustomerOnFile(const std::string& id) {
  return DecodeCustomer(ReadKeyedRecord(kCustomerFile, id));
}

std::vector<Item> ItemsOnFile() {
  std::vector<Item> items;
  for (const auto& [key, record] : ReadAllRecords(kItemFile)) items.push_back(DecodeItem(record));
  return items;
}

}  // namespace qm::testing
