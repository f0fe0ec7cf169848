#include "invoicing/plum.h"

#include <memory>

#include "files/ar_system.h"
#include "files/service_item.h"
#include "files/system_record.h"
#include "invoicing/plum_screens.h"
#include "shared/convert.h"
#include "shared/messages.h"
#include "shared/picklist.h"
#include "shared/report.h"
#include "shared/slots.h"
#include "shared/start_up.h"

namespace qm {

namespace plum {

namespace {

constexpr int kServiceSlot = 1;

struct Plum {
  Program& p;
  explicit Plum(Program& program) : p(program) {}

  bool allowChanges = true;
  bool forceControlReports = false;
  bool controlReportPrinted = false;  // a block stands on the current control report

  ServiceItem item;
  bool isNew = false;
  std::string recordAsRead;
};

FileSlot& ServiceSlot(Plum& s) {
  return s.p.files.slot(kServiceSlot);
}

bool Escaped(const Program& p) {
  return p.KeyCode > 1;
}

// ---------------------------------------------------------------- start-up

// The options of the A/R system record and the service items file, the
// program's only data file.
std::vector<DataFile> TakeStartValues(Plum& s, const StartRecords& records) {
  const std::string& ar = records.system;
  const std::string& company = s.p.common.CompanyId;
  s.allowChanges = GetText(ar, arfield::kAllowChanges) != "N";
  s.forceControlReports = GetFlag(ar, arfield::kForceControlReports) != 0;
  return {{ServiceItemFileName(DataPathOf(ar), company), ServiceItemFileDescription(company)}};
}

// ---------------------------------------------------------------- printing

void PrintBlock(Plum& s, const ServiceItem& item) {
  Program& p = s.p;
  if (p.report.PageNo == 1 || p.report.LineCount > kPageLimit) PrintHeading(p, ColumnHeadings());
  for (const std::string& line : ItemBlock(item)) PrintLine(p, line);
  p.report.LineCount += kBlockLines;
}

std::string ControlReportTitle(const Program& p) {
  return p.common.ProgramTitle + std::string(kControlReportSuffix);
}

// The end line of the report in progress, and a fresh page count for the
// next one.
void EndReport(Program& p) {
  PrintEndOfReport(p);
  p.report.PageNo = 1;
  p.report.LineCount = 0;
  p.PrintingFlag = "N";
}

void PrintListing(Plum& s) {
  Program& p = s.p;
  std::string enter;
  InputText(p, kPaperPrompt, enter, 1);
  if (Escaped(p)) return;
  // Control report blocks already printed get their end line first, so the
  // listing starts on a page of its own with its own heading.
  if (s.controlReportPrinted) {
    EndReport(p);
    s.controlReportPrinted = false;
  }
  FileSlot& slot = ServiceSlot(s);
  int st = FindKey(p, kServiceSlot, findmode::kFirst);
  if (st == status::kFileEmpty) {
    ShowMessage(p, kFileEmpty);
    return;
  }
  p.report.ReportTitle = std::string(kListingTitle);
  while (st == 0) {
    if (ReadRecord(p, kServiceSlot) != 0) ErrorHandler(p);
    PrintBlock(s, DecodeServiceItem(slot.RecText));
    PrintLine(p, "");
    ++p.report.LineCount;
    st = FindKey(p, kServiceSlot, findmode::kNext);
  }
  if (st != status::kNoNextKey) ErrorHandler(p);
  EndReport(p);
  p.report.ReportTitle = ControlReportTitle(p);
}

// ------------------------------------------------------- control report set-up

// False when the user goes back to the listing question.
bool SetUpControlReport(Plum& s) {
  Program& p = s.p;
  for (;;) {
    if (s.forceControlReports) {
      p.report.ControlReport = true;
    } else {
      const int answer = AskYesNo(p, kControlReportQuestion, -1);
      if (Escaped(p)) return false;
      if (answer == 0 && s.controlReportPrinted) {
        // The report of the items written so far is complete.
        EndReport(p);
        s.controlReportPrinted = false;
      }
      p.report.ControlReport = answer != 0;
      if (!p.report.ControlReport) return true;
    }
    std::string enter;
    InputText(p, kPaperPrompt, enter, 1);
    if (!Escaped(p)) return true;
    if (s.forceControlReports) return false;
  }
}

// ------------------------------------------------------------------ editing

// The description window and the other five fields. False: ESC in the
// window, the edit is dropped.
bool EditItem(Plum& s) {
  Program& p = s.p;
  for (;;) {
    OpenBox(p.console, kDescriptionBox);
    std::string text = JoinedDescription(s.item);
    RunScreen(p, kDescriptionEntry, {text});
    const bool left = Escaped(p);
    CloseBox(p.console, kDescriptionBox);
    if (left) return false;
    SplitDescription(text, s.item);
    RunScreen(p, kShowDescription, DescriptionVars(s.item));
    RunScreen(p, kOtherFieldsEntry, OtherVars(s.item));
    if (!Escaped(p)) return true;
  }
}

// The answer to the acceptance question: 'Y', 'N', 'D', or '\0' for ESC.
char AskAccept(Plum& s) {
  Program& p = s.p;
  RunScreen(p, kShowItem, ItemVars(s.item));
  if (s.isNew) {
    const int yes = AskYesNo(p, kAcceptNew, -1);
    if (Escaped(p)) return '\0';
    return yes ? 'Y' : 'N';
  }
  std::string answer;
  InputText(p, kAcceptExisting, answer, 1, kAcceptAnswers);
  if (Escaped(p)) return '\0';
  return answer[0];
}

// ------------------------------------------------------------------- saving

void LogItem(Plum& s) {
  if (!s.p.report.ControlReport) return;
  PrintBlock(s, s.item);
  s.controlReportPrinted = true;
}

// A new item, unless another workstation has added the code meanwhile.
void AddItem(Plum& s) {
  Program& p = s.p;
  FileSlot& slot = ServiceSlot(s);
  if (WriteLock(p.fileServices, slot.FileHandle) != 0) {
    ShowMessage(p, "RECORD IN USE BY ANOTHER PROCEDURE");
    return;
  }
  slot.LockHeld = true;
  slot.KeyText = s.item.code;
  const int st = FindKey(p, kServiceSlot, findmode::kExact);
  if (st == 0) {
    UnlockRecord(p, kServiceSlot);
    ShowMessage(p, p.common.RecordChangedText);
    return;
  }
  if (st != status::kKeyNotFound) FailHeld(p, kServiceSlot);
  std::string record = NewServiceItemRecord();
  if (EncodeServiceItem(record, s.item) != 0) {
    UnlockRecord(p, kServiceSlot);
    ShowMessage(p, "AMOUNT TOO LARGE");
    return;
  }
  LogItem(s);
  slot.KeyText = s.item.code;
  slot.RecText = record;
  if (AddKey(p, kServiceSlot) != 0) FailHeld(p, kServiceSlot);
  UnlockRecord(p, kServiceSlot);
  if (slot.FileFull) {
    FileOpenFailure(p, kServiceSlot);
    EndProgram(p);
  }
}

// The item rewritten in place, if nobody changed it since it was shown.
void RewriteItem(Plum& s) {
  Program& p = s.p;
  FileSlot& slot = ServiceSlot(s);
  slot.KeyText = s.item.code;
  if (RereadForUpdate(p, kServiceSlot, s.recordAsRead) != RereadResult::kUnchanged) return;
  std::string record = slot.RecText;
  if (EncodeServiceItem(record, s.item) != 0) {
    UnlockRecord(p, kServiceSlot);
    ShowMessage(p, "AMOUNT TOO LARGE");
    return;
  }
  LogItem(s);
  slot.RecText = record;
  if (WriteRecord(p, kServiceSlot) != 0) FailHeld(p, kServiceSlot);
  UnlockRecord(p, kServiceSlot);
}

void DeleteItem(Plum& s) {
  Program& p = s.p;
  const int sure = AskYesNo(p, kDeleteQuestion, 0);
  if (Escaped(p) || !sure) return;
  ServiceSlot(s).KeyText = s.item.code;
  if (RereadForUpdate(p, kServiceSlot, s.recordAsRead) != RereadResult::kUnchanged) return;
  if (DeleteRecord(p, kServiceSlot) != 0) FailHeld(p, kServiceSlot);
  UnlockRecord(p, kServiceSlot);
}

// ------------------------------------------------------------- the item loop

// Steps 7 to 11 for the item on screen; returns to the code prompt.
void AcceptItem(Plum& s) {
  for (;;) {
    const char answer = AskAccept(s);
    if (!s.allowChanges) {
      ShowMessage(s.p, kChangesNotAllowed);
      return;
    }
    switch (answer) {
      case 'D':
        DeleteItem(s);
        return;
      case 'N':
        if (!EditItem(s)) return;
        continue;
      case 'Y':
        if (s.isNew) {
          AddItem(s);
        } else {
          RewriteItem(s);
        }
        return;
      default:
        return;  // ESC
    }
  }
}

void NewItem(Plum& s, const std::string& code) {
  Program& p = s.p;
  const int add = AskYesNo(p, kNotOnFile, -1);
  const bool left = Escaped(p);
  RunScreen(p, kClearMessageLine);
  if (left || !add) return;
  s.item = ServiceItem{};
  s.item.code = code;
  s.isNew = true;
  s.recordAsRead.clear();
  if (EditItem(s)) AcceptItem(s);
}

void ExistingItem(Plum& s) {
  Program& p = s.p;
  if (ReadRecord(p, kServiceSlot) != 0) ErrorHandler(p);
  s.recordAsRead = ServiceSlot(s).RecText;
  s.item = DecodeServiceItem(s.recordAsRead);
  s.isNew = false;
  AcceptItem(s);
}

// The code typed or picked; false when the user leaves the item loop.
bool ReadCode(Plum& s, std::string& code) {
  Program& p = s.p;
  for (;;) {
    RunScreen(p, kLabels1);
    RunScreen(p, kLabels2);
    code.assign(kServiceCodeLength, ' ');
    AllowListKey(p.console);
    InputText(p, kCodeEntry, code, kServiceCodeLength);
    const bool listKey = p.KeyCode == p.common.ListKey;
    if (!listKey && Escaped(p)) return false;
    if (!listKey && !IsBlank(code)) return true;
    const PickSpec spec{kServiceSlot,
                        std::string(kPickHeader),
                        kServiceCodeLength,
                        servicefield::kDescription.position,
                        kServiceDescriptionWidth,
                        false};
    const std::string picked = PickFromFile(p, spec, IsBlank(code) ? "" : code);
    if (p.KeyCode != 0) continue;
    code = FixedWidth(picked, kServiceCodeLength);
    return true;
  }
}

void ItemLoop(Plum& s) {
  Program& p = s.p;
  std::string code;
  while (ReadCode(s, code)) {
    // The code is shown again on its own row: the field list names row 00,
    // the row the code was typed on.
    RunScreen(p, std::string(kCodeRow) + std::string(kCodeShown), {code});
    ServiceSlot(s).KeyText = code;
    const int st = FindKey(p, kServiceSlot, findmode::kExact);
    if (st == status::kKeyNotFound) {
      NewItem(s, code);
    } else if (st == 0) {
      ExistingItem(s);
    } else {
      ErrorHandler(p);
    }
  }
}

}  // namespace

}  // namespace plum

void RunPlum(Program& p) {
  using namespace plum;
  auto s = std::make_shared<Plum>(p);
  StartUpSpec spec;
  spec.banner = kBanner;
  spec.readHeader = true;
  spec.systemKey = "AR";
  spec.dataFiles = [s](const StartRecords& records) { return TakeStartValues(*s, records); };
  StartUp(p, spec);
  p.report.ReportTitle = ControlReportTitle(p);
  for (;;) {
    int listing = 0;
    OfferNextProgramKeys(p);
    RunScreen(p, kListingQuestion, {listing});
    if (Escaped(p)) {
      SelectNextProgram(p);
      continue;
    }
    if (listing) {
      PrintListing(*s);
      continue;
    }
    if (SetUpControlReport(*s)) ItemLoop(*s);
  }
}

}  // namespace qm
