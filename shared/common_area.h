// The common area: the values that survive when one program starts the next.
// The launcher fills the fixed values; the main menu fills the rest; ordinary
// programs read it and change only ProgramQueue, the hand-over texts,
// ProgramTitle, MenuPath and PassedCustomerId.
//
// At a hand-over it is written to the run's common-area file (mode 0600, path
// in QM_COMMON) together with the console's saved screen, and the next program
// reads it back first thing; every field arrives unchanged.
#pragma once

#include <string>
#include <string_view>

#include "shared/convert.h"
#include "shared/table.h"

namespace qm {

struct CommonArea {
  std::string CompanyId;            // two letters; data file names end in ".D" + it
  std::string ModuleCode;           // GL AP AR SI IN PR FA JC, or the menu's BA MI UT RD SP
  std::string ModuleTitle;          // printed in report headings
  std::string ProgramTitle;         // shown in the banner and in "END OF - "
  std::string RunDate;              // MM/DD/YY
  int RunDay = 0;                   // the same date as a day number
  Table1<std::string, 5> MenuPath;  // "menu file,row" per level
  std::string ProgramQueue;         // 2-letter program codes still to run
  Table1<std::string, 6> ModuleWork;
  Table1<std::string, 36> NextProgramFile;
  Table1<std::string, 36> NextProgramTitle;  // "A - TITLE"
  Table1<int, 36> NextProgramHotKey;         // scan code of the Alt key
  std::string AccessLevel;                   // "C", "O" or ""
  std::string PassedCustomerId;
  // Where the report of the last program that printed went ("CUSTOMER
  // MAINTENANCE REPORT: /data/REPORTS.PRN"): the frame fills it at the end of
  // a program that printed, the main menu shows it once and clears it.
  std::string LastReport;

  // The constants of the 4-character amount form (shared/convert.h).
  AmountForm AmountConstants;

  int ListKey = 0;
  int NextProgramKey = 0;

  std::string TopOfFormCode;  // one character; code 0 = none
  std::string NormalPrintCode;
  std::string CompressPrintCode;
  std::string ResetPrintCode;

  Table1<std::string, 5> HandOver;  // HandOver(1) ... HandOver(5)

  // Common message texts.
  std::string FileInUseText;
  std::string MenuMissingText;
  std::string ProgramMissingText;
  std::string OpenFailureText2;
  std::string OpenFailureSuffix;
  std::string OpenFailureSuffix2;
  std::string RecordChangedText;
  std::string InstallBusyText;
  std::string BadPathText;
  std::string PressEnterText;  // third line of three-line messages, with its field list

  bool operator==(const CommonArea&) const = default;
};

// The fixed values of a fresh run: run date, key codes, message texts and the
// amount-form constants. The main menu starts with an empty CompanyId.
CommonArea FreshCommonArea(std::string_view runDate);

// Serialised form: the common area and the console's saved state.
std::string EncodeCommonArea(const CommonArea& c, std::string_view consoleState);
// False when the text is not a common area (damaged or from another version).
bool DecodeCommonArea(std::string_view text, CommonArea& c, std::string& consoleState);

// The common-area file of the run.
bool WriteCommonAreaFile(const std::string& path, const CommonArea& c,
                         std::string_view consoleState);
bool ReadCommonAreaFile(const std::string& path, CommonArea& c, std::string& consoleState);

}  // namespace qm
