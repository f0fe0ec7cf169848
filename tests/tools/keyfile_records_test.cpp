// The keyfile tool's record verbs: records made from readable values by the
// layouts of the record units, and fields of a record changed in place.
#include <gtest/gtest.h>

#include "files/company.h"
#include "tests/support/testing.h"

namespace qm {
namespace {

using Result = testing::ToolRun;
using testing::RunKeyfile;

// Builds the header apart from MakeCompany, as the expected bytes for the comparisons below.
std::string Header() {
  CompanyHeaderFields fields;
  fields.name = "QUILL TEST COMPANY";
  std::string header;
  EXPECT_EQ(BuildCompanyHeader(fields, header), 0);
  return header;
}

// Changes one flag, compares the whole record with the expected bytes, then runs commands that
// must be refused and compares again after each.
TEST(KeyfileRecords, SetFieldsChangesOnlyTheFieldsNamed) {
  testing::ScopedDataDir dir;
  testing::CompanySpec company;
  company.header.name = "QUILL TEST COMPANY";
  testing::MakeCompany(company);
  std::string expected = Header();
  // Ties the expected bytes to the stored record before anything is changed, so a later difference
  // comes from set-fields and not from how the company was made.
  ASSERT_EQ(testing::ReadKeyedRecord("COMPANY.DXY", "CO"), expected);

  const Result set = RunKeyfile("set-fields COMPANY.DXY CO company-header 'moduleFlag[1]=Y'");
  EXPECT_EQ(set.exit, 0) << set.err;
  expected[106] = 'Y';  // the A/P flag, position 107
  EXPECT_EQ(testing::ReadKeyedRecord("COMPANY.DXY", "CO"), expected);

  struct Refused {
    const char* args;
    int exit;
    const char* says;
  };
  // Unknown layouts, occurrences out of range and values that do not fit the field are told as
  // wrong use, exit 2; a missing key or file gives exit 1.
  const Refused refused[] = {
      {"set-fields COMPANY.DXY CO company-header 'moduleFlag[8]=Y'", 2, "occurrences 0 to 7"},
      {"set-fields COMPANY.DXY CO company-header 'moduleFlag[1]=Y' topOfFormCode=12a", 2,
       "topOfFormCode=12a: not a digits"},
      {"set-fields COMPANY.DXY CO company-header name=A_NAME_LONGER_THAN_25_CHARS", 2,
       "does not fit in 25 characters"},
      {"set-fields COMPANY.DXY ZZ company-header 'moduleFlag[1]=Y'", 1,
       "no record under the key ZZ"},
      {"set-fields COMPANY.DXQ CO company-header 'moduleFlag[1]=Y'", 1, "no such file"},
      {"set-fields COMPANY.DXY CO company-headers 'moduleFlag[1]=Y'", 2, "no record layout"},
  };
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.args);
    const Result result = RunKeyfile(r.args);
    EXPECT_EQ(result.exit, r.exit);
    EXPECT_NE(result.err.find(r.says), std::string::npos) << result.err;
    EXPECT_EQ(testing::ReadKeyedRecord("COMPANY.DXY", "CO"), expected);  // nothing changed
  }
}

// Needs no keyed file: make-record only prints a line of key, tab and record in the form load
// reads.
TEST(KeyfileRecords, MakeRecordGivesALineForLoad) {
  testing::ScopedDataDir dir;
  const Result made =
      RunKeyfile("make-record gl-distribution code=V firstAccount=4010.00 'text=SERV CHG'");
  EXPECT_EQ(made.exit, 0) << made.err;
  // The key is the record's first two characters, trailing blanks dropped
  // (load fills them in again); an account not given stays blank.
  EXPECT_EQ(made.out, "V\tV h\\x1E\\x06\\x00    SERV CHG  \n");

  struct Refused {
    const char* args;
    const char* says;
  };
  const Refused refused[] = {
      {"make-record no-such-layout id=1", "no record layout no-such-layout"},
      {"make-record ap-vendor idx=V1", "no field idx in ap-vendor"},
      {"make-record ap-vendor id=V1 checkDate=02/30/26", "checkDate=02/30/26: not a date"},
      {"make-record ap-transaction vendorId=V1 amount=12.345", "not a amount"},
      {"make-record ap-vendor id=V1 'address[3]=X'", "occurrences 0 to 2"},
      {"make-record ap-vendor id=V1 name", "not FIELD=VALUE"},
      {"make-record ap-vendor name=NOBODY", "key (its first 6 characters) is blank"},
  };
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.args);
    const Result result = RunKeyfile(r.args);
    EXPECT_EQ(result.exit, 2);
    // Nothing may reach standard output on an error, or a caller passing it on to load would hand
    // over a bad line.
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find(r.says), std::string::npos) << result.err;
  }
}

}  // namespace
}  // namespace qm
