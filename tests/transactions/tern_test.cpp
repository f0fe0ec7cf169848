// Transaction entry in-process: posting items with the customer's figures,
// the refusals, the type list and the control report.
#include "transactions/tern.h"

#include <gtest/gtest.h>

#include "tests/transactions/entry_fixture.h"
#include "tools/books_check.h"

namespace qm {
namespace {

using testing::CustomerOnFile;
using testing::Day;
using testing::EntryKeys;
using testing::ItemsOnFile;

const std::string kNoReport = "N{ENTER}";

TEST(TernProgram, Scratch) {
  testing::ScopedDataDir dir;
  testing::MakeEntryCompany();
  const auto run = testing::RunEntry(kNoReport + "R00001{ENTER}" +
                                     EntryKeys("SA", "123", "", "", "100", "WIDGETS") +
                                     EntryKeys("pa", "123", "", "", "40"));
  for (const auto& s : run.screenList()) std::cout << s << "\n";
}

}  // namespace
}  // namespace qm
