/*
 * Turns keyed records into CSV cells and lines, and CSV text back into checked records. On the way
 * in, the text is split into rows, the header is compared with the columns derived from the
 * layout, and each data row is built into a blank record field by field. Problems are collected
 * with their line numbers instead of stopping at the first, so one run can report many; a bad
 * header is the exception. Values are UTF-8 in the CSV and code page 437 in the records, and they
 * are converted before a field sees them, so widths count characters. PutCsvValues later lays the
 * values of a checked row over a record.
 */
#include "tools/record_csv.h"

#include <cstdio>
#include <map>

#include "console/screen.h"
#include "files/keyed.h"
#include "shared/convert.h"

namespace qm {

namespace {

// ---------------------------------------------------------------- CSV text

bool IsLineEnd(char c) {
  return c == '\n' || c == '\r';
}

// Steps over one line end (CRLF counts once) at text[pos].
void SkipLineEnd(std::string_view text, std::size_t& pos, int& line) {
  // The caller must already stand on a line end, as text[pos] is read without a test.
  if (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') ++pos;
  ++pos;
  ++line;
}

// Steps to the end of the physical line, for a row that cannot be read.
void SkipRestOfLine(std::string_view text, std::size_t& pos) {
  while (pos < text.size() && !IsLineEnd(text[pos])) ++pos;
}

// Indexes count from 0 and messages from 1, so index 0 reads "value 1".
std::string ValueNumber(std::size_t index) {
  return "value " + std::to_string(index + 1);
}

// One quoted value from the opening quote at text[pos]; false when it is not
// closed before the end of the text.
bool QuotedValue(std::string_view text, std::size_t& pos, int& line, std::string& cell) {
  ++pos;
  while (pos < text.size()) {
    const char c = text[pos];
    if (c == '"') {
      // A doubled quote stands for one quote in the value: "a""b" in the text gives a"b. A single
      // one closes the value.
      if (pos + 1 < text.size() && text[pos + 1] == '"') {
        cell += '"';
        pos += 2;
        continue;
      }
      ++pos;
      return true;
    }
    // Both characters stay in the value but count as one line; taken one by one, CR and LF would
    // each raise the line number.
    if (c == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') {
      cell += "\r\n";
      pos += 2;
      ++line;
      continue;
    }
    if (IsLineEnd(c)) ++line;
    cell += c;
    ++pos;
  }
  // The search for the closing quote has used up the text, so pos is at its end and no row
  // follows.
  return false;
}

// One row from text[pos]; pos ends after the row's line end.
CsvRow NextRow(std::string_view text, std::size_t& pos, int& line) {
  CsvRow row;
  // Taken before any value is read, because a quoted value with line breaks moves line on.
  row.line = line;
  for (;;) {
    std::string cell;
    if (pos < text.size() && text[pos] == '"') {
      if (!QuotedValue(text, pos, line, cell)) {
        row.problem = "the quoted " + ValueNumber(row.cells.size()) + " is not closed";
        return row;
      }
      if (pos < text.size() && text[pos] != ',' && !IsLineEnd(text[pos])) {
        // The rest of the line is dropped, which leaves pos on the line end, so the next row
        // starts in the right place.
        row.problem = "text after the closing quote of " + ValueNumber(row.cells.size());
        SkipRestOfLine(text, pos);
      }
    } else {
      while (pos < text.size() && text[pos] != ',' && !IsLineEnd(text[pos])) cell += text[pos++];
      // The first problem of a row is the one kept. Reading goes on after it so that the end of
      // the row is still found.
      if (row.problem.empty() && cell.find('"') != std::string::npos) {
        row.problem = "a quote inside the unquoted " + ValueNumber(row.cells.size()) +
                      " (a value with quotes is quoted, its quotes doubled)";
      }
    }
    // A comma at the end of a row is followed by one more pass that adds an empty value: "a,"
    // gives two values, also at the end of the text.
    row.cells.push_back(std::move(cell));
    if (pos >= text.size()) return row;
    if (IsLineEnd(text[pos])) {
      SkipLineEnd(text, pos, line);
      return row;
    }
    ++pos;  // the comma
  }
}

// A row with a problem is not empty, or SplitCsv would drop it unreported. A row of nothing but
// commas is empty, like a blank line.
bool Empty(const CsvRow& row) {
  if (!row.problem.empty()) return false;
  for (const std::string& cell : row.cells)
    if (!cell.empty()) return false;
  return true;
}

// The first test also guards front() and back(), which need at least one character.
bool NeedsQuotes(std::string_view cell) {
  if (cell.empty()) return false;
  return cell.find_first_of(",\"\r\n") != std::string_view::npos || cell.front() == ' ' ||
         cell.back() == ' ';
}

// ---------------------------------------------------------------- characters

std::string ToUtf8(std::string_view cp437) {
  // The result can be longer than the input, as a character beyond ASCII takes two or more bytes
  // in UTF-8.
  std::string out;
  for (const char c : cp437) out += Cp437ToUtf8(static_cast<std::uint8_t>(c));
  return out;
}

// Decodes one well-formed UTF-8 sequence at text[pos]; false for a malformed
// one (pos is then unchanged).
bool DecodeUtf8(std::string_view text, std::size_t& pos, char32_t& cp) {
  const auto lead = static_cast<unsigned char>(text[pos]);
  int extra = 0;
  // The smallest code point that needs this many bytes. Anything below it is an overlong form: C0
  // AF would decode to 2F, which is under 80, and is refused.
  char32_t least = 0;
  if (lead < 0x80) {
    cp = lead;
    ++pos;
    return true;
  } else if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    cp = lead & 0x1F;
    least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    cp = lead & 0x0F;
    least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    cp = lead & 0x07;
    least = 0x10000;
  } else {
    return false;
  }
  // The last continuation byte is at pos + extra, so that index must lie inside the text before
  // the loop reads it.
  if (pos + static_cast<std::size_t>(extra) >= text.size()) return false;
  for (int i = 1; i <= extra; ++i) {
    const auto b = static_cast<unsigned char>(text[pos + static_cast<std::size_t>(i)]);
    if ((b & 0xC0) != 0x80) return false;
    // Each continuation byte adds six bits: C3 A9 starts with 3, and 3 * 64 + 41 gives 233, which
    // is U+00E9.
    cp = (cp << 6) | (b & 0x3F);
  }
  // Besides overlong forms, this refuses the surrogates D800 to DFFF and values past the end of
  // Unicode. pos moves only after this test.
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
  pos += static_cast<std::size_t>(extra) + 1;
  return true;
}

// Pads to four hex digits, so E9 gives U+00E9. The largest code point, U+10FFFF, still fits the
// buffer.
std::string CodePointName(char32_t cp) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(cp));
  return name;
}

// A value in UTF-8 as the records' code-page-437 bytes; "" when it converts,
// else what is wrong.
std::string ToRecordCharacters(std::string_view utf8, std::string& cp437) {
  cp437.clear();
  for (std::size_t pos = 0; pos < utf8.size();) {
    // DecodeUtf8 moves pos past the character; the start is kept so the message can show its
    // original bytes.
    const std::size_t start = pos;
    char32_t cp = 0;
    if (!DecodeUtf8(utf8, pos, cp)) return "is not UTF-8 text";
    if (cp == '\n' || cp == '\r') return "holds a line break; no field holds one";
    const std::uint8_t byte = UnicodeToCp437(cp);
    // A '?' from the conversion counts as "no such character", unless the text itself holds a
    // question mark.
    if (byte == '?' && cp != U'?') {
      // Control characters are named by their number alone, as printing them would garble the
      // message.
      const std::string shown =
          cp >= 0x20 ? "\"" + std::string(utf8.substr(start, pos - start)) + "\" " : "";
      return "holds the character " + shown + "(" + CodePointName(cp) +
             "), which the records' character set (code page 437) does not have";
    }
    cp437 += static_cast<char>(byte);
  }
  return "";
}

// ---------------------------------------------------------------- values

bool Digits(std::string_view s, std::size_t least, std::size_t most, int& value) {
  if (s.size() < least || s.size() > most) return false;
  value = 0;
  for (const char c : s) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

// A date as a spreadsheet may write it back (1/5/27, 01/05/2027) as
// MM/DD/YY; other texts stay as they are.
std::string UsDate(std::string_view text) {
  const auto first = text.find('/');
  // Without a first slash the search starts at npos and finds nothing. Adding 1 to npos would wrap
  // to 0 and search from the beginning.
  const auto second = text.find('/', first == std::string_view::npos ? first : first + 1);
  if (first == std::string_view::npos || second == std::string_view::npos) return std::string(text);
  int month = 0;
  int day = 0;
  int year = 0;
  const std::string_view y = text.substr(second + 1);
  // The size test on the year is needed beside Digits, whose range of 2 to 4 would let three
  // digits through.
  if (!Digits(text.substr(0, first), 1, 2, month) ||
      !Digits(text.substr(first + 1, second - first - 1), 1, 2, day) ||
      !(y.size() == 2 || y.size() == 4) || !Digits(y, 2, 4, year))
    return std::string(text);
  if (y.size() == 4) {
    // In these hundred years each two-digit year occurs once, so 2027 can become 27 and 1999 can
    // become 99. 1927 would also become 27, so it keeps its text for ParseField to judge.
    if (year < 1950 || year > 2049) return std::string(text);
    year %= 100;
  }
  // Month and day have only been tested for digits: 13/45/27 comes out unchanged and is left to
  // ParseField.
  char date[40];
  std::snprintf(date, sizeof date, "%02d/%02d/%02d", month, day, year);
  return date;
}

// The value as ParseField takes it: texts as they are, flags y and n as Y
// and N, the blanks around other values dropped, dates in MM/DD/YY.
std::string Prepared(const RecordField& f, std::string_view value) {
  // Blanks can be part of a text, so kText is not trimmed. A flag is not trimmed either: " y" goes
  // on as it is.
  switch (f.form) {
    case FieldForm::kText:
      return std::string(value);
    case FieldForm::kFlag:
      if (value == "y" || value == "n") return value == "y" ? "Y" : "N";
      return std::string(value);
    case FieldForm::kDate2:
      return UsDate(Trim(value));
    default:
      return std::string(Trim(value));
  }
}

// What the field takes, for the message about a value it refused.
std::string Takes(const RecordField& f) {
  switch (f.form) {
    case FieldForm::kText:
      return "text of at most " + std::to_string(f.width) + " characters";
    case FieldForm::kFlag:
      return "Y or N";
    case FieldForm::kDigits:
      return "a whole number of 0 or more of at most " + std::to_string(f.width) + " digits";
    case FieldForm::kNumber:
      return "a whole number of at most " + std::to_string(f.width) + " characters";
    case FieldForm::kInt2:
      return "a whole number from -32768 to 32767";
    case FieldForm::kDate2:
      return "a date MM/DD/YY";
    case FieldForm::kAmount5:
      return "an amount with at most two decimals after a point (1234.50)";
    case FieldForm::kAmount4:
      return "an amount of 0 to 42949672.95 with at most two decimals after a point";
  }
  // Reached only by a form that has no case above; a new FieldForm needs its own text there.
  return "?";
}

// The message shows the cell as typed, but characters is its length after conversion. The cell's
// own size would count bytes, two for a letter such as U+00E9.
std::string Refusal(const CsvColumn& c, std::string_view cell, std::size_t characters, int st) {
  const std::string quoted = "\"" + std::string(cell) + "\"";
  if (st == status::kOverflow && c.field->form == FieldForm::kText) {
    return c.name + ": " + quoted + " has " + std::to_string(characters) +
           " characters; the field holds " + std::to_string(c.field->width);
  }
  if (st == status::kOverflow)
    return c.name + ": " + quoted + " is out of range for " + Takes(*c.field);
  return c.name + ": " + quoted + " is not " + Takes(*c.field);
}

// True when the first field covers exactly the key's bytes. CsvColumns then adds no "key" column,
// and messages about a blank key use that field's name.
bool KeyIsFirstField(const RecordLayout& layout) {
  if (layout.fields.empty()) return false;
  const RecordField& f = layout.fields.front();
  return f.position == 1 && f.width == layout.keyLength && f.occurs == 1;
}

// The resize would also cut a key longer than kMaxKeyLength.
std::string Padded(std::string key) {
  key.resize(static_cast<std::size_t>(kMaxKeyLength), ' ');
  return key;
}

// The checks of one data row; problems go to `out`, with the row's line.
struct RowCheck {
  const RecordLayout& layout;
  const std::vector<CsvColumn>& columns;
  // Refers to the problem list of the result being built, so problems land there at once, in the
  // order the rows are read.
  std::vector<CsvProblem>& out;
  // Lasts over all rows of the CSV, while bad is reset for each row; one RowCheck must therefore
  // read the whole text.
  std::map<std::string, int> firstLine;  // key -> the line it is first on
  bool bad = false;

  void Problem(int line, std::string text) {
    out.push_back({line, std::move(text)});
    bad = true;
  }

  // The row as a record; false when it has a problem.
  bool Read(const CsvRow& row, CsvRecord& r) {
    bad = false;
    // The values of a row that could not be split are incomplete, so no further check is made on
    // them.
    if (!row.problem.empty()) {
      Problem(row.line, row.problem);
      return false;
    }
    // Values match columns by position alone, so a wrong count makes every later message doubtful.
    // Equal sizes also make row.cells[i] valid in the loop below.
    if (row.cells.size() != columns.size()) {
      Problem(row.line, std::to_string(row.cells.size()) + " values; the " +
                            std::string(layout.name) + " layout has " +
                            std::to_string(columns.size()) + " columns");
      return false;
    }
    r.line = row.line;
    // The record starts as blanks over the extent of all fields; bytes that no field covers stay
    // blank.
    r.record.assign(static_cast<std::size_t>(FieldsExtent(layout)), ' ');
    r.values.clear();
    std::string keyColumn;
    for (std::size_t i = 0; i < columns.size(); ++i) {
      const CsvColumn& c = columns[i];
      std::string value;
      const std::string problem = ToRecordCharacters(row.cells[i], value);
      if (!problem.empty()) {
        Problem(row.line, c.name + ": " + problem);
        // An empty value holds the column's place, as PutCsvValues matches values to columns by
        // position. The loop goes on so that the other columns are checked too.
        r.values.emplace_back();
        continue;
      }
      if (!c.field) {
        // The key column has no field to parse into. Its text is kept to be compared with the key
        // that the parsed fields produce.
        keyColumn = std::string(TrimRight(value));
        r.values.push_back(value);
        continue;
      }
      value = Prepared(*c.field, value);
      const int st = ParseField(r.record, *c.field, value, c.index);
      if (st != status::kDone) Problem(row.line, Refusal(c, row.cells[i], value.size(), st));
      r.values.push_back(std::move(value));
    }
    // The key is read out of the record's own bytes, so it means something only when all fields
    // were parsed.
    if (bad) return false;
    const auto keyLength = static_cast<std::size_t>(layout.keyLength);
    const std::string key(TrimRight(std::string_view(r.record).substr(0, keyLength)));
    const std::string keyName = KeyIsFirstField(layout) ? columns.front().name : "the key";
    // keyColumn stays empty when the layout has no separate key column or the cell was left blank;
    // then the key comes from the fields alone.
    if (!keyColumn.empty() && keyColumn != key) {
      Problem(row.line, "the key \"" + ShownKey(keyColumn) + "\" is not the record's first " +
                            std::to_string(keyLength) + " characters \"" + ShownKey(key) +
                            "\" (leave the key empty to take them)");
    } else if (key.empty()) {
      Problem(row.line, keyName + " is blank");
    } else if (!layout.onlyKey.empty() && key != layout.onlyKey) {
      Problem(row.line, "the key is \"" + ShownKey(key) + "\"; the " + std::string(layout.name) +
                            " record's key is " + std::string(layout.onlyKey));
    } else if (!layout.equalKeys) {
      const auto [at, first] = firstLine.emplace(key, row.line);
      if (!first) {
        Problem(row.line, "the key \"" + ShownKey(key) + "\" is on line " +
                              std::to_string(at->second) + " too; the " + std::string(layout.name) +
                              " file keeps one record per key");
      }
    }
    r.key = Padded(key);
    return !bad;
  }
};

// Names are compared exactly and before the count, so a column missing in the middle is reported
// at the place where the names first differ.
std::string HeaderProblem(const RecordLayout& layout, const std::vector<CsvColumn>& columns,
                          const CsvRow& header) {
  if (!header.problem.empty()) return header.problem;
  const std::string want = "the first row must be the header of the " + std::string(layout.name) +
                           " layout (keyfile export writes one): ";
  for (std::size_t i = 0; i < columns.size() && i < header.cells.size(); ++i) {
    if (header.cells[i] != columns[i].name) {
      return want + "column " + std::to_string(i + 1) + " is \"" + header.cells[i] + "\", not " +
             columns[i].name;
    }
  }
  if (header.cells.size() != columns.size()) {
    return want + std::to_string(header.cells.size()) + " columns, not " +
           std::to_string(columns.size());
  }
  return "";
}

}  // namespace

std::vector<CsvRow> SplitCsv(std::string_view text) {
  // Skips the three bytes of the UTF-8 byte-order mark, which would otherwise become part of the
  // first column's name.
  std::size_t pos = text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
  int line = 1;
  std::vector<CsvRow> rows;
  while (pos < text.size()) {
    CsvRow row = NextRow(text, pos, line);
    // NextRow has already counted the lines of a dropped row, so later rows keep their true line
    // numbers.
    if (!Empty(row)) rows.push_back(std::move(row));
  }
  return rows;
}

std::string CsvLine(const std::vector<std::string>& cells) {
  std::string line;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) line += ',';
    const std::string& cell = cells[i];
    if (!NeedsQuotes(cell)) {
      line += cell;
      continue;
    }
    line += '"';
    for (const char c : cell) {
      // Puts a second quote before each quote of the value, which QuotedValue turns back into one.
      if (c == '"') line += '"';
      line += c;
    }
    line += '"';
  }
  return line + "\r\n";
}

// Reading and writing both take their columns from here, which keeps header, cells and values in
// the same order. A field X with three occurrences gives X[0], X[1] and X[2].
std::vector<CsvColumn> CsvColumns(const RecordLayout& layout) {
  std::vector<CsvColumn> columns;
  if (!KeyIsFirstField(layout)) columns.push_back({"key", nullptr, 0});
  for (const RecordField& f : layout.fields) {
    for (int i = 0; i < f.occurs; ++i) {
      std::string name(f.name);
      if (f.occurs > 1) name += "[" + std::to_string(i) + "]";
      // The column points at the layout's field and does not copy it, so the columns must not
      // outlive the fields.
      columns.push_back({std::move(name), &f, i});
    }
  }
  return columns;
}

std::vector<std::string> RecordCells(const RecordLayout& layout, std::string_view record) {
  const std::string_view key = record.substr(0, static_cast<std::size_t>(layout.keyLength));
  std::vector<std::string> cells;
  for (const CsvColumn& c : CsvColumns(layout))
    cells.push_back(c.field ? ToUtf8(FormatField(record, *c.field, c.index)) : ShownKey(key));
  return cells;
}

CsvRecords ReadCsvRecords(const RecordLayout& layout, std::string_view text) {
  CsvRecords result;
  const std::vector<CsvRow> rows = SplitCsv(text);
  const std::vector<CsvColumn> columns = CsvColumns(layout);
  if (rows.empty()) {
    result.problems.push_back({1, "the file is empty; its first row must be the header of the " +
                                      std::string(layout.name) +
                                      " layout (keyfile export writes one)"});
    return result;
  }
  if (std::string problem = HeaderProblem(layout, columns, rows.front()); !problem.empty()) {
    result.problems.push_back({rows.front().line, std::move(problem)});
    return result;
  }
  // The problem list goes in by reference, so result must stay in place while check is in use.
  RowCheck check{layout, columns, result.problems};
  for (std::size_t i = 1; i < rows.size(); ++i) {
    CsvRecord r;
    if (check.Read(rows[i], r)) result.records.push_back(std::move(r));
  }
  return result;
}

// Fields before the failing one have already been put when an error is returned, so the caller
// should then discard the record.
int PutCsvValues(const RecordLayout& layout, const CsvRecord& row, std::string& record) {
  const std::vector<CsvColumn> columns = CsvColumns(layout);
  if (row.values.size() != columns.size()) return status::kBadArgument;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    // The key column has no field to put; the key's bytes change only through the fields that
    // cover them.
    if (!columns[i].field) continue;
    const int st = ParseField(record, *columns[i].field, row.values[i], columns[i].index);
    if (st != status::kDone) return st;
  }
  return status::kDone;
}

std::string ShownKey(std::string_view key) {
  return ToUtf8(TrimRight(key));
}

}  // namespace qm
