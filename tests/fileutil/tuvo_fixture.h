// Fixture of the data-file utility's tests: a company "XY" on disk with the
// modules' system records put together position by position, data files of
// every kind, and the utility run in-process on the headless console.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "files/ar_system.h"
#include "files/keyed.h"
#include "shared/convert.h"
#include "tests/support/testing.h"

namespace qm::tuvo_test {

inline const std::string kCompany = "XY";
inline const std::string kCompanyFile = "COMPANY.DXY";

// A system record as another module's installation leaves it: the module
// code, the data path at 3, the generation digits at 79, and the values
// given at their positions; blanks elsewhere.
std::string SystemRecord(std::string_view code, std::string_view path,
                         const std::vector<std::pair<int, std::string>>& values = {},
                         std::string_view generation = "000");
// A size in the 4-character amount form of the system records.
std::string Packed(double value);
// The A/R system record of an installation with these counts.
std::string ArRecord(std::string_view path, const ArFileCounts& counts = {});
// The company with the module flags (GL ... JC) and system records.
void MakeCompany(std::string_view flags,
                 const std::vector<std::pair<std::string, std::string>>& records);

// A record of a keyed file: its key number, key and bytes.
struct Entry {
  int keyNo = 1;
  std::string key;
  std::string record;
  bool operator==(const Entry&) const = default;
};
std::string Key(std::string text);  // padded to 26
void MakeKeyedFile(const std::string& name, int recordLength, int blocks,
                   const std::vector<Entry>& entries);
// n customers with bytes of every value in their records, one of them twice
// under the same key and one under a second key number.
std::vector<Entry> Customers(int n);
// Every record of a keyed file under every key number, in key order.
std::vector<Entry> AllEntries(const std::string& file);
// Capacity in records and blocks the file was created with; -1 when it
// cannot be opened.
long long Capacity(const std::string& file);
long long CreatedBlocks(const std::string& file);
bool Exists(const std::string& file);

// The utility for company XY, started from the utilities menu, with the keys.
testing::ProgramRun RunTuvoWith(const std::string& keys);
// Keys for the size screen: the new size of each file in turn ("" keeps the
// size shown), then ACCEPT as preset and the delete question.
std::string SizeKeys(const std::vector<std::string>& sizes, bool deleteOld = false);
std::string Repeat(const std::string& keys, int times);

}  // namespace qm::tuvo_test
