/*
 * Makes the files a maintenance program works on in the current directory, then runs the program
 * body there with scripted keys. The company has to be made first, since the session runners point
 * the program at the "system" folder beside those files. Both runners share one start and differ
 * only in program body and title.
 */
#include "tests/reference/reference_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "files/gl_distribution.h"
#include "files/keyed.h"
#include "reference/lark.h"
#include "reference/tern.h"

namespace qm::testing {

void MakeReferenceCompany(const ReferenceCompany& spec) {
  MakeCompany({.id = "XY",
               .header = {.name = "QUILL TEST COMPANY", .glAccountSize = spec.glAccountSize},
               .moduleFlags = "NNYNNNNN",
               .ar = ArData{.options = spec.options}});
  // The record length and size the installation gives the file.
  ASSERT_EQ(CreateFile(kGlFile, kRunDate, 34, 20, "G/L ACCOUNT FILE - CREATED 12/22/26"), 0);
  // With no distributions in the spec the file exists but holds no records, a case in which the
  // service-charge run refuses to start.
  AddRecords(kGlFile, spec.distributions);
  StandInSystemDir();
}

std::string DistributionRecord(char code, long long credit, long long debit,
                               const std::string& text) {
  std::string record;
  // The braces make a two-character code, 'X' giving "X "; parentheses would ask for 88 blanks
  // instead. EXPECT is used because ASSERT cannot stand in a function that returns a value.
  EXPECT_EQ(
      BuildGlDistribution({std::string{code, ' '}, credit, debit, text}, AmountForm{}, record), 0);
  return record;
}

namespace {

ProgramRun RunAsFromMenu(const ProgramBody& body, const std::string& title,
                         const std::string& keys) {
  return RunInProcess(body, keys, [&](Program& p) {
    p.systemDir = (std::filesystem::current_path() / "system").string();
    StartFromMenu(p, {.company = "XY",
                      .module = "AR",
                      .moduleTitle = "Accounts Receivable",
                      .programTitle = title});
  });
}

}  // namespace

ProgramRun RunLarkSession(const std::string& keys) {
  return RunAsFromMenu(RunLark, "G/L DISTRIBUTION MAINTENANCE", keys);
}

ProgramRun RunTernSession(const std::string& keys) {
  return RunAsFromMenu(RunTern, "SALES TAX MAINTENANCE", keys);
}

int LineWith(const std::vector<std::string>& lines, std::string_view text) {
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].find(text) != std::string::npos) return static_cast<int>(i);
  return -1;
}

std::string Repeat(const std::string& keys, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += keys;
  return out;
}

}  // namespace qm::testing
