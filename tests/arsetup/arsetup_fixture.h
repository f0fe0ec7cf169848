// Fixture of the set-up program tests: a company "XY" on disk, the programs
// run in-process on the headless console, and key sequences for the option
// screens and the installation steps.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "files/ar_system.h"
#include "files/company.h"
#include "files/keyed.h"
#include "shared/frame.h"
#include "tests/support/testing.h"

namespace qm::arsetup_test {

inline const std::string kCompany = "XY";
inline const std::string kCompanyFile = "COMPANY.DXY";

// A system directory beside the data holding an empty stand-in for the main
// menu, so that the end of a program hands over to it.
inline std::string MenuOnlySystemDir() {
  const std::string dir = std::filesystem::current_path().string() + "/system";
  std::filesystem::create_directories(dir);
  testing::WriteWholeFile(dir + "/HALL8.OVL", "");
  std::filesystem::permissions(dir + "/HALL8.OVL", std::filesystem::perms::owner_all);
  return dir;
}

// The program as it was left, how it ended and every screen it showed (the
// screens buffer is owned here because the console writes to it).
struct SetupRun {
  std::unique_ptr<std::string> screenBuffer = std::make_unique<std::string>();
  Program p;
  RunOutcome out;
  const std::string& screens() const { return *screenBuffer; }
};

// Runs a set-up program for company XY with the keys; the access level is the
// one the menu would have left ("C" = signed on as controller).
inline SetupRun RunSetup(const ProgramBody& body, const std::string& keys,
                         const std::string& accessLevel = "C") {
  SetupRun r;
  r.p = testing::TestProgram(keys, r.screenBuffer.get());
  r.p.systemDir = MenuOnlySystemDir();
  r.p.common.CompanyId = kCompany;
  r.p.common.ModuleCode = "AR";
  r.p.common.ProgramTitle = "A/R SET-UP";
  r.p.common.AccessLevel = accessLevel;
  r.out = RunProgram(r.p, body);
  return r;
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
  InitFileServices(fs);
  int handle = 0;
  if (OpenFile(fs, file, openmode::kReadOnly, handle) != 0) return -1;
  std::string block;
  const int st = FileInfo(fs, handle, block);
  CloseFile(fs, handle);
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

}  // namespace qm::arsetup_test
