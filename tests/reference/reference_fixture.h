// The code file maintenance tests: company XY with A/R installed (the company
// file, an empty customer file, the sales tax file with codes 000 and 005)
// and a G/L distribution file, the programs run in-process as the A/R menu
// starts them, and the records and the control report read back.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "files/ar_system.h"
#include "shared/frame.h"
#include "tests/support/testing.h"

namespace qm::testing {

constexpr const char* kGlFile = "GLAD.DXY";
constexpr const char* kTaxFile = "SITAX.DXY";
constexpr const char* kCustomerFile = "ARMST000.DXY";

struct ReferenceCompany {
  ArOptions options;
  std::string glAccountSize = "5";
  // Records of the distribution file (key, record).
  std::vector<std::pair<std::string, std::string>> distributions;
};
void MakeReferenceCompany(const ReferenceCompany& spec = {});

// The distribution record of the code and its two accounts, with the text.
std::string DistributionRecord(char code, long long credit, long long debit,
                               const std::string& text);

// The programs as the A/R menu starts them.
ProgramRun RunLarkSession(const std::string& keys);
ProgramRun RunTernSession(const std::string& keys);

// The index of the first line of the printer file's lines holding the
// text, or -1.
int LineWith(const std::vector<std::string>& lines, std::string_view text);

// The keys given times times over.
std::string Repeat(const std::string& keys, int times);

}  // namespace qm::testing
