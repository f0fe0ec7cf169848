// Test support shared by every area: temporary data directories, programs
// run in-process on a headless console, small companies built on disk.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "files/company.h"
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

// The screens of a headless run, one entry of 25 lines per screen.
std::vector<std::string> SplitScreens(const std::string& screensFile);

// Whole file contents ("" when missing).
std::string ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, std::string_view contents);

// Creates "COMPANY.D" + id with a header built from the fields and, when
// given, more records (key, record).
void MakeCompanyFile(const std::string& id, const CompanyHeaderFields& fields,
                     const std::vector<std::pair<std::string, std::string>>& records = {});

// Reads one record of a keyed file by key (padded to 26); "" when absent.
std::string ReadKeyedRecord(const std::string& file, const std::string& key);
// Every (key, record) of a keyed file in key order, keys as stored.
std::vector<std::pair<std::string, std::string>> ReadAllRecords(const std::string& file);

// The text of a screen row (1-25) of the program's console.
std::string Row(const Program& p, int row);

}  // namespace qm::testing
