// Invoicing in whole runs of the real system, from the sign-on: the
// installation, service items, a service and a product invoice, and a typed
// number that is already taken.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "files/ar_item.h"
#include "files/keyed.h"
#include "files/temp_invoice.h"
#include "tests/invoicing/invoicing_fixture.h"
#include "tools/books_check.h"

namespace qm {
namespace {

using namespace invoicing_test;

std::string KeyScript(const std::string& name) {
  return testing::ReadWholeFile(std::string(QM_SOURCE_DIR) + "/tests/e2e/keys/" + name);
}

bool AnyScreenHas(const testing::Session& s, std::string_view text) {
  return s.screens.find(text) != std::string::npos;
}

// The lines from the one that starts with `first`, `count` of them.
std::vector<std::string> LinesFrom(const std::vector<std::string>& lines, std::size_t from,
                                   const std::string& first, std::size_t count) {
  const auto at = std::find_if(lines.begin() + static_cast<long>(from), lines.end(),
                               [&](const std::string& l) { return l.starts_with(first); });
  if (lines.end() - at < static_cast<long>(count)) return {};
  return {at, at + static_cast<long>(count)};
}

void TypedNumbersFromNowOn() {
  FileServices fs;
  ASSERT_EQ(InitFileServices(fs), 0);
  int handle = 0;
  ASSERT_EQ(OpenFile(fs, kCompanyFile, openmode::kShared, handle), 0);
  std::string key = "AR";
  key.resize(kMaxKeyLength, ' ');
  RecPtr ptr = 0;
  std::string record;
  ASSERT_EQ(FindKey(fs, handle, findmode::kExact, 1, key, ptr), 0);
  ASSERT_EQ(ReadRecord(fs, handle, ptr, record), 0);
  ASSERT_EQ(PutFlag(record, arfield::kAutoNumbering, 0), 0);
  ASSERT_EQ(WriteRecord(fs, handle, ptr, record), 0);
  ASSERT_EQ(CloseFile(fs, handle), 0);
}

TEST(InvoicingEndToEnd, InstalledThenServiceItemsAndTwoInvoices) {
  if (!std::filesystem::exists(std::string(QM_SYSTEM_DIR) + "/HALL8.OVL"))
    GTEST_SKIP() << "the session starts at the main menu, which is not built";
  testing::ScopedDataDir dir;
  InvoicingSpec spec;
  spec.moduleFlags = "NNYNNNNN";  // A/R installed, Invoicing not
  MakeCompany(spec);
  for (const std::string& name : {kProductFile, kServiceFile, kServiceItemFile})
    std::filesystem::remove(name);

  const testing::Session s = testing::RunSession(KeyScript("invoicing_session.keys"));
  EXPECT_EQ(s.exitStatus, 3) << s.errors;  // the keys end in the Invoicing menu
  EXPECT_TRUE(AnyScreenHas(s, "WISP V4.20"));
  EXPECT_TRUE(AnyScreenHas(s, "CORK81 4.2"));
  EXPECT_TRUE(AnyScreenHas(s, "JADE81 4.2"));
  // The fields of a document's lines say what they take.
  for (const char* help : {"S a service line, M a memo line; ENTER alone ends the lines.",
                           "P a product line, M a memo line; ENTER alone ends the lines.",
                           "Type the memo line, up to 24 characters.",
                           "Type the number of hours or units of the service.",
                           "Type the quantity shipped; the line is priced by it."})
    EXPECT_TRUE(AnyScreenHas(s, help)) << help;
  EXPECT_TRUE(testing::ScreenHas(s.lastScreen(), "C - SERVICE INVOICE ENTRY"));

  // The installation.
  EXPECT_EQ(ModuleFlag(testing::ReadKeyedRecord(kCompanyFile, "CO"), "SI"), 'Y');
  EXPECT_EQ(GetAmount(ArRecord(), arfield::kSitsfSize, AmountForm{}), 500);

  // The service items: REPAIR changed, OLD deleted.
  const auto items = Records(kServiceItemFile);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(DecodeServiceItem(items[1].second).price, 12000);

  // The control report logged the three additions and the change; the
  // listing's blocks, line by line as the layout has them.
  const std::vector<std::string> lines = PrintedLines();
  const auto listing = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
    return l.find("SERVICE LISTING") != std::string::npos;
  });
  ASSERT_NE(listing, lines.end());
  const auto from = static_cast<std::size_t>(listing - lines.begin());
  EXPECT_EQ(
      LinesFrom(lines, from, "CONSULT", 6),
      (std::vector<std::string>{
          std::string(
              "CONSULT        HOURLY CONSULTING                         A    HR         40.00") +
              "            95.00  T ",
          "                                                       ",
          std::string(
              "                                                            PTD:          0.00") +
              "             0.00 ",
          std::string(
              "                                                            YTD:          0.00") +
              "             0.00 ",
          "", ""}));
  EXPECT_EQ(
      LinesFrom(lines, from, "REPAIR", 1),
      (std::vector<std::string>{"REPAIR         ON-SITE REPAIR                                 "
                                "EA          0.00           120.00  E "}));
  EXPECT_EQ(std::count_if(lines.begin(), lines.begin() + static_cast<long>(from),
                          [](const std::string& l) { return l.starts_with("REPAIR "); }),
            2);
  EXPECT_TRUE(LinesFrom(lines, from, "OLD ", 1).empty());

  // The service invoice 000001 and the product invoice 000002.
  const auto service = Records(kServiceFile);
  ASSERT_EQ(service.size(), 5u);
  for (const auto& [key, record] : service) EXPECT_EQ(key.substr(0, 7), "000001I");
  EXPECT_EQ(GetAmount(service[1].second, invterms::kTotal), 37176);
  const auto product = Records(kProductFile);
  ASSERT_EQ(product.size(), 4u);
  EXPECT_EQ(product[2].second.substr(7, 13), "LTWAREHOUSE 3");
  EXPECT_EQ(GetAmount(product[1].second, invterms::kTotal), 10070);

  // Their items, the customer's balance moved by both totals, the next number.
  std::vector<std::string> itemKeys;
  for (const auto& [key, record] : Records(kItemFile)) itemKeys.push_back(key.substr(0, 13));
  EXPECT_EQ(itemKeys,
            (std::vector<std::string>{"C00001000001S", "C00001000001X", "C00001000001Z",
                                      "C00001000002S", "C00001000002X", "C00001000002Z"}));
  const Customer acme = DecodeCustomer(testing::ReadKeyedRecord(kCustomerFile, "C00001"));
  EXPECT_EQ(acme.currentBalance, 37176 + 10070);
  EXPECT_EQ(acme.lastDebitAmount, 10070);
  EXPECT_EQ(GetText(ArRecord(), arfield::kStartingNumber), "000003");
  EXPECT_EQ(CheckBooks(".", "XY"), std::vector<std::string>{});

  // Typed numbers: 000001 is in the service invoice file, 000002 only in the
  // product invoice file.
  TypedNumbersFromNowOn();
  const testing::Session typed = testing::RunSession(
      "XY{ENTER}DC" + std::string("I{ENTER}000001{ENTER}{ENTER}000002{ENTER}{ENTER}{ENTER}") +
      "{ESC}{ESC}");
  EXPECT_TRUE(AnyScreenHas(typed, "INVOICE NUMBER 000001 ALREADY IN SERVICE INVOICE FILE"));
  EXPECT_TRUE(AnyScreenHas(typed, "INVOICE NUMBER: 000002   INVOICE DATE: 12/22/26"));
  EXPECT_EQ(Records(kServiceFile).size(), 5u);
}

// The temporary service invoice file has room for 2 more records: the
// document of 5 is cancelled in the second half, and the first half says so.
TEST(InvoicingEndToEnd, AFullTemporaryFileCancelsTheDocument) {
  if (!std::filesystem::exists(std::string(QM_SYSTEM_DIR) + "/HALL8.OVL"))
    GTEST_SKIP() << "the session starts at the main menu, which is not built";
  testing::ScopedDataDir dir;
  InvoicingSpec spec;
  spec.temporaryCapacity = 10;
  spec.serviceItems = {Consult(), Repair()};
  MakeCompany(spec);
  const testing::Session s = testing::RunSession(
      "XY{ENTER}DC" + std::string("I{ENTER}{ENTER}{ENTER}") + "C00001{ENTER}{ENTER}{ENTER}" +
      "S{ENTER}CONSULT{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}" +
      "S{ENTER}REPAIR{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}" + "M{ENTER}THANK YOU{ENTER}" +
      "{ENTER}{ENTER}" + "{ENTER}");
  EXPECT_EQ(s.exitStatus, 3) << s.errors;
  EXPECT_TRUE(AnyScreenHas(s, "INVOICE FILE IS FULL!  INVOICE CANCELLED!"));
  EXPECT_TRUE(testing::ScreenHas(s.lastScreen(), "C - SERVICE INVOICE ENTRY"));
  EXPECT_TRUE(Records(kServiceFile).empty());
  EXPECT_TRUE(Records(kItemFile).empty());
  EXPECT_EQ(DecodeCustomer(testing::ReadKeyedRecord(kCustomerFile, "C00001")).currentBalance, 0);
  EXPECT_EQ(GetText(ArRecord(), arfield::kStartingNumber), "000001");
}

}  // namespace
}  // namespace qm
