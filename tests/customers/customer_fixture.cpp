#include "tests/customers/customer_fixture.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>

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

namespace {

// Runs the record writer, another process, on the customer file.
void RunRecordWriter(const std::string& command, const std::string& id,
                     const std::string& record = "") {
  const std::string line = std::string(QM_BUILD_DIR) + "/testprograms/record_writer " + command +
                           " " + kCustomerFile + " '" + id + "'";
  FILE* writer = ::popen(line.c_str(), "w");
  ASSERT_NE(writer, nullptr);
  if (!record.empty()) std::fwrite(record.data(), 1, record.size(), writer);
  ASSERT_EQ(::pclose(writer), 0) << line;
}

}  // namespace

void RewriteCustomerRecord(const std::string& record) {
  RunRecordWriter("rewrite", record.substr(0, 6), record);
}

void DeleteCustomerRecord(const std::string& id) {
  RunRecordWriter("delete", id);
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
