// Test support shared by every area: temporary data directories, programs
// run in-process on a headless console, small companies built on disk.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "files/ar_system.h"
#include "files/company.h"
#include "files/customer.h"
#include "shared/frame.h"

namespace qm::testing {

constexpr const char* kRunDate = "12/22/26";

// A fresh temporary directory that is the current directory while it lives.
struct ScopedDataDir {
  std::string path;
  std::string previous;
  ScopedDataDir();
  ~ScopedDataDir();
  ScopedDataDir(const ScopedDataDir&) = delete;
  ScopedDataDir& operator=(const ScopedDataDir&) = delete;
};

// A program on a headless console fed with keys (key-file notation); its
// screens are appended to *screens when given. Reports go to "PRINTER.TXT" in
// the current directory; programs are looked up in the build's system
// directory.
Program TestProgram(std::string keys, std::string* screens = nullptr);

// A system directory "system" in the current directory holding empty,
// executable stand-ins for the named program files; returns its path.
std::string FakeSystemDir(const std::vector<std::string>& programs);

// The screens of a headless run, one entry of 25 lines per screen.
std::vector<std::string> SplitScreens(const std::string& screensFile);

// Whole file contents ("" when missing).
std::string ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, std::string_view contents);

// Creates "COMPANY.D" + id with a header built from the fields and, when
// given, more records (key, record) and the eight module flags (GL ... JC).
void MakeCompanyFile(const std::string& id, const CompanyHeaderFields& fields,
                     const std::vector<std::pair<std::string, std::string>>& records = {},
                     std::string_view moduleFlags = "NNNNNNNN");

// A new A/R system record (NewArRecord in the standard amount form); a value
// that does not fit fails the test.
std::string NewArRecordForTest(std::string_view dataPath, const ArFileCounts& counts,
                               const ArOptions& options);

// A record built field by field from the layout table, independent of the
// program's encoder: the template with the values given.
std::string BuiltRecord(const Customer& c);
// A new customer (the template's values) under the ID.
Customer NewCustomer(const std::string& id);

// Reads one record of a keyed file by key (padded to 26); "" when absent.
std::string ReadKeyedRecord(const std::string& file, const std::string& key);
// Every (key, record) of a keyed file in key order, keys as stored.
std::vector<std::pair<std::string, std::string>> ReadAllRecords(const std::string& file);

// A whole run of the real system: build/quillmark on the current directory
// with --date 12/22/26, the keys given, its screens and printer file
// ("PRINTER.TXT" in the current directory).
struct Session {
  int exitStatus = -1;
  std::string screens;  // the screens file
  std::string errors;   // standard error
  std::vector<std::string> screenList() const { return SplitScreens(screens); }
  std::string lastScreen() const;
};
Session RunSession(const std::string& keys, const std::vector<std::string>& extraArgs = {});

// True when the screen text holds the text (the screen's lines are joined).
bool ScreenHas(const std::string& screen, std::string_view text);

// The text of a screen row (1-25) of the program's console.
std::string Row(const Program& p, int row);

}  // namespace qm::testing
