#include "tests/support/testing.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "console/console.h"
#include "files/keyed.h"

namespace qm::testing {

ScopedDataDir::ScopedDataDir() {
  previous = std::filesystem::current_path().string();
  std::string pattern = (std::filesystem::temp_directory_path() / "qm-test-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path = pattern;
  std::filesystem::current_path(path);
}

ScopedDataDir::~ScopedDataDir() {
  std::error_code ec;
  std::filesystem::current_path(previous, ec);
  std::filesystem::remove_all(path, ec);
}

Program TestProgram(std::string keys, std::string* screens) {
  ProgramSetup setup;
  setup.common = FreshCommonArea(kRunDate);
  setup.systemDir = QM_SYSTEM_DIR;
  setup.printer = (std::filesystem::current_path() / "PRINTER.TXT").string();
  Console console = HeadlessConsole(std::move(keys), screens);
  SetConsoleSystemDirectory(console, QM_SYSTEM_DIR);
  return MakeProgram(std::move(setup), std::move(console));
}

std::vector<std::string> SplitScreens(const std::string& screensFile) {
  std::vector<std::string> screens;
  std::istringstream in(screensFile);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("=== screen ", 0) == 0) {
      screens.emplace_back();
      continue;
    }
    if (!screens.empty()) screens.back() += line + "\n";
  }
  return screens;
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

void WriteWholeFile(const std::string& path, std::string_view contents) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << contents;
}

void MakeCompanyFile(const std::string& id, const CompanyHeaderFields& fields,
                     const std::vector<std::pair<std::string, std::string>>& records,
                     std::string_view moduleFlags) {
  const std::string name = "COMPANY.D" + id;
  ASSERT_EQ(CreateFile(name, kRunDate, kCompanyRecordLength, kCompanyFileBlocks,
                       "COMPANY FILE - CREATED ON " + std::string(kRunDate)),
            0);
  FileServices fs;
  InitFileServices(fs);
  int handle = 0;
  ASSERT_EQ(OpenFile(fs, name, openmode::kShared, handle), 0);
  auto add = [&](std::string key, const std::string& record) {
    key.resize(kMaxKeyLength, ' ');
    RecPtr ptr = 0;
    const int st = AddKey(fs, handle, 1, key, ptr, record);
    ASSERT_TRUE(st == 0 || st == status::kFileFull) << st;
  };
  std::string header;
  ASSERT_EQ(BuildCompanyHeader(fields, header), 0);
  for (std::size_t m = 0; m < moduleFlags.size() && m * 2 < kModuleCodes.size(); ++m)
    SetModuleFlag(header, kModuleCodes.substr(m * 2, 2), moduleFlags[m]);
  add("CO", header);
  for (const auto& [key, record] : records) add(key, record);
  CloseFile(fs, handle);
}

std::string NewArRecordForTest(std::string_view dataPath, const ArFileCounts& counts,
                               const ArOptions& options) {
  std::string record;
  EXPECT_EQ(NewArRecord(dataPath, counts, options, AmountForm{}, record), 0);
  return record;
}

std::string BuiltRecord(const Customer& c) {
  // Positions and widths of the record layout, written out as a table.
  struct Field {
    int position;
    int width;
    std::string bytes;
  };
  auto text = [](const std::string& s, std::size_t w) { return FixedWidth(s, w); };
  auto date = [](int day) { return PackInt2(day); };
  auto amount = [](double cents) { return PackNumber(cents); };
  const std::vector<Field> fields = {
      {1, 6, text(c.id, 6)},
      {7, 25, text(c.name, 25)},
      {32, 25, text(c.address1, 25)},
      {57, 25, text(c.address2, 25)},
      {82, 25, text(c.address3, 25)},
      {107, 12, text(c.telephone, 12)},
      {119, 1, text(c.accountType, 1)},
      {120, 1, std::to_string(c.serviceChargeCode)},
      {121, 1, std::to_string(c.termsCode)},
      {122, 3, Digits(c.salesTaxCode, 3)},
      {125, 2, PackInt2(c.discountPercent)},
      {127, 2, date(c.lastDebitDate)},
      {129, 5, amount(c.lastDebitAmount)},
      {134, 5, amount(c.ytdDebits)},
      {139, 5, amount(c.creditLimit)},
      {144, 2, date(c.lastCreditDate)},
      {146, 5, amount(c.lastCreditAmount)},
      {151, 5, amount(c.ytdCredits)},
      {156, 5, amount(c.currentBalance)},
      {161, 5, amount(c.balanceForward)},
      {166, 5, amount(c.serviceChargesInBalanceForward)},
      {171, 5, amount(c.lastServiceCharge)},
      {176, 2, date(c.lastServiceChargeDate)},
      {178, 2, date(c.balanceForwardDate)},
      {180, 5, amount(c.currentActivity)},
      {185, 5, amount(c.ageingPeriod1)},
      {190, 5, amount(c.ageingPeriod2)},
      {195, 5, amount(c.overAgeingPeriods)},
  };
  std::string record(199, ' ');
  for (const Field& f : fields) {
    EXPECT_EQ(f.bytes.size(), static_cast<std::size_t>(f.width)) << f.position;
    record.replace(static_cast<std::size_t>(f.position - 1), f.bytes.size(), f.bytes);
  }
  return record;
}

Customer NewCustomer(const std::string& id) {
  Customer c = DecodeCustomer(NewCustomerTemplate());
  c.id = id;
  return c;
}

std::string ReadKeyedRecord(const std::string& file, const std::string& key) {
  FileServices fs;
  InitFileServices(fs);
  int handle = 0;
  if (OpenFile(fs, file, openmode::kShared, handle) != 0) return "";
  std::string k = key;
  k.resize(kMaxKeyLength, ' ');
  RecPtr ptr = 0;
  std::string record;
  if (FindKey(fs, handle, findmode::kExact, 1, k, ptr) == 0) ReadRecord(fs, handle, ptr, record);
  CloseFile(fs, handle);
  return record;
}

std::vector<std::pair<std::string, std::string>> ReadAllRecords(const std::string& file) {
  std::vector<std::pair<std::string, std::string>> all;
  FileServices fs;
  InitFileServices(fs);
  int handle = 0;
  if (OpenFile(fs, file, openmode::kShared, handle) != 0) return all;
  std::string key;
  RecPtr ptr = 0;
  for (int st = FindKey(fs, handle, findmode::kFirst, 1, key, ptr); st == 0;
       st = FindKey(fs, handle, findmode::kNext, 1, key, ptr)) {
    std::string record;
    ReadRecord(fs, handle, ptr, record);
    all.emplace_back(key, record);
  }
  CloseFile(fs, handle);
  return all;
}

std::string Session::lastScreen() const {
  const std::vector<std::string> all = screenList();
  return all.empty() ? "" : all.back();
}

Session RunSession(const std::string& keys, const std::vector<std::string>& extraArgs) {
  Session session;
  const std::string keyFile = "session.keys";
  const std::string screensFile = "session.screens";
  const std::string errorsFile = "session.errors";
  WriteWholeFile(keyFile, keys);
  std::string command = std::string(QM_BUILD_DIR) + "/quillmark --data . --date " + kRunDate +
                        " --keys " + keyFile + " --screens " + screensFile +
                        " --printer PRINTER.TXT";
  for (const std::string& arg : extraArgs) command += " '" + arg + "'";
  command += " </dev/null >/dev/null 2>" + errorsFile;
  const int st = std::system(command.c_str());
  session.exitStatus = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  session.screens = ReadWholeFile(screensFile);
  session.errors = ReadWholeFile(errorsFile);
  return session;
}

bool ScreenHas(const std::string& screen, std::string_view text) {
  return screen.find(text) != std::string::npos;
}

std::string Row(const Program& p, int row) {
  return RowText(Screen(p.console), row);
}

std::string FakeSystemDir(const std::vector<std::string>& programs) {
  const std::string dir = std::filesystem::current_path().string() + "/system";
  std::filesystem::create_directories(dir);
  for (const std::string& name : programs) {
    WriteWholeFile(dir + "/" + name, "");
    ::chmod((dir + "/" + name).c_str(), 0755);
  }
  return dir;
}

}  // namespace qm::testing
