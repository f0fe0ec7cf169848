/*
 * Turns a field's position, width and form into typed reads and writes on a record held as a byte
 * string. Reads take their characters through Bytes, which hides a short record, and then a
 * decoder chosen by the form. Writes check or pack the value first and touch the record only
 * through Store, so a refused value changes nothing. FormatField and ParseField lay a readable
 * text form over the same paths, and RecordPuts chains several puts behind one status.
 */
#include "files/record.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>

#include "console/dates.h"
#include "shared/convert.h"

namespace qm {

namespace {

// The 0-based offset of an occurrence. For position 29, stride 4 and index 2 it is 29 + 8 - 1 =
// 36. The index is not checked against occurs, so callers keep it in range.
std::size_t At(const RecordField& f, int index) {
  return static_cast<std::size_t>(FieldPosition(f, index) - 1);
}

std::size_t Width(const RecordField& f) {
  return static_cast<std::size_t>(f.width);
}

// The field's bytes, blank where the record is shorter.
std::string Bytes(std::string_view record, const RecordField& f, int index) {
  const std::size_t at = At(f, index);
  // substr throws when its start lies past the end, so a field wholly beyond a short record takes
  // the empty view instead and is then filled with blanks.
  std::string field(at < record.size() ? record.substr(at, Width(f)) : std::string_view{});
  field.resize(Width(f), ' ');
  return field;
}

// Replaces the field's bytes; bytes has exactly the field's width.
int Store(std::string& record, const RecordField& f, int index, std::string_view bytes) {
  const std::size_t at = At(f, index);
  // Only ever grows the record. Without this, replace would throw for a start past the end, or
  // lengthen the record by an uneven amount. A longer record keeps its tail.
  if (record.size() < at + Width(f)) record.resize(at + Width(f), ' ');
  record.replace(at, Width(f), bytes);
  return status::kDone;
}

bool IsAmount(FieldForm form) {
  return form == FieldForm::kAmount5 || form == FieldForm::kAmount4;
}

bool IsInt2(FieldForm form) {
  return form == FieldForm::kInt2 || form == FieldForm::kDate2;
}

bool AllDigits(std::string_view s) {
  if (s.empty()) return false;
  for (char ch : s)
    if (ch < '0' || ch > '9') return false;
  return true;
}

// A whole number: an optional minus and digits, nothing else.
bool ParseWhole(std::string_view s, long long& value) {
  // Eighteen characters, the minus included, always fit a long long, so the from_chars result
  // below needs no overflow check.
  if (s.empty() || s.size() > 18) return false;
  const bool negative = s.front() == '-';
  if (negative) s.remove_prefix(1);
  // Also refuses a lone "-", since AllDigits is false for an empty text.
  if (!AllDigits(s)) return false;
  std::from_chars(s.data(), s.data() + s.size(), value);
  if (negative) value = -value;
  return true;
}

// An amount with up to two decimals ("-12.3"), in hundredths.
bool ParseHundredths(std::string_view s, long long& hundredths) {
  // Splits at the first point. A second one stays in the fraction and fails the digit test there.
  const auto point = s.find('.');
  std::string_view whole = s.substr(0, point);
  std::string_view fraction = point == std::string_view::npos ? "" : s.substr(point + 1);
  // The sign is taken from the text, not from the parsed number: in "-0.50" the whole part is 0
  // and would lose it.
  const bool negative = !whole.empty() && whole.front() == '-';
  if (negative) whole.remove_prefix(1);
  // Refuses "", "-" and ".", while ".5" and "5." pass with the absent side counting as zero.
  if (whole.empty() && fraction.empty()) return false;
  if ((!whole.empty() && !AllDigits(whole)) || fraction.size() > 2 ||
      (!fraction.empty() && !AllDigits(fraction)) || whole.size() > 15)
    return false;
  long long units = 0;
  if (!whole.empty()) std::from_chars(whole.data(), whole.data() + whole.size(), units);
  std::string cents(fraction);
  // Fills the fraction on the right, so "12.3" gives "30" and 12 * 100 + 30 = 1230, not 1203.
  cents.resize(2, '0');
  long long part = 0;
  std::from_chars(cents.data(), cents.data() + 2, part);
  hundredths = units * 100 + part;
  if (negative) hundredths = -hundredths;
  return true;
}

std::string TwoDecimals(long long hundredths) {
  // Negates in unsigned arithmetic, where even the smallest long long has a magnitude. The sign is
  // printed separately because -5 / 100 is 0, and the text must be "-0.05".
  const unsigned long long magnitude = hundredths < 0
                                           ? 0ULL - static_cast<unsigned long long>(hundredths)
                                           : static_cast<unsigned long long>(hundredths);
  char text[32];
  std::snprintf(text, sizeof text, "%s%llu.%02llu", hundredths < 0 ? "-" : "", magnitude / 100,
                magnitude % 100);
  return text;
}

int PutInt2(std::string& record, const RecordField& f, long long value, int index) {
  // The range is tested on the long long, before the cast to int could change the value.
  if (value < -32768 || value > 32767) return status::kOverflow;
  return Store(record, f, index, PackInt2(static_cast<int>(value)));
}

}  // namespace

const RecordField* FindField(const RecordLayout& layout, std::string_view name) {
  // The result points into the layout's own field array and lives as long as that array.
  for (const RecordField& f : layout.fields)
    if (f.name == name) return &f;
  return nullptr;
}

int FieldsExtent(const RecordLayout& layout) {
  int extent = 0;
  // Measures to the last occurrence: position 29, width 4, three occurrences and stride 4 end at
  // 37 + 4 - 1 = 40.
  for (const RecordField& f : layout.fields)
    extent = std::max(extent, FieldPosition(f, f.occurs - 1) + f.width - 1);
  return extent;
}

const RecordLayout* FindRecordLayout(std::string_view name) {
  for (const RecordLayout* layout : RecordLayouts())
    if (layout->name == name) return layout;
  return nullptr;
}

std::string GetText(std::string_view record, const RecordField& f, int index) {
  return Bytes(record, f, index);
}

int GetFlag(std::string_view record, const RecordField& f, int index) {
  // Looks at the first byte only, so a blank or a lower-case "y" reads as 0.
  return Bytes(record, f, index).front() == 'Y' ? -1 : 0;
}

int GetInt(std::string_view record, const RecordField& f, int index) {
  if (IsInt2(f.form)) return UnpackInt2(Bytes(record, f, index));
  // GetAmount calls back into GetInt for other forms. The two cannot loop, because the amount
  // forms sent there are the ones it decodes itself.
  const double value = IsAmount(f.form) ? std::round(GetAmount(record, f, index))
                                        : DecimalValue(Bytes(record, f, index));
  // Casting a double outside the int range is undefined, so such a value reads as 0.
  return std::fabs(value) <= INT_MAX ? static_cast<int>(value) : 0;
}

double GetAmount(std::string_view record, const RecordField& f, int index) {
  return GetAmount(record, f, AmountForm{}, index);
}

double GetAmount(std::string_view record, const RecordField& f, const AmountForm& form, int index) {
  switch (f.form) {
    case FieldForm::kAmount5:
      return UnpackNumber(Bytes(record, f, index));
    case FieldForm::kAmount4:
      return UnpackAmount4(Bytes(record, f, index), form);
    default:
      return GetInt(record, f, index);
  }
}

int PutText(std::string& record, const RecordField& f, std::string_view value, int index) {
  // Refuses on length alone, even when the excess is only blanks.
  if (value.size() > Width(f)) return status::kOverflow;
  return Store(record, f, index, FixedWidth(value, Width(f)));
}

int PutFlag(std::string& record, const RecordField& f, int flag, int index) {
  return Store(record, f, index, FixedWidth(flag != 0 ? "Y" : "N", Width(f)));
}

int PutInt(std::string& record, const RecordField& f, long long value, int index) {
  switch (f.form) {
    case FieldForm::kDigits: {
      // A zero-filled field has no place for a sign. In width 3, 30 becomes "030" and 1000
      // overflows.
      if (value < 0) return status::kOverflow;
      const std::string digits = std::to_string(value);
      if (digits.size() > Width(f)) return status::kOverflow;
      return Store(record, f, index, std::string(Width(f) - digits.size(), '0') + digits);
    }
    case FieldForm::kNumber: {
      // The minus takes up a character: in width 2, -5 fits and -10 overflows.
      const std::string digits = std::to_string(value);
      if (digits.size() > Width(f)) return status::kOverflow;
      return Store(record, f, index, std::string(Width(f) - digits.size(), ' ') + digits);
    }
    case FieldForm::kInt2:
    case FieldForm::kDate2:
      return PutInt2(record, f, value, index);
    case FieldForm::kAmount5:
    case FieldForm::kAmount4:
      // The number is passed on unscaled: 5 means 5 cents in an Amount5 field and 5.00 in an
      // Amount4 field.
      return PutAmount(record, f, static_cast<double>(value), index);
    case FieldForm::kText:
    case FieldForm::kFlag:
      break;
  }
  return status::kBadArgument;
}

int PutAmount(std::string& record, const RecordField& f, double value, int index) {
  return PutAmount(record, f, value, AmountForm{}, index);
}

int PutAmount(std::string& record, const RecordField& f, double value, const AmountForm& form,
              int index) {
  std::string bytes;
  // Stays in force when the form is no amount or the width differs from the packed size, as Store
  // needs bytes of exactly the field's width.
  int st = status::kBadArgument;
  if (f.form == FieldForm::kAmount5 && f.width == kPackedNumberSize) {
    st = PackNumber(value, bytes);
  } else if (f.form == FieldForm::kAmount4 && f.width == 4) {
    st = PackAmount4(value, form, bytes);
  }
  return st == status::kDone ? Store(record, f, index, bytes) : st;
}

void RecordPuts::Text(const RecordField& f, std::string_view value, int index) {
  // Puts made before a failure remain in the record, so an encoder that must be all or nothing
  // works on a copy, as PutSalesTax does.
  if (status == status::kDone) status = PutText(record, f, value, index);
}

void RecordPuts::Flag(const RecordField& f, int flag, int index) {
  if (status == status::kDone) status = PutFlag(record, f, flag, index);
}

void RecordPuts::Int(const RecordField& f, long long value, int index) {
  if (status == status::kDone) status = PutInt(record, f, value, index);
}

void RecordPuts::Amount(const RecordField& f, double value, int index) {
  if (status == status::kDone) status = PutAmount(record, f, value, form, index);
}

std::string FormatField(std::string_view record, const RecordField& f, int index,
                        const AmountForm& form) {
  std::string bytes = Bytes(record, f, index);
  switch (f.form) {
    case FieldForm::kText:
    case FieldForm::kFlag:
      return std::string(TrimRight(bytes));
    case FieldForm::kDigits:
    case FieldForm::kNumber:
      return std::string(Trim(bytes));
    case FieldForm::kInt2:
      return std::to_string(UnpackInt2(bytes));
    case FieldForm::kDate2: {
      const int day = UnpackInt2(bytes);
      if (day == kEmptyDate) return "";
      std::string date;
      // A day that DaysToDate rejects is shown as its plain number, which ParseField can take
      // back.
      return DaysToDate(day, date) == 0 ? date : std::to_string(day);
    }
    case FieldForm::kAmount5:
      return TwoDecimals(static_cast<long long>(UnpackNumber(bytes)));
    case FieldForm::kAmount4:
      if (IsBlank(bytes)) return "";
      // Rounds rather than cuts, because a binary fraction may fall just short: 0.29 * 100 is
      // 28.999999999999996 and a cast would give 28.
      return TwoDecimals(std::llround(UnpackAmount4(bytes, form) * 100));
  }
  return bytes;
}

int ParseField(std::string& record, const RecordField& f, std::string_view text, int index,
               const AmountForm& form) {
  long long whole = 0;
  switch (f.form) {
    case FieldForm::kText:
      return PutText(record, f, text, index);
    case FieldForm::kFlag:
      if (!text.empty() && text != "Y" && text != "N") return status::kBadArgument;
      return PutText(record, f, text, index);
    case FieldForm::kDigits:
    case FieldForm::kNumber:
      // Stored directly, since PutInt has no number that stands for a blank field.
      if (text.empty()) return Store(record, f, index, std::string(Width(f), ' '));
      if (!ParseWhole(text, whole)) return status::kBadArgument;
      return PutInt(record, f, whole, index);
    case FieldForm::kInt2:
      if (text.empty()) return PutInt2(record, f, 0, index);
      return ParseWhole(text, whole) ? PutInt2(record, f, whole, index) : status::kBadArgument;
    case FieldForm::kDate2: {
      int day = kEmptyDate;
      if (text.empty()) return PutInt2(record, f, day, index);
      // Six digits or a text with slashes is a date; another whole number is
      // a day outside the date window, as FormatField shows it.
      const bool date = text.find('/') != std::string_view::npos || text.size() == 6;
      if (date)
        return DateToDays(text, day) == 0 ? PutInt2(record, f, day, index) : status::kBadArgument;
      // PutInt2 still limits the day: "12345" is stored, "40000" returns overflow.
      return ParseWhole(text, whole) ? PutInt2(record, f, whole, index) : status::kBadArgument;
    }
    case FieldForm::kAmount5:
    case FieldForm::kAmount4: {
      if (text.empty()) {
        // Four blanks keep "never written" apart from a stored zero, matching what FormatField
        // shows as empty.
        if (f.form == FieldForm::kAmount4) return Store(record, f, index, std::string(4, ' '));
        return PutAmount(record, f, 0, form, index);
      }
      long long hundredths = 0;
      if (!ParseHundredths(text, hundredths)) return status::kBadArgument;
      // "12.34" parses to 1234, which Amount5 takes as cents. Amount4 expects the value itself,
      // 12.34.
      const double value = f.form == FieldForm::kAmount5 ? static_cast<double>(hundredths)
                                                         : static_cast<double>(hundredths) / 100;
      return PutAmount(record, f, value, form, index);
    }
  }
  return status::kBadArgument;
}

}  // namespace qm
