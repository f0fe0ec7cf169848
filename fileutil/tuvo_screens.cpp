/*
 * Builds the screen scripts whose row, column or text is known only at run time. No function draws
 * or keeps state: callers run the returned string and pass field values separately. Rows and
 * columns are written as two digits, so row 6, column 10 starts a label with [M0610KL]. A field
 * ending in ! is shown; ending in > it is edited.
 */
#include "fileutil/tuvo_screens.h"

#include "shared/convert.h"

namespace qm::tuvo {

std::string RowDigits(int row) {
  return TwoDigits(row);
}

// " S - Change File Sizes <020>" gives "[M0120KL]Change File Sizes <>"; the min keeps substr from
// throwing on a row shorter than five characters.
std::string OptionTitleScript(std::string_view optionRow) {
  // The row without its first five characters ("S - ") and its help code.
  std::string title(optionRow.substr(std::min<std::size_t>(5, optionRow.size())));
  if (const auto code = title.rfind("<020>"); code != std::string::npos) title.erase(code);
  return "[M0120KL]" + title + "<>";
}

std::string RowLabelScript(int row, int column, std::string_view text) {
  return "[M" + RowDigits(row) + TwoDigits(column) + "KL]" + std::string(text) + "<>";
}

// Takes two values, current then new size; the second field matches the one in NewSizeScript, so
// change both together.
std::string SizesShownScript(int row) {
  return "[M" + RowDigits(row) + "40]<N004505N005505021!";
}

std::string NewSizeScript(int row) {
  return "[M" + RowDigits(row) + "45]<N005505021>";
}

std::string SizesAcceptScript(int row) {
  return "[M" + RowDigits(row) + "10KL]ACCEPT (Y/N):<Y002501>";
}

std::string DeleteOldFilesScript(int row) {
  return "[M" + RowDigits(row) + "10KL]DO YOU WANT TO DELETE THE OLD FILES (Y/N):[H]<Y005301>";
}

// The column must be where the text to be cleared starts: 10 for DeleteOldFilesScript.
std::string ClearRowScript(int row, int column) {
  return "[M" + RowDigits(row) + TwoDigits(column) + "KL]<>";
}

std::string WorkingLineScript(int row, std::string_view text) {
  return "[M" + RowDigits(row) + "10KH]" + std::string(text) + "<>";
}

std::string JobCostWorkingScript(std::string_view what, long long recordNo) {
  return "[M2010KH]Working on " + std::string(what) + " record number..: " + WithBlank(recordNo) +
         "<>";
}

// 250 becomes " 250" and 0 becomes " 0", but -3 stays "-3", its sign filling the blank.
std::string WithBlank(long long n) {
  return n < 0 ? std::to_string(n) : " " + std::to_string(n);
}

std::string CopyingScript(std::string_view description) {
  return "[M1105KH]Copying..." + std::string(description) + "<>";
}

std::string CreateFlagShownScript(int row) {
  return "[M" + RowDigits(row) + "40]<Y005501025!";
}

std::string CreateFlagScript(int row) {
  return "[M" + RowDigits(row) + "40]<Y005501025>";
}

std::string CreateAcceptScript(int row) {
  return "[M" + RowDigits(row) + "20KL]ACCEPT (Y/N):<Y003501>";
}

std::string CreatingScript(int row, std::string_view description) {
  return "[M" + RowDigits(row) + "20KH]CREATING NEW " + std::string(description) + "<>";
}

// Unlike in CreatingScript, the row sets only the first position; the text follows the fixed
// [M0020H].
std::string JobCostCreatingScript(int row, std::string_view description) {
  return "[M" + RowDigits(row) + "01K][M0020H]CREATING NEW " + std::string(description) + "<>";
}

}  // namespace qm::tuvo
