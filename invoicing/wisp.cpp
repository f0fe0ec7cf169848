/*
 * Runs the Invoicing installation as a claim, a sizing loop and a commit. RunWisp registers
 * FinishWisp first, then marks the company header with C, takes the data path from the A/R system
 * record and asks for three record counts. Creating the files may send the user back to the
 * counts; once they exist their sizes are stored, and after that the flag becomes Y. One Wisp
 * object carries the path, the counts and the two progress marks through these steps, which rely
 * on EndProgram not returning.
 */
#include "invoicing/wisp.h"

#include <vector>

#include "files/ar_system.h"
#include "files/company.h"
#include "files/system_record.h"
#include "invoicing/wisp_screens.h"
#include "shared/company_records.h"
#include "shared/install.h"
#include "shared/messages.h"
#include "shared/start_up.h"

namespace qm {

namespace wisp {

// A row's index also selects its entry in Wisp::counts and kCountPrompts, so rows cannot be moved
// or added without changing those too.
const std::array<InvoicingFile, 3> kInvoicingFiles = {{
    {"SITIF", "TEMP. PRODUCT INVOICE", 154, 2, &arfield::kSitifSize, &arfield::kSitifMultiplier,
     500},
    {"SITSF", "TEMP. SERVICE INVOICE", 278, 1, &arfield::kSitsfSize, &arfield::kSitsfMultiplier,
     500},
    {"CORKC", "SERVICE ITEMS", 296, 1, &arfield::kCorkcSize, nullptr, 100},
}};

// The cast comes before the multiplication, so the product is formed in long long. SITIF gives 154
// x 2 = 308, SITSF 278 and CORKC 296; the total shown and the blocks created both start from this
// figure.
long long SpaceBytesPerRecord(const InvoicingFile& f) {
  return static_cast<long long>(f.bytesPerRecord) * f.multiplier;
}

std::string InvoicingFileName(const InvoicingFile& f, std::string_view dataPath,
                              std::string_view companyId) {
  return DataFileName(dataPath, f.base, companyId);
}

namespace {

constexpr std::string_view kInvoicing = "SI";
constexpr std::string_view kReceivables = "AR";

struct Wisp {
  Program& p;
  explicit Wisp(Program& program) : p(program) {}
  bool claimed = false;  // the Invoicing flag holds "C" for this run
  bool installed = false;
  std::string dataPath;
  std::array<int, 3> counts{kInvoicingFiles[0].defaultCount, kInvoicingFiles[1].defaultCount,
                            kInvoicingFiles[2].defaultCount};
};

void SetInvoicingFlag(Program& p, char flag) {
  const int st = UpdateCompanyRecord(p, kCompanySlot, kCompanyHeaderKey, [&](std::string& header) {
    SetModuleFlag(header, kInvoicing, flag);
    return 0;
  });
  RequireDone(p, st);
}

// The end of every run: an installation not finished leaves "N".
void FinishWisp(Wisp& w) {
  if (w.claimed && !w.installed) SetInvoicingFlag(w.p, 'N');
  w.p.common.ModuleCode = "MI";
}

// The module checks of the installation menu, repeated here because the
// program may be started from anywhere; A/R must be fully installed, since
// its system record and data directory are where the files go. Claims the
// installation with "C".
void ClaimInstallation(Wisp& w) {
  Program& p = w.p;
  char invoicing = ' ';
  char receivables = ' ';
  // Both flags are read and the claim is made inside one update. The variables keep what was found
  // before it: with A/R Y and Invoicing N the header gets C while invoicing stays N, so the tests
  // below let this run through.
  const int st = UpdateCompanyRecord(p, kCompanySlot, kCompanyHeaderKey, [&](std::string& header) {
    invoicing = ModuleFlag(header, kInvoicing);
    receivables = ModuleFlag(header, kReceivables);
    if (receivables == 'Y' && invoicing != 'Y' && invoicing != 'I' && invoicing != 'C')
      SetModuleFlag(header, kInvoicing, 'C');
    return 0;
  });
  if (st == status::kKeyNotFound) {
    ShowMessage(p, "COMPANY FILE HEADER FOR " + p.common.CompanyId + " NOT FOUND");
    EndProgram(p);
  }
  if (st != 0) {
    ShowMessage(p, p.common.FileInUseText);
    EndProgram(p);
  }
  if (invoicing == 'Y' || invoicing == 'I') {
    ShowMessage(p, kAlreadyInstalled);
    EndProgram(p);
  }
  if (receivables != 'Y') {
    ShowMessage(p, kReceivablesFirst);
    EndProgram(p);
  }
  w.claimed = true;
  if (invoicing == 'C') {  // another installation is under way, or one stopped half-way
    ShowMessage(p, p.common.InstallBusyText);
    EndProgram(p);
  }
}

void ReadDataPath(Wisp& w) {
  Program& p = w.p;
  const int st = ReadCompanyRecord(p, kCompanySlot, kArKey);
  if (st == status::kKeyNotFound) {
    ShowMessage(p, "A/R SYSTEM RECORD FOR " + p.common.CompanyId + " NOT FOUND");
    EndProgram(p);
  }
  RequireDone(p, st);
  // Uses the record the read above left in the slot, so it must come before the slot is used for
  // another record.
  w.dataPath = DataPathOf(p.files.slot(kCompanySlot).RecText);
}

long long TotalSpace(const Wisp& w) {
  long long total = 0;
  for (std::size_t i = 0; i < kInvoicingFiles.size(); ++i)
    total += FileSpace(SpaceBytesPerRecord(kInvoicingFiles[i]), w.counts[i]);
  return total;
}

// The counts and their total; false when the user leaves from the first.
bool AskCounts(Wisp& w) {
  Program& p = w.p;
  for (std::string_view line : kIntro) RunScreen(p, line);
  const int last = static_cast<int>(kInvoicingFiles.size()) - 1;
  // Entries 0 to 2 are the counts and 3 is the acceptance. A true answer moves one on, a false one
  // moves one back, and going back from 0 gives -1, which leaves the dialogue.
  int entry = 0;
  for (;;) {
    if (entry < 0) return false;
    if (entry <= last) {
      const auto i = static_cast<std::size_t>(entry);
      entry +=
          AskFileCount(p, kCountPrompts[i], SpaceBytesPerRecord(kInvoicingFiles[i]), w.counts[i])
              ? 1
              : -1;
      continue;
    }
    RunScreen(p, "[M1401KL]You will need " + std::to_string(TotalSpace(w)) +
                     " bytes for your Invoicing files<>");
    const int yes = AskYesNo(p, kAccept, -1);
    // Accepting takes both a yes and a KeyCode of at most 1; anything else returns to the last
    // count.
    if (p.KeyCode <= 1 && yes) return true;
    entry = last;
  }
}

// False: the disk filled, or something that is not a plain file stands
// under a file's name; the user sizes the files again.
bool CreateFiles(Wisp& w) {
  Program& p = w.p;
  for (std::size_t i = 0; i < kInvoicingFiles.size(); ++i) {
    const InvoicingFile& f = kInvoicingFiles[i];
    const CreateResult made =
        CreateDataFile(p, InvoicingFileName(f, w.dataPath, p.common.CompanyId), f.description,
                       kInvoicingRecordLength, FileBlocks(SpaceBytesPerRecord(f), w.counts[i]));
    // Files created before the one that failed are not removed here; the next pass calls
    // CreateDataFile for their names again.
    if (made == CreateResult::kOutOfSpace || made == CreateResult::kInTheWay) return false;
  }
  return true;
}

void StoreSizes(Wisp& w) {
  Program& p = w.p;
  // The sizes go into the record in one update, with put.status as its result. With the default
  // counts SITIF stores 500 and 2, while CORKC stores just 100, having no multiplier field.
  const int st = UpdateCompanyRecord(p, kCompanySlot, kArKey, [&](std::string& record) {
    RecordPuts put{record, p.common.AmountConstants};
    for (std::size_t i = 0; i < kInvoicingFiles.size(); ++i) {
      const InvoicingFile& f = kInvoicingFiles[i];
      put.Amount(*f.size, w.counts[i]);
      if (f.multiplierField != nullptr) put.Amount(*f.multiplierField, f.multiplier);
    }
    return put.status;
  });
  if (st == status::kKeyNotFound) {
    ShowMessage(p, "A/R SYSTEM RECORD FOR " + p.common.CompanyId + " NOT FOUND");
    EndProgram(p);
  }
  RequireDone(p, st);
}

}  // namespace

}  // namespace wisp

void RunWisp(Program& p) {
  using namespace wisp;
  auto w = std::make_shared<Wisp>(p);
  StartUpSpec spec;
  spec.banner = kBanner;
  spec.companyOpenMode = kOpenShared;
  spec.keepCompanyFile = true;
  StartUp(p, spec);
  // Set before the claim, so that an end after it can still put the flag back. The lambda's copy
  // of the pointer keeps the state alive.
  p.BeforeEnd = [w](Program&) { FinishWisp(*w); };
  ClaimInstallation(*w);
  ReadDataPath(*w);
  for (;;) {
    ClearWorkArea(p.console);
    if (!AskCounts(*w)) EndProgram(p);
    // The questions start over with the counts still in w and the company still marked C.
    if (!CreateFiles(*w)) continue;
    StoreSizes(*w);
    SetInvoicingFlag(p, 'Y');
    // Must follow the write of Y; without it FinishWisp would replace the Y with N.
    w->installed = true;
    ClearWorkArea(p.console);
    EndProgram(p);
  }
}

}  // namespace qm
