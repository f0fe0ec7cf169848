// The company screen: a company's name, address, G/L account number size and
// printer codes, with their checks. The main menu shows it empty to add a
// company; company information maintenance shows it filled to change one.
#pragma once

#include <optional>
#include <string_view>

#include "files/company.h"
#include "shared/frame.h"

namespace qm {

namespace companyscreen {
// Each label script is run with "<>" appended, one after the other.
constexpr std::string_view kLabels[] = {
    "[M0401KL]COMPANY NAME..................:[R]ADDRESS LINE 1................:[R]",
    "ADDRESS LINE 2................:[R]ADDRESS LINE 3................:[R]",
    "G/L ACCOUNT # SIZE.(5 or 6)...:[R]",
    "PRINTER CODES[RM0005]TOP OF FORM CODE..........:[RM0005]COMPRESS PRINT CODE.......:",
    "[RM0005]EXPAND PRINT CODE.........:[RM0005]RESET PRINT CODE..........:",
    "[M1501KL]ACCEPT (Y/N).:",
};
constexpr std::string_view kFields =
    "<A043325003A053325004A063325004A073325004C083301005C103303006C113315006C123315006"
    "C133315006>";
constexpr std::string_view kAccept = "[H]<Y151601>";
constexpr int kFieldCount = 9;
constexpr int kGlSizeField = 5;
constexpr int kCompressCodeField = 7;

constexpr std::string_view kErrorBox = "081015102070< ERROR >";
constexpr std::string_view kErrorLine1Highlighted = "[W08M0101KH]";
constexpr std::string_view kErrorLine1 = "[W08M0101K]";
constexpr std::string_view kErrorLine2 = "[W08M0201K]";
constexpr std::string_view kErrorWait = "[W08M0401BK]PRESS THE 'ENTER' KEY TO CONTINUE[L]<I044801>";
constexpr std::string_view kInvalidGlSize = "INVALID G/L ACCOUNT SIZE";
constexpr std::string_view kGlSizeHint = "ENTER A '5' OR A '6'";
constexpr std::string_view kInvalidCodes[] = {
    "INVALID COMPRESS PRINT CODE", "INVALID EXPAND PRINT CODE", "INVALID RESET PRINT CODE"};
constexpr std::string_view kCodeHint = "EACH SET OF 3 CHARACTERS MUST BE LESS THAN 256";
}  // namespace companyscreen

// The first entry of the company screen that is wrong: its error box lines
// (the first highlighted or not) and the screen field editing resumes at.
struct CompanyScreenError {
  std::string_view line1;
  std::string_view line2;
  bool highlighted = false;
  int field = 0;
};
std::optional<CompanyScreenError> CheckCompanyScreen(const CompanyHeaderFields& f);

// The company screen with the values of f: the labels, then the fields until
// they pass the checks (each failure in the error box, editing resuming at
// its field) and the accept question is answered. True for Y, with f as
// typed, each value at its field's width; false for ESC at the question. N
// edits again from the first field.
bool RunCompanyScreen(Program& p, CompanyHeaderFields& f);

}  // namespace qm
