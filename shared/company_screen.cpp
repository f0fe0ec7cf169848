/*
 * Runs the entry loop of the company screen directly on the caller's fields: paint the labels,
 * edit, check, ask for acceptance. A failed check shows its box and sends the loop back to the
 * field at fault, so the accept question is reached only with values that passed. Because the
 * caller's strings are edited in place, they hold what was typed even when the answer is ESC.
 */
#include "shared/company_screen.h"

#include "shared/messages.h"

namespace qm {

namespace {

using namespace companyscreen;

// In the order of the values array in RunCompanyScreen; the two must change together.
constexpr int kFieldWidths[kFieldCount] = {25, 25, 25, 25, 1, 3, 15, 15, 15};

void ShowErrorBox(Program& p, const CompanyScreenError& error) {
  OpenBox(p.console, kErrorBox);
  RunScreen(p, std::string(error.highlighted ? kErrorLine1Highlighted : kErrorLine1) +
                   std::string(error.line1) + "<>");
  RunScreen(p, std::string(kErrorLine2) + std::string(error.line2) + "<>");
  std::string wait;
  InputText(p, kErrorWait, wait, 1);
  CloseBox(p.console, kErrorBox);
}

}  // namespace

std::optional<CompanyScreenError> CheckCompanyScreen(const CompanyHeaderFields& f) {
  if (f.glAccountSize != "5" && f.glAccountSize != "6")
    return CompanyScreenError{kInvalidGlSize, kGlSizeHint, true, kGlSizeField};
  const std::string* codes[] = {&f.compressCode, &f.expandCode, &f.resetCode};
  for (int c = 0; c < 3; ++c) {
    // Screen fields count from 1 and the three codes are adjacent: a bad expand code has c = 1 and
    // resumes at field 7 + 1 = 8.
    if (InvalidPrinterCodeGroup(*codes[c]) != 0)
      return CompanyScreenError{kInvalidCodes[c], kCodeHint, false, kCompressCodeField + c};
  }
  return std::nullopt;
}

bool RunCompanyScreen(Program& p, CompanyHeaderFields& f) {
  std::string* const values[kFieldCount] = {&f.name,         &f.address1,      &f.address2,
                                            &f.address3,     &f.glAccountSize, &f.topOfFormCode,
                                            &f.compressCode, &f.expandCode,    &f.resetCode};
  for (int i = 0; i < kFieldCount; ++i)
    values[i]->resize(static_cast<std::size_t>(kFieldWidths[i]), ' ');
  // Line by line, each label script going on where the one before stopped.
  for (std::string_view part : kLabels) RunScreen(p, std::string(part) + "<>");
  SetStartField(p.console, 0);
  for (;;) {
    RunScreen(p, kFields,
              {*values[0], *values[1], *values[2], *values[3], *values[4], *values[5], *values[6],
               *values[7], *values[8]});
    // Padded again after each edit, so the checks and the caller see full-width values whatever
    // length the input left.
    for (int i = 0; i < kFieldCount; ++i)
      values[i]->resize(static_cast<std::size_t>(kFieldWidths[i]), ' ');
    if (const auto error = CheckCompanyScreen(f)) {
      ShowErrorBox(p, *error);
      SetStartField(p.console, error->field);
      continue;
    }
    int accept = 0;
    RunScreen(p, kAccept, {accept});
    // ESC is tested before the answer, since accept can still be 0 then and would pass for N.
    if (p.KeyCode == key::kEscCode) return false;
    if (accept != 0) return true;
    SetStartField(p.console, 0);
  }
}

}  // namespace qm
