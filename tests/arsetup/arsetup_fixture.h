// Fixture of the set-up program tests: a company "XY" on disk, the programs
// run in-process on the headless console, and key sequences for the option
// screens and the installation steps.
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "files/ar_system.h"
#include "files/company.h"
#include "files/keyed.h"
#include "shared/convert.h"
#include "shared/frame.h"
#include "tests/support/testing.h"

namespace qm::arsetup_test {

inline const std::string kCompany = "XY";
inline const std::string kCompanyFile = "COMPANY.DXY";

using SetupRun = testing::ProgramRun;

// Runs a set-up program for company XY with the keys; the access level is the
// one the menu would have left ("C" = signed on as controller). The end of
// the program hands over to a stand-in for the main menu.
inline SetupRun RunSetup(const ProgramBody& body, const std::string& keys,
                         const std::string& accessLevel = "C") {
  return testing::RunInProcess(body, keys, [&](Program& p) {
    p.systemDir = testing::StandInSystemDir();
    testing::StartFromMenu(
        p, {.company = kCompany, .programTitle = "A/R SET-UP", .accessLevel = accessLevel});
  });
}

inline std::string CompanyHeader() {
  return testing::ReadKeyedRecord(kCompanyFile, "CO");
}
inline char ArInstallFlag() {
  const std::string header = CompanyHeader();
  return header.size() >= 108 ? header[107] : '?';
}
inline std::string ArRecord() {
  return testing::ReadKeyedRecord(kCompanyFile, "AR");
}

// Keys that fill a screen of `fieldCount` fields from its first field: the
// value typed into each field named in `typed` (replacing its content), ENTER
// after every field; ENTER on the last field ends the screen.
inline std::string FieldKeys(int fieldCount, const std::map<int, std::string>& typed) {
  std::string keys;
  for (int field = 1; field <= fieldCount; ++field) {
    if (const auto it = typed.find(field); it != typed.end()) keys += it->second;
    keys += "{ENTER}";
  }
  return keys;
}
constexpr int kMaintenanceOptionFields = 21;
constexpr int kInstallationOptionFields = 20;
constexpr int kTermsFields = 20;

// Capacity in records of a keyed file ("keyfile info"), -1 when it cannot be
// opened.
inline long long Capacity(const std::string& file) {
  FileServices fs;
  int handle = 0;
  if (OpenFile(fs, file, openmode::kReadOnly, handle) != 0) return -1;
  std::string block;
  const int st = FileInfo(fs, handle, block);
  if (CloseFile(fs, handle) != 0) return -1;
  return st == 0 || st == status::kFileEmpty ? InfoCapacity(block) : -1;
}

// Screen position (1-based) of a field at work-area row and column.
struct Cursor {
  int row;
  int col;
  bool operator==(const Cursor&) const = default;
};
inline Cursor FieldCursor(int workRow, int col) {
  return {workRow + 4, col};
}
inline Cursor CursorOf(const Program& p) {
  return {Screen(p.console).cursorRow, Screen(p.console).cursorCol};
}

// The data path DUNE offers first: the current directory.
inline std::string CurrentDirectoryPrefix() {
  const std::string cwd = std::filesystem::current_path().string() + "/";
  return cwd.size() <= 30 ? cwd : "./";
}

// The record of a new installation with every default, position by position
// from the record layout.
inline std::string HandBuiltDefaultRecord(const std::string& path, const CommonArea& c) {
  std::string r(252, ' ');
  auto put = [&](int position, std::string_view value) {
    r.replace(static_cast<std::size_t>(position - 1), value.size(), value);
  };
  auto amount = [&](double value) { return PackAmount4(value, c.AmountConstants); };
  put(1, "AR");
  put(3, path);
  put(33, amount(50));  // automatic transactions
  put(79, "000");
  put(82, "YNN");
  put(85, amount(150));   // customers
  put(89, amount(200));   // transactions
  put(93, amount(25));    // sales tax
  put(97, amount(50));    // G/L accounts
  put(101, amount(200));  // G/L transfers
  put(109, "0300");
  put(113, amount(0));
  put(117, "YE");
  for (int code = 0; code < 4; ++code) put(119 + 4 * code, amount(0));
  put(135, "2/10,NET 302/10,NET 302/10,NET 302/10,NET 30");
  for (int code = 0; code < 4; ++code) put(190 + 4 * code, amount(2));
  put(206, amount(0));
  put(210, "10101010 0");
  put(220, "30303030 0");
  put(230, "Y000001999999000001NN");
  return r;
}

}  // namespace qm::arsetup_test
