// Keyed records as CSV, for spreadsheets: one row per record, a header row of
// the layout's field names, the key in the first column. Values are written
// as keyfile show writes them (amounts with two decimals, dates MM/DD/YY, the
// empty date empty, flags and codes as text) and read back through the same
// record layout, so the CSV has no description of a record of its own.
//
// The text is RFC 4180 CSV in UTF-8; records hold code-page-437 bytes. A
// repeated field has a column per occurrence, "name[i]" counted from 0.
//
// Pure: no file, no screen.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "files/record.h"

namespace qm {

// ---------------------------------------------------------------- CSV text

// One row of a CSV text: the line it starts on (1-based) and its values, or
// why it cannot be read.
struct CsvRow {
  int line = 0;
  std::vector<std::string> cells;
  std::string problem;
};

// The rows of a CSV text. A byte-order mark at the start is skipped; a row
// ends with CRLF, LF or CR outside quotes; a quoted value may hold commas,
// doubled quotes and line breaks. Rows without a character are skipped.
std::vector<CsvRow> SplitCsv(std::string_view text);

// One row as CSV ending with CRLF; a value is quoted when it holds a comma, a
// quote or a line break, or begins or ends with a blank.
std::string CsvLine(const std::vector<std::string>& cells);

// ---------------------------------------------------------------- records

// One column: the key (field nullptr) or one occurrence of a field. When the
// layout's first field is the whole key, that field's column is the key
// column; otherwise a column "key" comes before the fields.
struct CsvColumn {
  std::string name;
  const RecordField* field = nullptr;
  int index = 0;
};
std::vector<CsvColumn> CsvColumns(const RecordLayout& layout);

// The values of one record, in UTF-8; its key is its first keyLength
// characters.
std::vector<std::string> RecordCells(const RecordLayout& layout, std::string_view record);

// A record of the CSV checked against its layout.
struct CsvRecord {
  int line = 0;
  std::string key;                  // blank-padded to 26
  std::string record;               // a new record: blanks, with every field of the row
  std::vector<std::string> values;  // per column, in the records' character set
};
struct CsvProblem {
  int line = 0;
  std::string text;
};
struct CsvRecords {
  std::vector<CsvRecord> records;    // the rows without a problem
  std::vector<CsvProblem> problems;  // one entry per problem, in line order
};

// Every row of a CSV of the layout, checked: the header, the number of
// values, each value against its field (its form, its width, the character
// set), the key (not blank; twice only in a layout with equal keys; the
// layout's only key where it has one). A text without a header is a problem
// of line 1; after a bad header no row is read.
CsvRecords ReadCsvRecords(const RecordLayout& layout, std::string_view text);

// Puts the values of a checked CSV record into a record, field by field; the
// other bytes stay as they are. 0, or the status of the first put that failed.
[[nodiscard]] int PutCsvValues(const RecordLayout& layout, const CsvRecord& row,
                               std::string& record);

// The key as a person reads it: without its trailing blanks, in UTF-8.
std::string ShownKey(std::string_view key);

}  // namespace qm
