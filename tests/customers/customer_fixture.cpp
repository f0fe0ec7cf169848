#include "tests/customers/customer_fixture.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>

#include <filesystem>
#include <sstream>

#include "customers/birk.h"
#include "files/keyed.h"
#include "shared/convert.h"

namespace qm::testing {

namespace {

std::string Padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

void MakeKeyedFile(const std::string& name, int records,
                   const std::vector<std::pair<std::string, std::string>>& contents) {
  // Capacity = blocks * 128 / 256 + 8 records.
  const int blocks = (records > 8 ? records - 8 : 0) * 2;
  ASSERT_EQ(CreateFile(name, kRunDate, kCustomerFileRecordLength, blocks, name), 0);
  FileServices fs;
  InitFileServices(fs);
  int handle = 0;
  ASSERT_EQ(OpenFile(fs, name, openmode::kShared, handle), 0);
  for (const auto& [key, record] : contents) {
    RecPtr ptr = 0;
    const int st = AddKey(fs, handle, 1, Padded(key, kMaxKeyLength), ptr, record);
    ASSERT_TRUE(st == 0 || st == status::kFileFull) << st;
  }
  CloseFile(fs, handle);
}

// Runs one change on the customer file through a set of file services of
// its own.
template <class Change>
void WithCustomerFile(Change&& change) {
  FileServices fs;
  InitFileServices(fs);
  int handle = 0;
  ASSERT_EQ(OpenFile(fs, kCustomerFile, openmode::kShared, handle), 0);
  change(fs, handle);
  CloseFile(fs, handle);
}

}  // namespace

void MakeArCompany(const ArCompanySpec& spec) {
  CompanyHeaderFields header;
  header.name = kCompanyName;
  MakeCompanyFile(kCompany, header, {{"AR", NewArRecordForTest("", ArFileCounts{}, spec.options)}},
                  "NNYNNNNN");
  MakeKeyedFile(kCustomerFile, spec.customerCapacity, {});
  std::vector<std::pair<std::string, std::string>> taxes;
  for (const std::string& code : spec.taxCodes)
    taxes.emplace_back(code, Padded(code + "SALES TAX " + code, 40));
  MakeKeyedFile(kTaxFile, 25, taxes);
  std::filesystem::create_directories("system");
  WriteWholeFile("system/HALL8.OVL", "");
  ::chmod("system/HALL8.OVL", 0755);
}

Program BirkProgram(std::string keys, std::string* screens) {
  Program p = TestProgram(std::move(keys), screens);
  p.systemDir = (std::filesystem::current_path() / "system").string();
  p.common.CompanyId = kCompany;
  p.common.ModuleCode = "AR";
  p.common.ModuleTitle = "Accounts Receivable";
  p.common.ProgramTitle = "CUSTOMER MAINTENANCE";
  return p;
}

RunOutcome RunBirkWith(Program& p) {
  return RunProgram(p, RunBirk);
}

void PutCustomerRecord(const std::string& record) {
  WithCustomerFile([&](FileServices& fs, int handle) {
    RecPtr ptr = 0;
    ASSERT_EQ(AddKey(fs, handle, 1, Padded(record.substr(0, 6), kMaxKeyLength), ptr, record), 0);
  });
}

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

std::vector<std::string> PrintedLines() {
  std::vector<std::string> lines;
  std::istringstream in(ReadWholeFile("PRINTER.TXT"));
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::size_t> LinesWith(const std::vector<std::string>& lines, std::string_view text) {
  std::vector<std::size_t> found;
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].find(text) != std::string::npos) found.push_back(i);
  return found;
}

}  // namespace qm::testing
