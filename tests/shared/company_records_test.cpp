// The company file's records as the programs read them at start-up, and the
// companies of a data directory.
#include "shared/company_records.h"

#include <gtest/gtest.h>

#include "tests/support/testing.h"

namespace qm {
namespace {

TEST(CompaniesOnFile, CompanyFilesByIdWithTheNamesInTheirHeaders) {
  testing::ScopedDataDir dir;
  EXPECT_TRUE(CompaniesOnFile().empty());
  testing::MakeCompany({.id = "QQ", .header = {.name = "QUEEN STREET CAFE"}});
  testing::MakeCompany({.id = "AB", .header = {.name = "ABBEY ROAD SUPPLY"}});
  testing::WriteWholeFile("COMPANY.Dab", "not a company: the ID is not two capitals");
  testing::WriteWholeFile("COMPANY.DZZ", "not a keyed file");
  const std::vector<CompanyChoice> companies = CompaniesOnFile();
  ASSERT_EQ(companies.size(), 3u);
  EXPECT_EQ(companies[0].id, "AB");
  // The centred name without the blanks before it.
  EXPECT_EQ(companies[0].name.substr(0, 17), "ABBEY ROAD SUPPLY");
  EXPECT_EQ(companies[1].id, "QQ");
  EXPECT_EQ(companies[2].id, "ZZ");
  EXPECT_EQ(companies[2].name, "(cannot be read)");
}

}  // namespace
}  // namespace qm
