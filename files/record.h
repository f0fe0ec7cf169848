// Record layouts: every record unit describes its fields once, by position,
// width and stored form, and reads and writes them through the typed calls
// below. A record is a fixed-width byte string changed in place, so the
// bytes outside the fields a program writes survive untouched.
//
// A unit lists its fields as constants, for example
//
//   namespace custfield {
//   inline constexpr RecordField kName{"name", 7, 25, FieldForm::kText};
//   }
//   std::string name = GetText(record, custfield::kName);
//
// and registers its layout (RecordLayout) in the registry of record.cpp, so
// that tools can list, show and read records of any unit by its name.
//
// Pure: no file, no screen, no program frame. A put that does not fit its
// field returns status 6 (status::kOverflow) and leaves the field as it was;
// it never wraps or cuts a value.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "shared/convert.h"
#include "shared/status.h"

namespace qm {

// The stored forms of fields.
enum class FieldForm {
  kText,     // characters, blank-padded on the right
  kFlag,     // one character, "Y" or "N"; held as -1 (yes) / 0 (no)
  kDigits,   // a whole number 0 or more, zero-filled on the left ("030")
  kNumber,   // a whole number right-justified in blanks (" 5", "-5")
  kInt2,     // 2-byte signed integer, low byte first
  kDate2,    // a day number stored as kInt2; the empty date shows blank
  kAmount5,  // 5-byte packed number of whole cents
  kAmount4,  // 4-character packed amount (the value x 100, 0 or more)
};

// One field: where it stands (1-based) and how wide it is. A repeated group
// (the five terms codes of the A/R system record) is one field occurring
// `occurs` times, `stride` characters apart; occurrence i (0-based) stands at
// position + i * stride.
struct RecordField {
  std::string_view name;
  int position = 1;
  int width = 1;
  FieldForm form = FieldForm::kText;
  int occurs = 1;
  int stride = 0;
};

// The 1-based position of one occurrence of a field.
constexpr int FieldPosition(const RecordField& f, int index = 0) {
  return f.position + index * f.stride;
}

// One unit's record: its name in the registry ("customer"), the record
// length the file is created with, the key length, and its fields. The key
// is the record's first keyLength characters.
struct RecordLayout {
  std::string_view name;
  int recordLength = 0;
  int keyLength = 0;
  std::span<const RecordField> fields;
  // The file keeps several records under one key (the items of one document
  // and type, the G/L entries of one account); otherwise keys are unique.
  bool equalKeys = false;
  // The key of the layout's one record in a file that holds records of other
  // layouts too (the company header "CO" and the system records of the
  // company file); empty when every record of its file has this layout.
  std::string_view onlyKey = {};
};

// The length of the record the fields fill: the end of the last character
// of any field.
int FieldsExtent(const RecordLayout& layout);

// The layouts of every record unit, and one by name (nullptr when none).
std::span<const RecordLayout* const> RecordLayouts();
const RecordLayout* FindRecordLayout(std::string_view name);
// A field of a layout by name (nullptr when none).
const RecordField* FindField(const RecordLayout& layout, std::string_view name);

// ---------------------------------------------------------------- reading
// Bytes beyond the end of a short record read as blanks.

// The field's characters.
std::string GetText(std::string_view record, const RecordField& f, int index = 0);
// -1 when the field holds "Y", else 0.
int GetFlag(std::string_view record, const RecordField& f, int index = 0);
// Digits and numbers: the decimal value of the text (blanks and anything after
// the digits ignored); Int2 and Date2: the stored integer; amounts: rounded
// to a whole number.
int GetInt(std::string_view record, const RecordField& f, int index = 0);
// Amount5: the whole cents stored; Amount4: the value whose hundredths are
// stored, in the given form (standard constants when none is given).
double GetAmount(std::string_view record, const RecordField& f, int index = 0);
double GetAmount(std::string_view record, const RecordField& f, const AmountForm& form,
                 int index = 0);

// ---------------------------------------------------------------- writing
// Each put extends a short record with blanks up to the end of the field and
// returns 0, or 6 when the value does not fit (the record is then unchanged),
// or 128 when the field's form does not take such a value.

// A text no longer than the field, blank-padded.
[[nodiscard]] int PutText(std::string& record, const RecordField& f, std::string_view value,
                          int index = 0);
// "Y" for a non-zero flag, "N" for zero.
[[nodiscard]] int PutFlag(std::string& record, const RecordField& f, int flag, int index = 0);
// Digits (0 or more), numbers, Int2 and Date2 (-32768..32767); amounts as
// whole units.
[[nodiscard]] int PutInt(std::string& record, const RecordField& f, long long value, int index = 0);
// Amount5: whole cents (rounded half away from zero); Amount4: the value, 0
// to 42,949,672.95.
[[nodiscard]] int PutAmount(std::string& record, const RecordField& f, double value, int index = 0);
[[nodiscard]] int PutAmount(std::string& record, const RecordField& f, double value,
                            const AmountForm& form, int index = 0);

// Several puts into one record, as a unit's encoder makes them: the first
// status that is not 0 is kept and the puts after it are skipped.
struct RecordPuts {
  std::string& record;
  AmountForm form = {};
  int status = status::kDone;
  void Text(const RecordField& f, std::string_view value, int index = 0);
  void Flag(const RecordField& f, int flag, int index = 0);
  void Int(const RecordField& f, long long value, int index = 0);
  void Amount(const RecordField& f, double value, int index = 0);
};

// ---------------------------------------------------------------- readable form
// One field as a person reads and types it, for listing and loading records:
// texts and flags as stored without trailing blanks; digits and numbers as
// stored without blanks; Int2 in decimal; dates MM/DD/YY (the empty date
// empty, a day outside the date window as its number); amounts with two
// decimals ("-12.34": Amount5 shows the cents / 100, Amount4 the value).
std::string FormatField(std::string_view record, const RecordField& f, int index = 0,
                        const AmountForm& form = {});
// A blank 4-character amount (never written; it reads as 0) shows empty.
//
// The inverse: 0, 128 when the text is not a value of the field's form, 6
// when it does not fit. An empty text gives a blank field for texts, flags,
// digits, numbers and 4-character amounts, the empty date for dates, and 0
// for Int2 and 5-byte amounts.
[[nodiscard]] int ParseField(std::string& record, const RecordField& f, std::string_view text,
                             int index = 0, const AmountForm& form = {});

}  // namespace qm
