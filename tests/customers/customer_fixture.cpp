/*
 * Sets up company XY, runs customer maintenance on it with scripted keys, and reads or changes its
 * customer file around the run. MakeArCompany comes first, because the start values point at the
 * "system" directory it makes under the current directory. Records are keyed by their own first 6
 * characters when they are added or rewritten.
 */
#include "tests/customers/customer_fixture.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "customers/birk.h"
#include "files/keyed.h"
#include "shared/convert.h"

namespace qm::testing {

void MakeArCompany(const ArData& ar) {
  MakeCompany(
      {.id = kCompany, .header = {.name = kCompanyName}, .moduleFlags = "NNYNNNNN", .ar = ar});
  StandInSystemDir();
}

void StartCustomerMaintenance(Program& p) {
  p.systemDir = (std::filesystem::current_path() / "system").string();
  StartFromMenu(p, {.company = kCompany,
                    .module = "AR",
                    .moduleTitle = "Accounts Receivable",
                    .programTitle = "CUSTOMER MAINTENANCE"});
}

// The start values are set before setUp, so a test can override them. setUp is tested first
// because calling an empty std::function throws.
ProgramRun RunCustomerMaintenance(const std::string& keys,
                                  const std::function<void(Program&)>& setUp) {
  return RunInProcess(RunBirk, keys, [&](Program& p) {
    StartCustomerMaintenance(p);
    if (setUp) setUp(p);
  });
}

void PutCustomerRecord(const std::string& record) {
  AddRecords(kCustomerFile, {{record.substr(0, kCustomerIdLength), record}});
}

void RewriteCustomerRecord(const std::string& record) {
  RunRecordWriter("rewrite", kCustomerFile, record.substr(0, 6), record);
}

void DeleteCustomerRecord(const std::string& id) {
  RunRecordWriter("delete", kCustomerFile, id);
}

std::string CustomerRecord(const std::string& id) {
  return ReadKeyedRecord(kCustomerFile, id);
}

std::string Repeat(const std::string& keys, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += keys;
  return out;
}

}  // namespace qm::testing
