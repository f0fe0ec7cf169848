// Temporary invoice records as the service-charge run writes them, byte for
// byte against the record tables, and the keys of the documents.
#include "files/temp_invoice.h"

#include <gtest/gtest.h>

#include "console/dates.h"
#include "shared/convert.h"
#include "tests/files/keyed_fixture.h"

namespace qm {
namespace {

std::string Blanks(std::size_t n) {
  return std::string(n, ' ');
}

// The records are built as a chain, each from a copy of the one before. NextInvoiceRecord keeps
// the document letter and number, sets the new record letter and blanks the rest. Without that
// blanking, the customer and address of the header would show up in the terms record.
TEST(TempInvoice, TheServiceChargeRunsFourRecordsOfOneInvoice) {
  int ending = 0;
  ASSERT_EQ(DateToDays("01/31/93", ending), 0);
  // The same form must be used to pack and to decode the account numbers, which are stored as
  // four-byte amounts.
  const AmountForm form;
  std::string header, terms, charge, memo;
  ASSERT_EQ(NewInvoiceRecord("000042", kInvoiceDocument, kHeaderRecord, header), 0);
  ASSERT_EQ(PutInvoiceHeader(header, {ending, "C00001", "ACME SUPPLY", "12 MAIN ST", "", "TOWN"}),
            0);
  terms = header;
  NextInvoiceRecord(terms, kTermsRecord);
  ASSERT_EQ(PutInvoiceTerms(terms, ending, "2/10,NET 30"), 0);
  charge = terms;
  NextInvoiceRecord(charge, kLineRecord);
  ASSERT_EQ(PutChargeLine(charge, ServiceChargeLine(150, 4010, 1200), form), 0);
  memo = charge;
  NextInvoiceRecord(memo, kLineRecord);
  ASSERT_EQ(PutMemoLine(memo, "FROM 01/01/93-01/31/93"), 0);

  // The pieces add up to the record length: 8 + 2 + 6 + 4 x 25 + 8 = 124. The empty second address
  // line still takes its 25 blanks, so the town stays in its place.
  EXPECT_EQ(header, "I000042A" + PackInt2(ending) + "C00001" + FixedWidth("ACME SUPPLY", 25) +
                        FixedWidth("12 MAIN ST", 25) + Blanks(25) + FixedWidth("TOWN", 25) +
                        Blanks(8));
  EXPECT_EQ(terms, "I000042B" + Blanks(14) + "01/31/93" + Blanks(8) + "2/10,NET 30" + Blanks(75));
  // The credit account comes before the debit account. The lengths are 9 + 1 + 5 + 4 + 4 + 11 + 90
  // = 124.
  EXPECT_EQ(charge, "I000042LV" + Blanks(1) + PackNumber(150) + PackAmount4(4010, form) +
                        PackAmount4(1200, form) + " SVC. CHG.E" + Blanks(90));
  EXPECT_EQ(memo, "I000042LM" + FixedWidth("FROM 01/01/93-01/31/93", 24) + Blanks(91));
  for (const std::string* r : {&header, &terms, &charge, &memo}) {
    EXPECT_EQ(r->size(), static_cast<std::size_t>(kTempInvoiceRecordLength));
  }
  // The key is not a prefix of the record: the record begins I000042L, while the key has the
  // number first and then the two letters.
  EXPECT_EQ(InvoiceKey("000042", kInvoiceDocument, kLineRecord), "000042IL");
  EXPECT_EQ(DecodeInvoiceHeader(header).customerId, "C00001");
  const InvoiceChargeLine line = DecodeChargeLine(charge, form);
  EXPECT_EQ(line.cents, 150);
  EXPECT_EQ(line.creditAccount, 4010);
  EXPECT_EQ(line.debitAccount, 1200);
  // Seven characters do not fit the number's six and are refused, not cut, since a cut number
  // would name another invoice.
  EXPECT_EQ(NewInvoiceRecord("0000042", kInvoiceDocument, kHeaderRecord, header),
            status::kOverflow);
}

// The duplicate test of invoice entry, on the key an exact search for the
// number found.
TEST(TempInvoice, AKeyBelongsToADocumentOfTheNumberWhenItIsOneOfItsEightCharacterKeys) {
  struct Case {
    std::string found;
    bool ofDocument;
  };
  // The length counts as well as the number: six characters lack the two letters, and nine are one
  // too many. The last case passes the key bare, without the helper, and must be accepted too.
  const Case cases[] = {
      {testing::Key("000042IA"), true},   {testing::Key("000042IL"), true},
      {testing::Key("000043IA"), false},  {testing::Key("000042"), false},
      {testing::Key("000042IAX"), false}, {"000042IA", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(KeyIsOfDocument(c.found, "000042"), c.ofDocument) << "'" << c.found << "'";
  }
}

}  // namespace
}  // namespace qm
