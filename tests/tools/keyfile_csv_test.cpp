// The keyfile tool's CSV: records of a layout exported for a spreadsheet and
// imported back, checked row by row before anything is added.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "console/dates.h"
#include "files/ar_item.h"
#include "files/customer.h"
#include "files/gl_distribution.h"
#include "files/service_item.h"
#include "tests/support/testing.h"

namespace qm {
namespace {

using testing::Day;

using Result = testing::ToolRun;
using testing::RunKeyfile;

// Gives a file's records as the text the dump verb prints, so two files can be compared by
// comparing strings. It checks with EXPECT_EQ since gtest's ASSERT macros return without a value
// and do not compile in a function that returns a string; after a failed dump the caller still
// gets whatever was printed.
std::string Dump(const std::string& file) {
  const Result r = RunKeyfile("dump " + file);
  EXPECT_EQ(r.exit, 0) << r.err;
  return r.out;
}

// A failed ASSERT leaves only this function: the calling test runs on without the file and fails
// again further down, so the first message is the one to read.
void Create(const std::string& file, int recordLength) {
  const Result r = RunKeyfile("create " + file + " --record-length " +
                              std::to_string(recordLength) + " --blocks 100");
  ASSERT_EQ(r.exit, 0) << r.err;
}

// Encodes over the template of a new customer, so bytes that EncodeCustomer does not write keep
// the template's values.
std::string CustomerRecord(const Customer& c) {
  std::string record = NewCustomerTemplate();
  EXPECT_EQ(EncodeCustomer(record, c), 0);
  return record;
}

// Two customers as customer maintenance and the service-charge run leave
// them: texts with commas, quotes, leading blanks and PC characters, amounts
// on both sides, dates set and empty.
void AddCustomers(const std::string& file) {
  // Amounts are whole cents: 123456 is exported as 1234.56. The discount is not scaled and stays
  // 250, while the tax code 5 is widened to 005.
  Customer smith = testing::NewCustomer("C00001");
  smith.name = "SMITH, \"BOB\" & SONS";
  smith.address1 = "  12 MAIN ST";
  smith.address2 = "CAF\x82 \xAB";  // "CAFé ½"
  smith.accountType = "B";
  smith.serviceChargeCode = 1;
  smith.termsCode = 2;
  smith.salesTaxCode = 5;
  smith.discountPercent = 250;
  smith.lastDebitDate = Day("12/01/26");
  smith.lastDebitAmount = 123456;
  smith.creditLimit = 500000;
  smith.lastCreditDate = Day("01/15/50");
  smith.lastCreditAmount = -1234;
  // Less than one unit and negative: the export must keep both the sign and the leading zero,
  // giving -0.99.
  smith.currentBalance = -99;
  std::string smithRecord = CustomerRecord(smith);
  // These two fields are put into the bytes after the encoding, so a later call of CustomerRecord
  // would start from the template again and lose them.
  ASSERT_EQ(PutAmount(smithRecord, custfield::kLastServiceCharge, 1550), 0);
  ASSERT_EQ(PutInt(smithRecord, custfield::kLastServiceChargeDate, Day("11/30/26")), 0);
  Customer fresh = testing::NewCustomer("C00002");
  fresh.name = "NEW CUSTOMER";
  // C00002 is listed first here, yet the export expected by the test starts with C00001: the rows
  // come in key order, not in the order of this list.
  testing::AddRecords(file, {{"C00002", CustomerRecord(fresh)}, {"C00001", smithRecord}});
}

// Exports a file, imports the CSV into an empty one and compares the dumps. The exact CSV text is
// checked as well, since a mistake made the same way in both directions would still give equal
// dumps.
TEST(KeyfileCsv, CustomersComeBackByteForByte) {
  testing::ScopedDataDir dir;
  Create("ARMST000.DXY", kCustomerFileRecordLength);
  AddCustomers("ARMST000.DXY");

  const Result exported =
      RunKeyfile("export ARMST000.DXY --layout customer --output customers.csv");
  ASSERT_EQ(exported.exit, 0) << exported.err;
  const std::string csv = testing::ReadWholeFile("customers.csv");
  // Without --output the same CSV goes to standard output, which other tests here rely on when
  // they take r.out as the CSV.
  EXPECT_EQ(RunKeyfile("export ARMST000.DXY --layout customer").out, csv);
  const std::string header =
      "id,name,address1,address2,address3,telephone,accountType,serviceChargeCode,termsCode,"
      "salesTaxCode,discountPercent,lastDebitDate,lastDebitAmount,ytdDebits,creditLimit,"
      "lastCreditDate,lastCreditAmount,ytdCredits,currentBalance,balanceForward,"
      "serviceChargesInBalanceForward,lastServiceCharge,lastServiceChargeDate,balanceForwardDate,"
      "currentActivity,ageingPeriod1,ageingPeriod2,overAgeingPeriods\r\n";
  // Only the values that need quotes have them: the name for its comma and quotes, the address for
  // its leading blanks. Quotes inside are doubled, trailing blanks are dropped, an empty date is
  // an empty value and a zero amount is 0.00. The PC characters come out as UTF-8.
  EXPECT_EQ(csv, header +
                     "C00001,\"SMITH, \"\"BOB\"\" & SONS\",\"  12 MAIN ST\",CAFé ½,,,B,1,2,005,250,"
                     "12/01/26,1234.56,0.00,5000.00,01/15/50,-12.34,0.00,-0.99,0.00,0.00,15.50,"
                     "11/30/26,,0.00,0.00,0.00,0.00\r\n"
                     "C00002,NEW CUSTOMER,,,,,R,0,0,000,0,,0.00,0.00,0.00,,0.00,0.00,0.00,0.00,"
                     "0.00,0.00,,,0.00,0.00,0.00,0.00\r\n");

  Create("ARMST001.DXY", kCustomerFileRecordLength);
  const Result imported = RunKeyfile("import ARMST001.DXY --layout customer customers.csv");
  ASSERT_EQ(imported.exit, 0) << imported.err;
  EXPECT_EQ(imported.out, "keyfile: 2 records added to ARMST001.DXY\n");
  EXPECT_EQ(Dump("ARMST001.DXY"), Dump("ARMST000.DXY"));
}

// Builds the key and the record from the same item, so they cannot disagree. The list is a vector
// of pairs because a key may stand in it twice and the order of such a pair matters.
void AddItem(std::vector<std::pair<std::string, std::string>>& items, const Item& item) {
  std::string record;
  ASSERT_EQ(BuildItem(item, record), 0);
  items.emplace_back(ItemKey(item.customerId, item.document, item.typeLetter), record);
}

// Carries items through export and import, then through an update in which two rows share a key,
// and last through rows whose key column disagrees with the fields or is empty.
TEST(KeyfileCsv, ItemsComeBackAndEqualKeysAreRewrittenInTheirOrder) {
  testing::ScopedDataDir dir;
  Create("ARTRN000.DXY", kItemFileRecordLength);
  std::vector<std::pair<std::string, std::string>> items;
  AddItem(items, {"C00001", "000123", 'S', ' ', Day("11/01/26"), Day("12/01/26"), Day("11/01/26"),
                  0, 10000, "INVOICE"});
  // Two payments of one invoice stand under one key, in the order paid.
  AddItem(items, {"C00001", "000123", 'P', ' ', Day("11/20/26"), kEmptyDate, Day("11/20/26"), 0,
                  -4000, "CHECK 1"});
  AddItem(items, {"C00001", "000123", 'P', ' ', Day("11/25/26"), kEmptyDate, Day("11/25/26"), 7,
                  -1000, "CHECK 2"});
  // The document of an open credit is a 0 filled up with blanks to six characters. The key column
  // shows it whole, as in "C000010     C", while the document column shows just 0.
  AddItem(items, {"C00001", std::string(kOpenCreditDocument), 'C', ' ', Day("11/02/26"),
                  Day("11/02/26"), Day("11/02/26"), 0, -2500, "CREDIT"});
  AddItem(items, ServiceChargeItem("C00002", "000124", Day("11/30/26"), 155));
  testing::AddRecords("ARTRN000.DXY", items);

  const Result exported = RunKeyfile("export ARTRN000.DXY --layout ar-item --output items.csv");
  ASSERT_EQ(exported.exit, 0) << exported.err;
  const std::string csv = testing::ReadWholeFile("items.csv");
  // The key spans three fields, so it has a column of its own, first.
  EXPECT_EQ(csv.substr(0, csv.find('\n') + 1),
            "key,customerId,document,typeLetter,itemFlag,date,dueDate,otherDate,otherNumber,"
            "amount,description\r\n");
  // The line end at the front ties the match to the start of a row. The blank flag and the empty
  // due date both come out as empty values, and -4000 cents as -40.00.
  EXPECT_NE(csv.find("\r\nC00001000123P,C00001,000123,P,,11/20/26,,11/20/26,0,-40.00,CHECK 1\r\n"),
            std::string::npos)
      << csv;
  EXPECT_NE(csv.find("\r\nC000010     C,C00001,0,C,,11/02/26"), std::string::npos) << csv;

  Create("ARTRN001.DXY", kItemFileRecordLength);
  const Result imported = RunKeyfile("import ARTRN001.DXY --layout ar-item items.csv");
  ASSERT_EQ(imported.exit, 0) << imported.err;
  EXPECT_EQ(Dump("ARTRN001.DXY"), Dump("ARTRN000.DXY"));

  // The second row of the key rewrites the second payment, not the first.
  std::string edited = csv;
  // Only CHECK 2 has this amount, and the commas keep the search from matching part of another
  // value. Old and new text are both 8 characters long.
  const auto at = edited.find(",-10.00,");
  ASSERT_NE(at, std::string::npos);
  edited.replace(at, 8, ",-11.00,");
  testing::WriteWholeFile("edited.csv", edited);
  // With --update, rows of one key are matched to its records by their order: first row to first
  // record, second to second. The four unchanged rows are counted as rewritten too, hence 5.
  const Result updated = RunKeyfile("import ARTRN001.DXY --layout ar-item --update edited.csv");
  ASSERT_EQ(updated.exit, 0) << updated.err;
  EXPECT_EQ(updated.out, "keyfile: 0 records added to ARTRN001.DXY, 5 rewritten\n");
  std::vector<std::pair<std::string, std::string>> expected =
      testing::ReadAllRecords("ARTRN000.DXY");
  // In key order the open credit comes first, as a blank sorts before a digit, then CHECK 1, CHECK
  // 2, the invoice and the item of C00002. Index 2 is therefore CHECK 2, which the next check
  // confirms before the comparison relies on it.
  ASSERT_EQ(PutAmount(expected[2].second, itemfield::kAmount, -1100), 0);
  ASSERT_EQ(DecodeItem(expected[2].second).description, "CHECK 2   ");
  EXPECT_EQ(testing::ReadAllRecords("ARTRN001.DXY"), expected);

  // The key column must be the record's first 13 characters, or empty to
  // take them.
  const std::string header = csv.substr(0, csv.find('\n') + 1);
  // The key column names customer C00001 but the customerId column C00003, so the key built from
  // the fields differs from the one given.
  const std::string moved = "C00001000123S,C00003,000123,S,,11/01/26,,,0,1.00,MOVED\r\n";
  testing::WriteWholeFile("moved.csv", header + moved);
  const Result refused = RunKeyfile("import ARTRN001.DXY --layout ar-item moved.csv");
  EXPECT_EQ(refused.exit, 1);
  EXPECT_NE(refused.err.find("line 2: the key \"C00001000123S\" is not the record's first 13 "
                             "characters \"C00003000123S\""),
            std::string::npos)
      << refused.err;
  // Cutting the row at its first comma keeps that comma, so the key column is empty but the number
  // of values is unchanged. The key is then taken from the record, and as C00003000123S is new, no
  // --update is needed.
  testing::WriteWholeFile("moved.csv", header + moved.substr(moved.find(',')));
  EXPECT_EQ(RunKeyfile("import ARTRN001.DXY --layout ar-item moved.csv").exit, 0);
  EXPECT_EQ(DecodeItem(testing::ReadKeyedRecord("ARTRN001.DXY", "C00003000123S")).description,
            "MOVED     ");
}

// One CSV both changes a record and adds one. The changed record must keep what it holds outside
// the layout's fields; the added one has no old bytes to keep and is blank there.
TEST(KeyfileCsv, UpdateKeepsTheBytesOutsideTheFieldsAndANewRecordIsBlankThere) {
  testing::ScopedDataDir dir;
  Create("CORKC.DXY", kServiceItemRecordLength);
  ServiceItem consult;
  consult.code = "CONSULT      ";
  consult.price = 7500;
  consult.description[0] = "HOURLY RATE                             ";
  std::string record = NewServiceItemRecord();  // code 0 outside the fields
  ASSERT_EQ(EncodeServiceItem(record, consult), 0);
  testing::AddRecords("CORKC.DXY", {{"CONSULT", record}});

  const Result exported = RunKeyfile("export CORKC.DXY --layout service-item");
  ASSERT_EQ(exported.exit, 0) << exported.err;
  const std::string header = exported.out.substr(0, exported.out.find('\n') + 1);
  EXPECT_EQ(header,
            "code,productCode,unitOfMeasure,cost,price,taxable,periodCost,periodPrice,yearCost,"
            "yearPrice,description[0],description[1],description[2],description[3]\r\n");
  std::string row = exported.out.substr(header.size());
  ASSERT_EQ(row, "CONSULT,,EA,0.00,75.00,T,0.00,0.00,0.00,0.00,HOURLY RATE,,,\r\n");
  row.replace(row.find("75.00"), 5, "80.00");
  // The second row is a copy of the changed CONSULT row under another code. REPAIR is not on file,
  // so the same import has to add it while it rewrites CONSULT.
  std::string repair = row;
  repair.replace(0, 7, "REPAIR");
  testing::WriteWholeFile("items.csv", header + row + repair);

  const Result imported = RunKeyfile("import CORKC.DXY --layout service-item --update items.csv");
  ASSERT_EQ(imported.exit, 0) << imported.err;
  EXPECT_EQ(imported.out, "keyfile: 1 records added to CORKC.DXY, 1 rewritten\n");
  // Starts from the record as first stored and changes the price alone, so the comparison also
  // covers the bytes that no column shows.
  std::string expected = record;
  ASSERT_EQ(PutAmount(expected, servicefield::kPrice, 8000), 0);
  EXPECT_EQ(testing::ReadKeyedRecord("CORKC.DXY", "CONSULT"), expected);
  const std::string added = testing::ReadKeyedRecord("CORKC.DXY", "REPAIR");
  // Blanks up to the end of the last field, with every field of the row.
  std::string blank(207, ' ');
  // The REPAIR row copied the other values of the CONSULT row, so the same struct serves with a
  // new code and price. It is encoded over blanks, not over NewServiceItemRecord, whose bytes
  // outside the fields would differ.
  consult.code = "REPAIR       ";
  consult.price = 8000;
  ASSERT_EQ(EncodeServiceItem(blank, consult), 0);
  EXPECT_EQ(added, blank);
}

// Checks the exact export of the smaller layouts, copies two of the files through CSV, and changes
// the company header through its CSV without touching the system record beside it.
TEST(KeyfileCsv, TheLayoutsOfTheCompanyAndTheReferenceFiles) {
  testing::ScopedDataDir dir;
  testing::CompanySpec company;
  company.header.name = "QUILL TEST";
  company.header.address1 = "1 MAIN ST";
  company.ar = testing::ArData{};
  // Leaves COMPANY.DXY and SITAX.DXY, which the exports below read; GLAD.DXY is made by the test
  // itself.
  testing::MakeCompany(company);
  Create("GLAD.DXY", 34);
  std::string distribution;
  ASSERT_EQ(BuildGlDistribution({"V ", 4010, 1200, "SERV CHG  "}, AmountForm{}, distribution), 0);
  testing::AddRecords("GLAD.DXY", {{"V", distribution}});

  // The arguments after "export", and the whole of what must appear on standard output. The order
  // counts: the header update further down takes its CSV from exports[2].
  struct Export {
    const char* args;
    std::string csv;
  };
  const Export exports[] = {
      {"SITAX.DXY --layout sales-tax",
       "code,description,rate[0],rate[1],rate[2]\r\n"
       "000,SALES TAX 000,,,\r\n005,SALES TAX 005,,,\r\n"},
      {"GLAD.DXY --layout gl-distribution",
       "code,firstAccount,secondAccount,text\r\nV,4010.00,1200.00,SERV CHG\r\n"},
      // Of the company file only the header: the system record is not one.
      {"COMPANY.DXY --layout company-header",
       "key,name,address[0],address[1],address[2],topOfFormCode,moduleFlag[0],moduleFlag[1],"
       "moduleFlag[2],moduleFlag[3],moduleFlag[4],moduleFlag[5],moduleFlag[6],moduleFlag[7],"
       "formLetter,glAccountSize,compressCode,expandCode,resetCode\r\n"
       "CO,\"       QUILL TEST\",1 MAIN ST,,,000,N,N,N,N,N,N,N,N,H,5,000000000000000,"
       "000000000000000,000000000000000\r\n"},
  };
  for (const Export& e : exports) {
    SCOPED_TRACE(e.args);
    const Result r = RunKeyfile(std::string("export ") + e.args);
    EXPECT_EQ(r.exit, 0) << r.err;
    EXPECT_EQ(r.out, e.csv);
  }
  // The 4-character amounts come back as they were, the blank ones blank.
  for (const char* layout : {"sales-tax", "gl-distribution"}) {
    SCOPED_TRACE(layout);
    const std::string from = std::string(layout) == "sales-tax" ? "SITAX.DXY" : "GLAD.DXY";
    testing::WriteWholeFile("reference.csv",
                            RunKeyfile("export " + from + " --layout " + layout).out);
    // COPY.DXY has room for 256 characters a record where GLAD.DXY was created with 34, so equal
    // dumps show that the import does not pad records to the file's length. It is removed after
    // each pass so that the next layout starts with an empty file.
    Create("COPY.DXY", 256);
    const Result r =
        RunKeyfile("import COPY.DXY --layout " + std::string(layout) + " reference.csv");
    EXPECT_EQ(r.exit, 0) << r.err;
    EXPECT_EQ(Dump("COPY.DXY"), Dump(from));
    std::remove("COPY.DXY");
  }
  // Two line ends mean the header row and a single record: the layout picks the AR record out of
  // the company file and leaves out CO.
  const Result system = RunKeyfile("export COMPANY.DXY --layout ar-system");
  EXPECT_EQ(system.out.substr(system.out.find('\n') + 1, 3), "AR,");
  EXPECT_EQ(std::count(system.out.begin(), system.out.end(), '\n'), 2);

  // The header changed through its CSV: one field, the rest of the record
  // and the system record as they were.
  std::string csv = exports[2].csv;
  csv.replace(csv.find("1 MAIN ST"), 9, "2 HIGH ST");
  testing::WriteWholeFile("company.csv", csv);
  // Both records are read before the import. The header then gets the same change by PutText, and
  // the system record must stay equal to this copy.
  std::string header = testing::ReadKeyedRecord("COMPANY.DXY", "CO");
  const std::string systemRecord = testing::ReadKeyedRecord("COMPANY.DXY", "AR");
  const Result updated =
      RunKeyfile("import COMPANY.DXY --layout company-header --update company.csv");
  ASSERT_EQ(updated.exit, 0) << updated.err;
  ASSERT_EQ(PutText(header, cofield::kAddress, "2 HIGH ST"), 0);
  EXPECT_EQ(testing::ReadKeyedRecord("COMPANY.DXY", "CO"), header);
  EXPECT_EQ(testing::ReadKeyedRecord("COMPANY.DXY", "AR"), systemRecord);
}

// A customer row of the CSV, every field empty except those given.
std::string CustomerRow(const std::string& id, const std::string& name,
                        const std::string& lastDebitDate = "",
                        const std::string& creditLimit = "0.00") {
  // The fixed values and commas bring the row to the layout's 28 columns. Arguments go in as
  // given, without quoting, so a case can pass broken quotes or a value quoted by itself. The row
  // ends in a bare line feed, which the import must accept like CRLF.
  return id + "," + name + ",,,,,R,0,0,000,0," + lastDebitDate + ",0.00,0.00," + creditLimit +
         ",,0.00,0.00,0.00,0.00,0.00,0.00,,,0.00,0.00,0.00,0.00\n";
}

// Every case runs against the same file, and each must leave it as it was; otherwise the cases
// after it would start from other records.
TEST(KeyfileCsv, BadRowsAreEachToldByLineAndNothingIsAdded) {
  testing::ScopedDataDir dir;
  Create("ARMST000.DXY", kCustomerFileRecordLength);
  AddCustomers("ARMST000.DXY");
  const std::string header = RunKeyfile("export ARMST000.DXY --layout customer").out;
  const std::string headerRow = header.substr(0, header.find('\n') + 1);
  const std::string before = Dump("ARMST000.DXY");
  // A valid row put beside the bad ones: if rows were added as they are read, this one would reach
  // the file and change its dump.
  const std::string good = CustomerRow("C00009", "GOOD ROW");

  struct Case {
    const char* what;
    std::string csv;
    std::vector<std::string> says;
  };
  const Case cases[] = {
      {"a quoted line break, and the line after it counted",
       headerRow + CustomerRow("C00008", "\"TWO\r\nLINES\"") + good +
           CustomerRow("C00007", "X", "13/45/26"),
       {"line 2: name: holds a line break", "line 5: lastDebitDate: \"13/45/26\" is not a date"}},
      {"a missing column",
       headerRow + good + "C00008,SHORT,,,,,R,0,0,000,0,,0.00,0.00,0.00,,0.00\n",
       {"line 3: 17 values; the customer layout has 28 columns"}},
      {"a decimal comma",
       headerRow + good + CustomerRow("C00008", "X", "", "\"12,34\""),
       {"line 3: creditLimit: \"12,34\" is not an amount"}},
      {"a 26-character name",
       headerRow + good + CustomerRow("C00008", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"),
       {"line 3: name: \"ABCDEFGHIJKLMNOPQRSTUVWXYZ\" has 26 characters; the field holds 25"}},
      {"a key twice", headerRow + good + good, {"line 3: the key \"C00009\" is on line 2 too"}},
      {"a key on file",
       headerRow + good + CustomerRow("C00001", "AGAIN"),
       {"line 3: the key \"C00001\" is in ARMST000.DXY already (--update rewrites its record)"}},
      {"a blank key", headerRow + good + CustomerRow("", "NOBODY"), {"line 3: id is blank"}},
      {"an empty file", "", {"line 1: the file is empty"}},
      {"a character outside code page 437",
       headerRow + good + CustomerRow("C00008", "DAN’S CAFÉ"),
       {"line 3: name: holds the character \"’\" (U+2019), which the records' character set"}},
      {"Latin-1 bytes",
       headerRow + good + CustomerRow("C00008", "CAF\xC9"),
       {"line 3: name: is not UTF-8 text"}},
      {"a quote left open",
       headerRow + good + CustomerRow("C00008", "\"OPEN"),
       {"line 3: the quoted value 2 is not closed"}},
      {"a quote in an unquoted value",
       headerRow + good + CustomerRow("C00008", "5\" PIPE"),
       {"line 3: a quote inside the unquoted value 2"}},
      {"the header of another layout",
       "code,firstAccount,secondAccount,text\n" + good,
       {"line 1: the first row must be the header of the customer layout (keyfile export writes "
        "one): column 1 is \"code\", not id"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::WriteWholeFile("bad.csv", c.csv);
    const Result r = RunKeyfile("import ARMST000.DXY --layout customer bad.csv");
    EXPECT_EQ(r.exit, 1);
    // Each message carries the CSV's name and the line, so the expected texts start at "line" and
    // the name is added here.
    for (const std::string& s : c.says)
      EXPECT_NE(r.err.find("bad.csv: " + s), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("nothing was added to ARMST000.DXY"), std::string::npos) << r.err;
    EXPECT_EQ(Dump("ARMST000.DXY"), before);
  }
}

// Imports a CSV in the looser forms a spreadsheet writes, then decodes the stored records to see
// that they hold the normal forms.
TEST(KeyfileCsv, ACsvAsASpreadsheetWritesItIsImported) {
  testing::ScopedDataDir dir;
  Create("ARMST000.DXY", kCustomerFileRecordLength);
  // The file is still empty, so the export is just the header row, from which the column names are
  // taken.
  const std::string exported = RunKeyfile("export ARMST000.DXY --layout customer").out;
  // Every value quoted, CRLF, a byte-order mark, leading zeros of codes
  // dropped, dates and amounts in the spreadsheet's own short forms, and the
  // empty rows a spreadsheet leaves after the data. The values are written
  // as they stand between the quotes (quotes in them doubled).
  auto quoted = [](const std::vector<std::string>& cells) {
    std::string line;
    for (const std::string& c : cells) line += (line.empty() ? "\"" : ",\"") + c + "\"";
    return line + "\r\n";
  };
  std::vector<std::string> names;
  const std::string headerRow = exported.substr(0, exported.find('\r'));
  // Splits the header at its commas. At the last name find returns npos, which min turns into the
  // length, and the step past it ends the loop: for "a,b" the starts are 0, 2 and then 4, beyond
  // the length of 3.
  for (std::size_t from = 0; from <= headerRow.size();) {
    const std::size_t comma = std::min(headerRow.find(',', from), headerRow.size());
    names.push_back(headerRow.substr(from, comma - from));
    from = comma + 1;
  }
  // The rows below are filled by column index, so another number of columns would put values under
  // the wrong names.
  ASSERT_EQ(names.size(), 28u);
  // Columns not set stay empty, among them the number discountPercent at 10 and the amount
  // ytdDebits at 13: empty numeric values must be accepted too.
  std::vector<std::string> obrien(28, "");
  obrien[0] = "C00010";
  obrien[1] = "O'BRIEN, \"\"PAT\"\"";
  obrien[5] = "555-1234";
  obrien[6] = "R";
  obrien[7] = obrien[8] = "0";
  obrien[9] = "5";
  obrien[11] = "1/5/2027";
  obrien[12] = "1234.5";
  obrien[14] = "2000";
  // Starts from 0 in every column, which suits codes and amounts; the text and date columns are
  // then emptied or given values of their own.
  std::vector<std::string> ecole(28, "0");
  ecole[0] = "C00011";
  ecole[1] = "ÉCOLE ½ PRIX";
  ecole[2] = ecole[3] = ecole[4] = ecole[5] = ecole[11] = ecole[22] = ecole[23] = "";
  ecole[6] = "B";
  ecole[15] = "12/31/49";
  // The byte-order mark stands before the first quote and must not become part of the name id.
  // Each row of 27 commas is 28 empty values; it is skipped, where a row with values but no id is
  // refused as blank.
  const std::string csv = "\xEF\xBB\xBF" + quoted(names) + quoted(obrien) + quoted(ecole) +
                          std::string(27, ',') + "\r\n" + std::string(27, ',') + "\r\n";
  testing::WriteWholeFile("from-spreadsheet.csv", csv);

  const Result r = RunKeyfile("import ARMST000.DXY --layout customer from-spreadsheet.csv");
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.out, "keyfile: 2 records added to ARMST000.DXY\n");
  const Customer o = DecodeCustomer(testing::ReadKeyedRecord("ARMST000.DXY", "C00010"));
  EXPECT_EQ(o.name, "O'BRIEN, \"PAT\"           ");
  EXPECT_EQ(o.telephone, "555-1234    ");
  EXPECT_EQ(o.salesTaxCode, 5);
  EXPECT_EQ(CustomerTaxKey(o), "005");
  EXPECT_EQ(o.lastDebitDate, Day("01/05/27"));
  EXPECT_EQ(o.lastCreditDate, kEmptyDate);
  // 1234.5 is read as 1234.50 and 2000 as whole units, giving 123450 and 200000 cents.
  EXPECT_EQ(o.lastDebitAmount, 123450);
  EXPECT_EQ(o.creditLimit, 200000);
  const Customer e = DecodeCustomer(testing::ReadKeyedRecord("ARMST000.DXY", "C00011"));
  // The literal is split after \x90 because the C of COLE is a hex digit and would be read as part
  // of the escape.
  EXPECT_EQ(e.name,
            "\x90"
            "COLE \xAB PRIX             ");
  EXPECT_EQ(e.accountType, "B");
  EXPECT_EQ(e.lastCreditDate, Day("12/31/49"));
}

// Exit 2 stands for a command line that cannot be understood, exit 1 for a well-formed command
// that its files do not allow.
TEST(KeyfileCsv, BadUse) {
  testing::ScopedDataDir dir;
  Create("ARMST000.DXY", kCustomerFileRecordLength);
  Create("ARTRN000.DXY", kItemFileRecordLength);
  struct Case {
    const char* args;
    int exit;
    const char* says;
  };
  const Case cases[] = {
      {"export ARMST000.DXY", 2, "--layout LAYOUT is needed"},
      {"export ARMST000.DXY --layout clients", 2, "no record layout clients"},
      {"export ARMST000.DXY --layout customer --update", 2, "unknown option --update"},
      {"import ARMST000.DXY --layout customer", 2, "import takes a keyed file"},
      {"export ARTRN000.DXY --layout customer", 1,
       "ARTRN000.DXY: its records are 42 characters, the fields of customer take 199"},
      {"import ARMST000.DXY --layout customer missing.csv", 1, "missing.csv: cannot be read"},
      {"export ARMST000.DXY --layout company-header", 1, "no company-header record (key CO)"},
      {"export ARMST000.DXY --layout customer --output no/such/dir/c.csv", 1,
       "the CSV could not be written"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const Result r = RunKeyfile(c.args);
    EXPECT_EQ(r.exit, c.exit);
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
  }
}

}  // namespace
}  // namespace qm
