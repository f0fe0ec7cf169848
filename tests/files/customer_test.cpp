/*
 * Checks record layouts byte by byte, running customer, sales tax and G/L distribution records
 * through their encoders and decoders in both directions. The customer tests start from the blank
 * template, lay values over it and encode into an existing record, so bytes the encoder does not
 * own must come through unchanged. The later tests do the same for records changed in place, where
 * a value that does not fit must give a status and leave the record as it was. Sizes are asserted
 * before slices are taken, because the checks rely on fixed offsets.
 */
#include <gtest/gtest.h>

#include "console/dates.h"
#include "files/customer.h"
#include "files/gl_distribution.h"
#include "files/sales_tax.h"
#include "shared/convert.h"
#include "tests/support/testing.h"

namespace qm {
namespace {

using namespace std::string_literals;

using namespace custfield;
using testing::BuiltRecord;

// Starts from the decoded template, so a field not set here keeps its new-record value. The
// negative date and amounts make the round trips cover signed values as well.
Customer SampleCustomer() {
  Customer c = DecodeCustomer(NewCustomerTemplate());
  c.id = "C00001";
  c.name = "ACME SUPPLY";
  c.address1 = "12 MAIN ST";
  c.telephone = "555-1234";
  c.accountType = "B";
  c.serviceChargeCode = 3;
  c.termsCode = 4;
  c.salesTaxCode = 7;
  c.discountPercent = 250;
  c.lastDebitDate = 9852;
  c.lastDebitAmount = 10000;
  c.ytdDebits = 123456789;
  c.creditLimit = 150000;
  c.lastCreditDate = -300;
  c.lastCreditAmount = -1234;
  c.ytdCredits = -99999;
  c.currentBalance = 10000;
  c.balanceForward = 2500;
  c.currentActivity = 6000;
  c.ageingPeriod1 = 4000;
  return c;
}

TEST(CustomerRecord, NewCustomerTemplateHoldsTheNewRecordValues) {
  const std::string blank = NewCustomerTemplate();
  ASSERT_EQ(blank.size(), 199u);
  EXPECT_EQ(blank.substr(0, 118), std::string(118, ' '));
  // Offset 118 is the account type; the last three zeros, offsets 121 to 123, are the sales tax
  // code.
  EXPECT_EQ(blank.substr(118, 6), "R00000");
  // An unset date is stored as the bytes A9 B8, not as blanks or zeros, and decodes to kEmptyDate.
  for (const RecordField* field :
       {&kLastDebitDate, &kLastCreditDate, &kLastServiceChargeDate, &kBalanceForwardDate})
    EXPECT_EQ(GetText(blank, *field), "\xA9\xB8") << field->name;
  const Customer c = DecodeCustomer(blank);
  EXPECT_EQ(c.accountType, "R");
  EXPECT_EQ(c.salesTaxCode, 0);
  EXPECT_EQ(c.discountPercent, 0);
  EXPECT_EQ(c.lastDebitDate, kEmptyDate);
  EXPECT_EQ(c.balanceForwardDate, kEmptyDate);
  EXPECT_EQ(c.ytdCredits, 0);
  EXPECT_EQ(c.overAgeingPeriods, 0);
  EXPECT_EQ(BuiltRecord(c), blank);
}

TEST(CustomerRecord, EncodesEveryFieldAtItsPosition) {
  Customer c = SampleCustomer();
  std::string record = NewCustomerTemplate();
  ASSERT_EQ(EncodeCustomer(record, c), 0);
  // The service-charge fields 21-24 are not written by the encoder; the
  // template's values stand there.
  EXPECT_EQ(record, BuiltRecord(c));
  EXPECT_EQ(record.substr(121, 3), "007");
  // 250 is 0xFA, stored low byte first. The s suffix keeps the zero byte, which would otherwise
  // end the literal after one character.
  EXPECT_EQ(record.substr(124, 2), "\xFA\x00"s);
  const Customer back = DecodeCustomer(record);
  // Decoding does not trim: 11 characters of name and 14 blanks make the 25-character field.
  EXPECT_EQ(back.name, "ACME SUPPLY" + std::string(14, ' '));
  EXPECT_EQ(BuiltRecord(back), record);
  EXPECT_EQ(back.lastCreditAmount, -1234);
  EXPECT_EQ(back.ytdDebits, 123456789);
  EXPECT_EQ(back.lastCreditDate, -300);
}

TEST(CustomerRecord, KeepsTheServiceChargeFieldsAndTheTailByteForByte) {
  std::string record = NewCustomerTemplate();
  const std::string service = "\x01\x02\x03\x04\x05\xFF\xFE\xFD\xFC\xFB\x10\x20\x30\x40"s;
  // The 14 bytes replace as many, offsets 165 to 178, so nothing behind them shifts.
  record.replace(165, service.size(), service);
  record += std::string(57, '\x7F');  // the file's records are 256 long
  const std::string before = record;
  ASSERT_EQ(EncodeCustomer(record, SampleCustomer()), 0);
  EXPECT_EQ(record.substr(165, 14), service);
  // The template's 199 bytes plus 57 make 256; the encoder must accept the longer record and leave
  // offset 199 onward alone.
  EXPECT_EQ(record.substr(199), before.substr(199));
  EXPECT_EQ(record.size(), before.size());
}

TEST(CustomerRecord, NamesOfTheFiles) {
  EXPECT_EQ(CustomerFileName("DATA/", "003", "XY"), "DATA/ARMST003.DXY");
  EXPECT_EQ(CustomerFileDescription("XY"), "ACCOUNTS RECEIVABLE MASTER FILE FOR XY");
  EXPECT_EQ(SalesTaxFileName("", "XY"), "SITAX.DXY");
  EXPECT_EQ(SalesTaxFileDescription("XY"), "SITAX FILE FOR XY");
  EXPECT_EQ(GlDistributionFileName("A/", "XY"), "A/GLAD.DXY");
  EXPECT_EQ(SalesTaxKey(7), "007");
  EXPECT_EQ(SalesTaxKey(123), "123");
}

TEST(GlDistribution, AccountsRoundTripInTheFourCharacterForm) {
  const AmountForm c;
  const GlDistribution d{"V ", 123456, 4010, "SERV CHG"};
  std::string record;
  ASSERT_EQ(BuildGlDistribution(d, c, record), 0);
  // 2 characters of code, two 4-character accounts and 10 of text make 20, which is why the
  // 8-character text comes back with two blanks.
  ASSERT_EQ(record.size(), 20u);
  EXPECT_EQ(record.substr(2, 4), PackAmount4(123456, c));
  const GlDistribution back = DecodeGlDistribution(record, c);
  EXPECT_EQ(back.firstAccount, 123456);
  EXPECT_EQ(back.secondAccount, 4010);
  EXPECT_EQ(back.text, "SERV CHG  ");
  EXPECT_EQ(AccountDigits(back.secondAccount), "004010");
}

// The maintenance programs change their fields in a record as read: bytes
// beyond them stay, and a value that does not fit changes nothing.
TEST(CodeFileRecords, FieldsChangedInPlace) {
  const AmountForm c;
  const std::string tail = "\x01 KEPT BYTES \xFF";
  std::string gl = "V " + PackAmount4(1, c) + PackAmount4(2, c) + "OLD TEXT  " + tail;
  ASSERT_EQ(PutGlDistribution({"V ", 4010, 1200, "SERV CHG"}, c, gl), 0);
  std::string built;
  ASSERT_EQ(BuildGlDistribution({"V ", 4010, 1200, "SERV CHG"}, c, built), 0);
  EXPECT_EQ(gl, built + tail);
  // 50000000 is too large for the 4-character form. The record must still equal the earlier
  // result, so no field may be stored before the overflow is found.
  EXPECT_EQ(PutGlDistribution({"V ", 50000000, 1200, "SERV CHG"}, c, gl), status::kOverflow);
  EXPECT_EQ(gl, built + tail);

  // A record of the code alone grows to the file's record length.
  std::string tax = "005SALES TAX 005" + std::string(25, ' ');
  SalesTax t = DecodeSalesTax(tax, c);
  EXPECT_EQ(t.description, "SALES TAX 005" + std::string(12, ' '));
  EXPECT_EQ(t.rates[0], 0);  // a blank rate reads as 0
  t.rates[1] = 6.25;
  ASSERT_EQ(PutSalesTax(t, c, tax), 0);
  ASSERT_EQ(tax.size(), static_cast<std::size_t>(kSalesTaxRecordLength));
  EXPECT_EQ(tax.substr(0, 28), "005SALES TAX 005            ");
  EXPECT_EQ(DecodeSalesTax(tax, c).rates[1], 6.25);
  // The code takes 3 characters and the description 25, so three 4-character rates fill offsets 28
  // to 39 and blanks must follow from 40.
  EXPECT_EQ(tax.substr(40), std::string(kSalesTaxRecordLength - 40, ' '));
  const std::string kept = tax;
  t.rates[2] = -1;  // the 4-character form holds no negative value
  EXPECT_EQ(PutSalesTax(t, c, tax), status::kOverflow);
  EXPECT_EQ(tax, kept);
}

}  // namespace
}  // namespace qm
