// The screens of company information maintenance. The company screen itself
// is shared with the main menu (shared/company_screen.h).
#pragma once

#include <array>
#include <string_view>

namespace qm::rook {

constexpr std::string_view kBanner = "[W06M0101H]ROOK M4.20[M0012S45M00@@]";
// The help lines of the company screen are those of the main menu's set.
constexpr std::string_view kHelpSet = "MENU";

constexpr std::string_view kControlReportQuestion =
    "[M0301KH]PRINT CONTROL REPORT (Y/N):      ('ESC' TO END)[H]<Y002901034>";
constexpr std::string_view kPaperPrompt =
    "[M0501KH]SET PAPER AT TOP OF FORM - PRESS 'ENTER'[H]<I004401>";
constexpr std::string_view kClearWorkArea = "[C]<>";

// The list of what the program does; positions 4-5 take the row to preselect.
constexpr std::string_view kMainListHeader = "01Y01022031806620102< COMPANY INFORMATION >";
constexpr std::array<std::string_view, 2> kMainRows = {
    " CHANGE NAME, ADDRESS AND PRINTER CODES <030>", " ACTIVATE OR DEACTIVATE A MODULE <031>"};
constexpr int kChangeCompanyRow = 1;
constexpr int kModuleFlagsRow = 2;

// The modules and their flags, one row each.
constexpr std::string_view kModuleListHeader = "01Y01022031012700108< MODULE FLAGS >";
constexpr std::string_view kModuleRowHelp = " <032>";

constexpr std::string_view kPasswordBox = "080219012130<>";
constexpr std::string_view kPasswordPrompt = "[W08][M0101ZH]ENTER PASSWORD:[H]<I001708>";
constexpr int kPasswordLength = 8;
constexpr int kPasswordTries = 3;

// The question of a flag change at row 20: the text, then a Y field after it.
constexpr std::string_view kQuestionStart = "[M2001KHB]";
constexpr std::string_view kQuestionHelp = "033";
constexpr std::string_view kClearQuestion = "[M2001K]<>";

// The control report's labels.
constexpr std::array<std::string_view, 9> kReportLabels = {
    "COMPANY NAME......:", "ADDRESS LINE 1....:", "ADDRESS LINE 2....:",
    "ADDRESS LINE 3....:", "G/L ACCOUNT # SIZE:", "TOP OF FORM CODE..:",
    "COMPRESS CODE.....:", "EXPAND CODE.......:", "RESET CODE........:"};
constexpr std::string_view kFlagLabel = "INSTALLATION FLAG.:";

}  // namespace qm::rook
