/*
 * Brings a program from its banner to opened and examined data files. The records read from the
 * company file are handed to the spec's callback, which names the data files, so those reads must
 * come first. Both stages share the slot table and FileStatus, and a failed read, open or
 * examination ends the run after its message or goes to the error handler.
 */
#include "shared/start_up.h"

#include "shared/messages.h"
#include "shared/slots.h"

namespace qm {

namespace {

// A record of the company file into `into`; a failure ends the program with
// the messages the start-up names.
void ReadStartRecord(Program& p, const StartUpSpec& spec, std::string_view key,
                     std::string_view missing, std::string& into) {
  const std::string& company = p.common.CompanyId;
  const int st = ReadCompanyRecord(p, kCompanySlot, key);
  if (st == status::kKeyNotFound) {
    // With setUpMessages a missing system record, say key "AR", is also told in the header's
    // words; headerMissingPlain alone changes only the header's message.
    const bool plainHeader = spec.headerMissingPlain && key == kCompanyHeaderKey;
    ShowMessage(p, spec.setUpMessages || plainHeader
                       ? "COMPANY FILE HEADER FOR " + company
                       : std::string(missing) + " FOR " + company + " NOT FOUND");
    EndProgram(p);
  }
  if (st != 0) {
    if (!spec.setUpMessages) ErrorHandler(p);
    ShowMessage(p, p.common.FileInUseText);
    EndProgram(p);
  }
  // Copied out, since DefineFile may reset this slot for a data file.
  into = p.files.slot(kCompanySlot).RecText;
}

// The data files opened with the failures told in the three-line box.
void OpenBoxed(Program& p) {
  const int st = OpenAllStatus(p);
  if (st == 0) return;
  if (st == status::kInUse) {
    ShowMessage(p, p.common.FileInUseText);
  } else if (IsFileProblem(st)) {
    ShowFileProblem(p, p.files.FailedSlot);  // no utility mends a link or a permission
  } else {
    FileOpenFailure(p, p.files.FailedSlot);
  }
  EndProgram(p);
}

// CheckFile with the failure told as description + OpenFailureSuffix2.
void ExamineBoxed(Program& p, int slot) {
  FileSlot& s = p.files.slot(static_cast<std::size_t>(slot));
  std::string block;
  const int st = FileInfo(p.fileServices, s.FileHandle, block);
  p.FileStatus = st;
  if (st != 0 && st != status::kFileEmpty) {
    ShowMessage(p, s.FileDescription + p.common.OpenFailureSuffix2);
    EndProgram(p);
  }
  // Asks for the file information again, to set FileFull and blank the record buffer.
  CheckFile(p, slot);
}

void OpenDataFiles(Program& p, const StartUpSpec& spec, const std::vector<DataFile>& files,
                   int firstSlot) {
  int slot = firstSlot;
  // Ascending order matters: DefineFile empties the next slot's name. Two files from slot 2 fill 2
  // and 3 and end the list at 4.
  for (const DataFile& f : files) DefineFile(p, slot++, f.name, f.description, f.openModeIndex);
  if (spec.boxedFileFailures) {
    OpenBoxed(p);
  } else {
    OpenAll(p);
  }
  slot = firstSlot;
  for (const DataFile& f : files) {
    if (f.examined) spec.boxedFileFailures ? ExamineBoxed(p, slot) : CheckFile(p, slot);
    // FileStatus still belongs to this slot's examination; the next one overwrites it.
    if (f.examined && f.mustHoldRecords && p.FileStatus == status::kFileEmpty) {
      ShowMessage(p, f.description + " NOT FOUND OR EMPTY");
      EndProgram(p);
    }
    ++slot;
  }
}

}  // namespace

StartRecords StartUp(Program& p, const StartUpSpec& spec) {
  BeginProgram(p, spec.banner, spec.title);
  if (!spec.banner.empty()) StartProgram(p);
  p.NextProgram = kMainMenu;
  p.FileStatus = InitFileServices(p.fileServices);
  StartRecords records;
  // Mode 0 also skips the data files, even when dataFiles is set.
  if (spec.companyOpenMode == 0) return records;
  OpenCompanyFile(p, spec.companyOpenMode);
  if (spec.readHeader) {
    ReadStartRecord(p, spec, kCompanyHeaderKey, "COMPANY FILE HEADER", records.header);
    p.report.CompanyName = CompanyNameOf(records.header);
  }
  if (!spec.systemKey.empty())
    ReadStartRecord(p, spec, spec.systemKey, spec.systemName, records.system);
  // Must precede OpenDataFiles, which then defines slot 1 anew and would drop a handle still open
  // there.
  if (!spec.keepCompanyFile) CloseAll(p);
  if (spec.dataFiles) OpenDataFiles(p, spec, spec.dataFiles(records), spec.keepCompanyFile ? 2 : 1);
  return records;
}

}  // namespace qm
