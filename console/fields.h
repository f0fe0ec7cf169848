// Field lists of screen scripts and the values of their fields: how each type
// shows its variable, what may be typed into it and how the typed text goes
// back into the variable. Internal to the console.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"

namespace qm {

// One field of a field list: type letter (upper case), editable (the letter
// was upper case and the list ends in ">"), row and column (0 = the current
// one), length and the message number naming its help line ("" = none).
struct FieldSpec {
  char type = 'A';
  bool editable = true;
  int row = 0;
  int col = 0;
  int len = 0;
  std::string message;
};

struct FieldList {
  std::vector<FieldSpec> specs;
  bool editing = false;  // ended by ">"; "!" only shows
};

// A script cut into its display part and its field list (none when the text
// after the last "<" is not a field list).
struct SplitScript {
  std::string_view display;
  std::optional<FieldList> fields;
};
SplitScript SplitScriptText(std::string_view script);

// The field's value as shown: exactly len characters (len 0: the value's own
// length). No variable shows blanks.
std::string FormatField(const FieldSpec& f, const FieldVar* var);
// The text an edit of the field starts from (the value without padding).
std::string EditStartText(const FieldSpec& f, const FieldVar& var);
// Whether text may stand in the field while it is typed.
bool AcceptsTyping(char type, std::string_view text, int len);
// Puts the typed text into the variable; false (variable untouched) when the
// text is not a value of the field (an impossible date, a number too large).
bool StoreField(const FieldSpec& f, const FieldVar& var, std::string_view text);
// Text variables of editable fields come back exactly the field's length.
void FitTextVariable(const FieldSpec& f, const FieldVar& var);

}  // namespace qm
