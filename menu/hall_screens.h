// The screens of the main menu: its scripts, boxes and messages (the
// company screen is shared/company_screen.h).
#pragma once

#include <string_view>

namespace qm::hall {

namespace screen {
constexpr std::string_view kBannerBox = "060401010480<>";
constexpr std::string_view kProductLine = "     Quillmark Ensemble II     ";
constexpr std::string_view kProgramTitle = "MAIN MENU";

constexpr std::string_view kCompanyIdPrompt = "[M0201KL]COMPANY ID................:[H]<C002902001>";
constexpr std::string_view kShowCompanyId = "<C022902!>";
constexpr std::string_view kEraseCompanyIdRow = "[M0201Z]<>";
// This has the form of a valid company ID, two capital letters, so a check of the form alone
// cannot rule it out.
constexpr std::string_view kReservedId = "AT";
constexpr std::string_view kReservedIdMessage =
    "'AT' MAY NOT BE USED AS A COMPANY ID.  PLEASE SELECT ANOTHER ID.";
constexpr std::string_view kInvalidIdMessage =
    "INVALID COMPANY ID - FIELD MUST CONTAIN TWO LETTERS (A-Z).";
constexpr std::string_view kAddOfferBox = "081018052075<>";
constexpr std::string_view kAddOffer =
    "[W08][M0101KBH]COMPANY ID NOT FOUND.  DO YOU WANT TO ADD IT (Y/N):[H]<Y005301>";
// ReadMainMenu shows this and then ends the run with exit status 1, so the sign-on is not reached
// without a main menu.
constexpr std::string_view kMainMenuMissing = "MAIN SYSTEM MENU NOT FOUND";
// Row 20 of the work area, where the program before left its end line.
constexpr std::string_view kEraseEndLine = "[M2001K]<>";
// Only the start of a script: ShowLastReport adds the report text and the closing "<>", after
// kEraseEndLine has cleared the row.
constexpr std::string_view kLastReportLine = "[M2001]";

constexpr std::string_view kPasswordBox = "080219012130<>";
constexpr std::string_view kPasswordPrompt = "[W08][M0101ZH]ENTER PASSWORD:[H]<I001708>";
constexpr std::string_view kInvalidPassword = "INVALID PASSWORD";
constexpr std::string_view kAccessDenied = "ACCESS TO SYSTEM DENIED AFTER 3 INVALID PASSWORDS";
// The text of kAccessDenied spells out this count, so the two must change together.
constexpr int kPasswordTries = 3;
constexpr int kPasswordLength = 8;

constexpr std::string_view kClearCompanyScreen = "[M0101KL]<>";
constexpr std::string_view kCompanyFileFull = "COMPANY FILE IS FULL";

// Module checks.
constexpr std::string_view kNotInstalled = "MODULE NOT INSTALLED FOR THIS COMPANY";
// ModuleUsable shows this for a flag that is neither 'Y' nor 'N'. The sentence runs on into
// kDeactivated2, passed as the second line of the same message.
constexpr std::string_view kDeactivated1 =
    "MODULE HAS BEEN DEACTIVATED.  RUN MAINTAIN COMPANY INFORMATION";
constexpr std::string_view kDeactivated2 = "PROGRAM ON THE UTILITIES MENU TO REACTIVATE.";
constexpr std::string_view kAlreadyInstalled = "MODULE ALREADY INSTALLED FOR THIS COMPANY";
constexpr std::string_view kReceivablesFirst =
    "ACCOUNTS RECEIVABLE MUST BE INSTALLED BEFORE INVOICING";

// Launching.
constexpr std::string_view kProgramNotFound = " Program Not Found";
// RunAddOn puts the row title before this text and the telephone text between kAddOnLine2 and
// kAddOnLine2End; the blanks at their edges keep the words apart, as in "Call your dealer for
// information".
constexpr std::string_view kAddOnLine1 = " is an additional program available";
constexpr std::string_view kAddOnLine2 = "from Quillmark Software.  Call ";
constexpr std::string_view kAddOnLine2End = " for information";
// The telephone text of the add-on message comes from this setting.
constexpr const char* kAddOnPhoneVariable = "QM_ADDON_PHONE";
// Used when the variable is unset and also when it is set to an empty text.
constexpr std::string_view kAddOnPhoneDefault = "your dealer";
// Launch runs this after closing the open lists; kOneMoment follows, just before the screen is
// reset and control passes to the program.
constexpr std::string_view kClearScreen = "[CL]<>";
constexpr std::string_view kOneMoment = "[M0301H]One Moment Please....[L]<>";
}  // namespace screen

}  // namespace qm::hall
