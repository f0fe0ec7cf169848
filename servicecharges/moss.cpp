/*
 * Prepares a service-charge run and passes it on to the second program. StartUp calls
 * TakeStartValues, which fills the options that the later steps depend on; then the options and
 * the G/L accounts are checked before the user is asked anything. The questions form a small state
 * machine: each function stores its answer and returns the question to show next, an earlier one
 * after ESC. Everything the second program needs gathers in Moss::run, which StartSecondHalf
 * writes out before it hands over.
 */
#include "servicecharges/moss.h"

#include <memory>

#include "console/dates.h"
#include "files/company.h"
#include "files/customer.h"
#include "files/gl_distribution.h"
#include "files/system_record.h"
#include "servicecharges/moss_screens.h"
#include "servicecharges/run_parameters.h"
#include "shared/lookups.h"
#include "shared/messages.h"
#include "shared/picklist.h"
#include "shared/slots.h"
#include "shared/start_up.h"

namespace qm {

namespace moss {

namespace {

// The slot follows the order of the list that TakeStartValues returns, where the G/L distribution
// file comes first.
constexpr int kGlSlot = 1;
constexpr int kDefaultPeriod = 30;
constexpr int kProgramNotFound = 53;  // run-time error: a program file is missing
constexpr const char* kDefineThese =
    "RUN MAINTAIN SYSTEM FILE TO DEFINE THESE - PRESS 'RETURN'<I006001>";

// The questions, in their order.
enum class Question {
  kControlReport,
  kPaper,
  kEndingDate,
  kStartingDate,
  kTrialOrFinal,
  kCreateInvoices,
  kInvoiceCustomers,
  kReview,
};

struct Moss {
  Program& p;
  explicit Moss(Program& program) : p(program) {}

  bool reportsForced = false;
  bool invoicingInstalled = false;
  ArOptions options;
  RunParameters run;
  // The answers as last given, shown again when the user comes back.
  int reportAnswer = -1;
  // In the yes/no answers 0 is no and any other value is yes, so -1 offers yes at first.
  int createInvoices = -1;
  int reviewAnswer = -1;
};

const std::string& ScriptOf(const Moss& m, int number) {
  return m.p.Script.at(static_cast<std::size_t>(number));
}

// An empty option counts as ending balance, which puts no limit on the length of the period.
char Method(const Moss& m) {
  return m.options.averageOrEnding.empty() ? 'E' : m.options.averageOrEnding[0];
}

// The values of the company header and the A/R system record; the files are
// the G/L distribution file and the customer file, both only read, and both
// must hold records: an empty one ends the program as it is opened.
std::vector<DataFile> TakeStartValues(Moss& m, const StartRecords& records) {
  Program& p = m.p;
  const std::string& company = p.common.CompanyId;
  // Without this module AskTrialOrFinal leaves out both invoice questions.
  m.invoicingInstalled = ModuleFlag(records.header, "SI") == 'Y';
  m.options = ReadArOptions(records.system, p.common.AmountConstants);
  m.reportsForced = m.options.forceControlReports != 0;
  const std::string dataPath = DataPathOf(records.system);
  const std::string generation = GetText(records.system, arfield::kGeneration);
  return {{.name = GlDistributionFileName(dataPath, company),
           .description = ServiceChargeGlFileDescription(company),
           .openModeIndex = kOpenReadOnly,
           .mustHoldRecords = true},
          {.name = CustomerFileName(dataPath, generation, company),
           .description = "CUSTOMER FILE FOR " + company,
           .openModeIndex = kOpenReadOnly,
           .mustHoldRecords = true}};
}

void RefuseUnlessChargesDefined(Moss& m) {
  // Only kNone returns from the switch; the two refusals show their message and share the
  // EndProgram below.
  switch (CheckChargeOptions(m.options)) {
    case OptionsRefusal::kNone:
      return;
    case OptionsRefusal::kNoCustomerType:
      ShowMessage3(m.p, "SERVICE CHARGE CALCULATION FLAG IS SET TO ZERO.", "MUST BE 1, 2, OR 3",
                   kDefineThese);
      break;
    case OptionsRefusal::kNoRates:
      ShowMessage3(m.p, "SERVICE CHARGE PERCENTAGE RATES ARE ZERO FOR", "ALL SERVICE CHARGE CODES",
                   kDefineThese);
      break;
  }
  EndProgram(m.p);
}

// The run credits the first account of "V " and debits the second.
void TakeServiceChargeAccounts(Moss& m) {
  Program& p = m.p;
  GlDistribution gl;
  const int st = FindGlDistribution(p, kGlSlot, kServiceChargeDistribution, gl);
  // Statuses above kFileEmpty are taken as accounts not set up and get a message of their own. The
  // rest go to RequireDone.
  if (st > status::kFileEmpty) {
    ShowMessage(p, "G/L ACCOUNT RECORDS NOT SET UP FOR SERVICE CHARGE");
    EndProgram(p);
  }
  RequireDone(p, st);
  // The accounts travel with the run parameters, and the second program posts to them from there.
  m.run.creditAccount = gl.firstAccount;
  m.run.debitAccount = gl.secondAccount;
}

// Reflects the latest key only, so it must be asked right after the input it concerns and before a
// message or another screen.
bool Escaped(const Program& p) {
  return p.KeyCode > 1;
}

// ---------------------------------------------------------------- questions

Question AskControlReport(Moss& m) {
  OfferNextProgramKeys(m.p);
  RunScreen(m.p, ScriptOf(m, kControlReportQuestion), {m.reportAnswer});
  if (Escaped(m.p)) {
    // If the user chooses no other program, the same question is shown again.
    SelectNextProgram(m.p);
    return Question::kControlReport;
  }
  m.run.controlReport = m.reportAnswer != 0;
  return m.run.controlReport ? Question::kPaper : Question::kEndingDate;
}

Question AskPaper(Moss& m) {
  std::string enter;
  // With forced reports this is the first question, so it takes over the next-program keys that
  // AskControlReport offers otherwise.
  if (m.reportsForced) OfferNextProgramKeys(m.p);
  InputText(m.p, ScriptOf(m, kPaperPrompt), enter, 1);
  if (!Escaped(m.p)) return Question::kEndingDate;
  if (!m.reportsForced) return Question::kControlReport;
  SelectNextProgram(m.p);
  return Question::kPaper;
}

Question AskEndingDate(Moss& m) {
  RunScreen(m.p, ScriptOf(m, kEndingDateQuestion), {m.run.endingDate});
  if (Escaped(m.p)) {
    // With forced reports ESC here ends the program instead of going back to the paper prompt.
    if (m.reportsForced) EndProgram(m.p);
    // Goes back to the question that led here: the paper prompt was shown only if a report was
    // wanted.
    return m.run.controlReport ? Question::kPaper : Question::kControlReport;
  }
  if (m.run.endingDate == kEmptyDate) {
    ShowMessage(m.p, "INVALID DATE");
    return Question::kEndingDate;
  }
  // Set anew each time an ending date is accepted, so a starting date typed earlier is replaced.
  // An ending date of day 1000 proposes day 970.
  m.run.startingDate = m.run.endingDate - kDefaultPeriod;
  return Question::kStartingDate;
}

Question AskStartingDate(Moss& m) {
  RunScreen(m.p, ScriptOf(m, kStartingDateQuestion), {m.run.startingDate});
  if (Escaped(m.p)) return Question::kEndingDate;
  // The empty date is tested by itself because StartingDateAccepted merely compares day numbers.
  if (m.run.startingDate == kEmptyDate ||
      !StartingDateAccepted(m.run.startingDate, m.run.endingDate, Method(m))) {
    ShowMessage(m.p, "INVALID DATE");
    return Question::kStartingDate;
  }
  return Question::kTrialOrFinal;
}

Question AskTrialOrFinal(Moss& m) {
  std::string answer;
  InputText(m.p, ScriptOf(m, kTrialOrFinalQuestion), answer, 1, kTrialOrFinal);
  if (Escaped(m.p)) return Question::kStartingDate;
  m.run.finalRun = answer == "F";
  // Clears a choice made on an earlier pass; otherwise a user who came back and changed to a trial
  // run would still carry the invoice mode.
  m.run.invoiceMode = kNoInvoices;
  return m.invoicingInstalled && m.run.finalRun ? Question::kCreateInvoices : Question::kReview;
}

Question AskCreateInvoices(Moss& m) {
  RunScreen(m.p, ScriptOf(m, kCreateInvoicesQuestion), {m.createInvoices});
  if (Escaped(m.p)) return Question::kTrialOrFinal;
  m.run.invoiceMode = kNoInvoices;
  return m.createInvoices != 0 ? Question::kInvoiceCustomers : Question::kReview;
}

Question AskInvoiceCustomers(Moss& m) {
  std::string answer;
  InputText(m.p, ScriptOf(m, kInvoiceCustomersQuestion), answer, 1, kInvoiceCustomers);
  if (Escaped(m.p)) return Question::kCreateInvoices;
  // The position of the choice is stored as the mode itself, so the order of the letters in
  // kInvoiceCustomers must agree with the mode constants that the second program tests.
  m.run.invoiceMode = m.p.ChoiceNo;  // A 1, B 2, R 3
  return Question::kReview;
}

// False when the user went back.
bool AskReview(Moss& m) {
  RunScreen(m.p, ScriptOf(m, kReviewQuestion), {m.reviewAnswer});
  if (Escaped(m.p)) return false;
  m.run.review = m.reviewAnswer != 0;
  return true;
}

void AskQuestions(Moss& m) {
  // Forced reports skip AskControlReport, so its answer has to be set here.
  m.run.controlReport = m.reportsForced;
  m.run.endingDate = m.p.common.RunDay;
  Question q = m.reportsForced ? Question::kPaper : Question::kControlReport;
  // The loop ends only when the review question is answered. A function that refuses an answer
  // returns its own question, which shows it again.
  for (;;) {
    switch (q) {
      case Question::kControlReport:
        q = AskControlReport(m);
        break;
      case Question::kPaper:
        q = AskPaper(m);
        break;
      case Question::kEndingDate:
        q = AskEndingDate(m);
        break;
      case Question::kStartingDate:
        q = AskStartingDate(m);
        break;
      case Question::kTrialOrFinal:
        q = AskTrialOrFinal(m);
        break;
      case Question::kCreateInvoices:
        q = AskCreateInvoices(m);
        break;
      case Question::kInvoiceCustomers:
        q = AskInvoiceCustomers(m);
        break;
      case Question::kReview:
        if (AskReview(m)) return;
        // ESC at the review goes back to trial or final, even when the invoice questions came in
        // between, because that answer decides whether they are asked at all.
        q = Question::kTrialOrFinal;
        break;
    }
  }
}

[[noreturn]] void StartSecondHalf(Moss& m) {
  Program& p = m.p;
  RunScreen(p, ScriptOf(m, kProcessing));
  // The parameters are written to the common values, where the second program reads them when it
  // starts; without them it refuses to run.
  WriteRunParameters(m.run, p.common);
  CloseAll(p);
  const std::string next(kSecondHalf);
  // Checked before the hand-over, so that a missing program is reported as a run-time error from
  // here.
  if (!ProgramExists(p, next)) ErrorHandler(p, kProgramNotFound);
  HandOverTo(p, next);
}

}  // namespace

OptionsRefusal CheckChargeOptions(const ArOptions& o) {
  if (o.customerType < 1 || o.customerType > 3) return OptionsRefusal::kNoCustomerType;
  // One rate other than zero is enough. Customers whose own code has no rate are passed over one
  // by one in the second program.
  for (const double rate : o.chargePercent)
    if (rate != 0) return OptionsRefusal::kNone;
  return OptionsRefusal::kNoRates;
}

bool StartingDateAccepted(int startingDate, int endingDate, char method) {
  // Equal dates are refused as well, so an accepted period has at least one day. With 'A' a
  // distance of 99 days passes and 100 does not.
  if (startingDate >= endingDate) return false;
  return method != 'A' || endingDate - startingDate <= kLongestAveragePeriod;
}

}  // namespace moss

void RunMoss(Program& p) {
  using namespace moss;
  auto m = std::make_shared<Moss>(p);
  StartUp(p, {.banner = kBanner,
              .readHeader = true,
              .systemKey = kArKey,
              .dataFiles = [&m](const StartRecords& r) { return TakeStartValues(*m, r); }});
  // Must follow StartUp, which sets reportsForced, and precede the questions, which take their
  // screens from these scripts.
  FillSetUpScripts(p, m->reportsForced);
  RefuseUnlessChargesDefined(*m);
  TakeServiceChargeAccounts(*m);
  AskQuestions(*m);
  StartSecondHalf(*m);
}

}  // namespace qm
