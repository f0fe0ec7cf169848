/*
 * Runs the entry of receivable transactions: the operator chooses a customer, types an item,
 * confirms it, and the item and the customer's new figures are posted together. RunReed does the
 * start-up and then loops over Run, in which each step returns the step that follows it. The steps
 * share one Reed object, which carries the customer, the unfinished entry and the field to return
 * to after an error. The rules for documents, due dates, checks and balances are separate
 * functions that work on the values they are given, apart from the screens. The loop has no exit
 * of its own; FinishReed is hooked in before start-up to close the report and hand on the
 * customer.
 */
#include "transactions/reed.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <memory>

#include "files/ar_system.h"
#include "shared/convert.h"
#include "shared/messages.h"
#include "shared/picklist.h"
#include "shared/posting.h"
#include "shared/report.h"
#include "shared/slots.h"
#include "shared/start_up.h"
#include "transactions/control_report.h"
#include "transactions/reed_screens.h"

namespace qm {

namespace reed {

namespace {

constexpr int kCustomerSlot = 1;
constexpr int kItemSlot = 2;
constexpr int kDescriptionLength = 10;
// Codes 0 to 4. The last one reads its due days as a day of the month, the others as a number of
// days.
constexpr int kTermsCodes = 5;
constexpr const char* kPickHeader = "01Y010210324166201XX< SELECT CUSTOMER >";

// The working state of one run of transaction entry.
struct Reed {
  Program& p;
  explicit Reed(Program& program) : p(program) {}

  // Start-up values.
  bool forceControlReports = false;
  int ageingPeriod = 30;
  std::array<int, kTermsCodes> dueDays{};

  // The customer and the entry being worked on.
  std::string id = std::string(kCustomerIdLength, ' ');
  // Stays empty until a customer ID has been taken; FinishReed passes it to the next program.
  std::string lastId;
  Customer customer;
  Entry entry;
  std::string typedCode = "  ";  // the code at the type prompt
  // Lets Edit tell a due date it filled in itself, which it may replace, from one the operator
  // typed, which it keeps.
  int dueByTerms = kEmptyDate;   // the due date last filled in from the terms
  // The field at which Edit opens: the one that failed the last check, or 0 for a new start.
  int startField = 0;
};

// A posting without errors goes through the steps in this order and then back to kTypePrompt for
// the same customer. Refusals and keys that leave a prompt lead back to an earlier step.
enum class Step { kIdPrompt, kLookUp, kTypePrompt, kEdit, kAccept, kPost };

FileSlot& Slot(Reed& t, int slot) {
  return t.p.files.slot(static_cast<std::size_t>(slot));
}

const std::string& ScriptOf(const Reed& t, int number) {
  return t.p.Script.at(static_cast<std::size_t>(number));
}

// Pads or cuts to the fixed length of the ID, so that the text can be used as a file key.
std::string AsCustomerId(std::string text) {
  text.resize(kCustomerIdLength, ' ');
  return text;
}

// A new entry for the customer: dated as the last one (the run date at
// first), its other fields empty.
Entry FreshEntry(const Reed& t) {
  Entry e;
  e.date = t.entry.date == kEmptyDate ? t.p.common.RunDay : t.entry.date;
  return e;
}

void StartEntry(Reed& t) {
  // The old entry is read before it is replaced, which is how its date carries over, also to the
  // next customer.
  t.entry = FreshEntry(t);
  t.typedCode = "  ";
  t.dueByTerms = kEmptyDate;
}

// ---------------------------------------------------------------- start-up

std::vector<DataFile> TakeStartValues(Reed& t, const StartRecords& records) {
  const std::string& ar = records.system;
  const std::string& company = t.p.common.CompanyId;
  t.forceControlReports = GetFlag(ar, arfield::kForceControlReports) != 0;
  // A stored period below 1 becomes one day, so the ageing ranges are never empty.
  t.ageingPeriod = std::max(1, GetInt(ar, arfield::kAgeingPeriod));
  for (int code = 0; code < kTermsCodes; ++code)
    t.dueDays[static_cast<std::size_t>(code)] = GetInt(ar, arfield::kDueDays, code);
  const std::string dataPath = DataPathOf(ar);
  const std::string generation = GetText(ar, arfield::kGeneration);
  return {{CustomerFileName(dataPath, generation, company), CustomerFileDescription(company)},
          {ItemFileName(dataPath, generation, company), ItemFileDescription(company)}};
}

void AskReportQuestions(Reed& t) {
  AskControlReportOrLeave(t.p, t.forceControlReports, ScriptOf(t, kControlReportQuestion),
                          ScriptOf(t, kPaperPrompt));
}

// Run first thing in EndProgram: the report's end line, and the customer
// handed to the next program (none when it is the main menu).
void FinishReed(Reed& t) {
  Program& p = t.p;
  // LogEntry sets the flag, so a run that asked for the report but posted nothing has no report to
  // close.
  if (p.report.ControlReport && p.PrintingFlag == "Y") {
    try {
      EndControlReport(p);
    } catch (const RunTimeError&) {
      // The printer failed: the program still ends normally, after saying so.
      ShowPrinterFailure(p);
    }
    p.PrintingFlag = "N";  // the report is complete
  }
  // A next program that does not exist counts as the main menu, so no customer is passed on then.
  const bool toMainMenu =
      p.NextProgram.empty() || p.NextProgram == kMainMenu || !ProgramExists(p, p.NextProgram);
  if (toMainMenu) {
    p.common.PassedCustomerId.clear();
  } else if (!t.lastId.empty()) {
    // If no ID was taken in this run, the customer passed in by the previous program stays in
    // place.
    p.common.PassedCustomerId = t.lastId;
  }
}

// ----------------------------------------------------------------- screens

void ShowCustomer(Reed& t) {
  RunScreen(t.p, ScriptOf(t, kCustomerLabels));
  RunScreen(t.p, ScriptOf(t, kShowCustomer), CustomerVars(t.customer));
  if (IsBalanceForward(t.customer))
    RunScreen(t.p, ScriptOf(t, kBalanceForward), {t.customer.balanceForward});
  RunScreen(t.p, ScriptOf(t, kEntryLabels));
}

void ShowEntry(Reed& t) {
  if (t.entry.type != nullptr)
    RunScreen(t.p, ScriptOf(t, kTypeName) + TypeNameShown(*t.entry.type) + "<>");
  RunScreen(t.p, ScriptOf(t, kShowEntry), EntryVars(t.entry));
}

// ------------------------------------------------------------ the customer

// The ID prompt; false when the cycle starts again.
bool ReadCustomerId(Reed& t) {
  Program& p = t.p;
  // Works on a copy, so t.id changes only when an ID has really been chosen.
  std::string typed = t.id;
  AllowListKey(p.console);
  OfferNextProgramKeys(p);  // the program's first prompt
  InputText(p, ScriptOf(t, kCustomerIdEntry), typed, kCustomerIdLength);
  const bool listKey = p.KeyCode == p.common.ListKey;
  // The list opens on its own key or when the prompt is left blank. A text already typed is handed
  // to the list.
  if (listKey || (p.KeyCode <= 1 && IsBlank(typed))) {
    const PickSpec spec{kCustomerSlot, kPickHeader, kCustomerIdLength, 7, 25, true};
    const std::string picked = PickFromFile(p, spec, IsBlank(typed) ? "" : typed);
    // The list was left without a choice; the caller then shows the ID prompt again.
    if (p.KeyCode != 0) return false;
    typed = picked;
  } else if (p.KeyCode > 1) {
    // Any other key leaves the prompt to choose the next program, and what was typed is dropped.
    SelectNextProgram(p);
    return false;
  }
  t.id = AsCustomerId(typed);
  t.lastId = t.id;
  return true;
}

Step LookUp(Reed& t) {
  Program& p = t.p;
  RunScreen(p, ScriptOf(t, kCustomerIdShown), {t.id});
  Slot(t, kCustomerSlot).KeyText = t.id;
  const int st = FindKey(p, kCustomerSlot, findmode::kExact);
  // A missing customer is an ordinary typing error and goes back to the prompt; the other results
  // are left to RequireDone.
  if (st == status::kKeyNotFound) {
    ShowMessage(p, "CUSTOMER NOT ON FILE!");
    return Step::kIdPrompt;
  }
  RequireDone(p, st);
  RequireDone(p, ReadRecord(p, kCustomerSlot));
  t.customer = DecodeCustomer(Slot(t, kCustomerSlot).RecText);
  // An unfinished entry does not follow to another customer; only its date does.
  StartEntry(t);
  ShowCustomer(t);
  return Step::kTypePrompt;
}

// --------------------------------------------------------------- the entry

const TransactionType* PickType(Reed& t) {
  const auto rows = TransactionTypeList();
  std::vector<std::string> list(rows.begin(), rows.end());
  const int result = ShowList(t.p, list);
  CloseList(t.p, list);
  // The result counts from 1, so the first row is type 0. The rows of TransactionTypeList must
  // stand in the order of TransactionTypes for the index to be right.
  if (result < 1 || result > static_cast<int>(TransactionTypes().size())) return nullptr;
  return &TransactionTypes()[static_cast<std::size_t>(result - 1)];
}

void TakeType(Reed& t, const TransactionType& type) {
  Entry& e = t.entry;
  // A description that is still the old type's own follows the new type.
  if (IsBlank(e.description) || (e.type && e.description == DefaultDescription(*e.type)))
    e.description = DefaultDescription(type);
  // Must come after the comparison above, which still needs the old type.
  e.type = &type;
}

Step TypePrompt(Reed& t) {
  Program& p = t.p;
  ShowEntry(t);
  // Refers to the stored code, so what was typed is offered again when this step repeats.
  std::string& code = t.typedCode;
  AllowListKey(p.console);
  InputText(p, ScriptOf(t, kTypeEntry), code, 2);
  const TransactionType* type = nullptr;
  if (p.KeyCode == p.common.ListKey || (p.KeyCode <= 1 && IsBlank(code))) {
    type = PickType(t);
    if (type == nullptr) return Step::kTypePrompt;
  } else if (p.KeyCode > 1) {
    return Step::kIdPrompt;
  } else {
    type = TypeOfCode(code);
  }
  if (type == nullptr) {
    ShowMessage(p, "INVALID TRANSACTION TYPE!");
    return Step::kTypePrompt;
  }
  // The letter is part of the item's key, so a type without one cannot be stored as an item.
  if (!HasItemLetter(*type)) {
    ShowMessage(
        p, "TYPE " + std::string(type->code) + " HAS NO ITEMS - ENTER IT AS AN ADJUSTMENT (AD)");
    return Step::kTypePrompt;
  }
  TakeType(t, *type);
  // Replaces the typed text with the table's own spelling, which also fills in the code when the
  // type came from the list.
  code = type->code;
  ShowEntry(t);
  t.startField = 0;
  return Step::kEdit;
}

// Leaves the item slot's KeyText set to this key. Not found is a normal answer here; other results
// go through RequireDone.
bool ItemOnFile(Reed& t, const std::string& key) {
  Slot(t, kItemSlot).KeyText = key;
  const int st = FindKey(t.p, kItemSlot, findmode::kExact);
  if (st != status::kKeyNotFound) RequireDone(t.p, st);
  return st == 0;
}

Step Edit(Reed& t) {
  Program& p = t.p;
  Entry& e = t.entry;
  SetStartField(p.console, t.startField);
  RunScreen(p, ScriptOf(t, kEditEntry), EntryVars(e));
  if (p.KeyCode > 1) return Step::kTypePrompt;  // the values stay for the next type
  e.document = DocumentOf(e.document);
  // An empty due date, or one that still equals the last calculated one, is worked out again, so
  // it follows a changed date or type. A date typed by the operator is left alone.
  if (e.dueDate == kEmptyDate || e.dueDate == t.dueByTerms) {
    // The terms code indexes dueDays, so a stored code outside 0 to 4 is moved to the nearest
    // valid one.
    const int code = std::clamp(t.customer.termsCode, 0, kTermsCodes - 1);
    // Only debits get terms. A credit is due on its own date, and an empty date gives an empty due
    // date, which CheckEntry refuses.
    e.dueDate = e.type->debit && e.date != kEmptyDate
                    ? DueDateByTerms(e.date, code, t.dueDays[static_cast<std::size_t>(code)])
                    : e.date;
    t.dueByTerms = e.dueDate;
  }
  ShowEntry(t);
  const auto failure =
      CheckEntry(e, t.id, [&t](const std::string& key) { return ItemOnFile(t, key); });
  if (failure) {
    ShowMessage(p, failure->message);
    // The next pass through Edit opens on the field that failed, with the typed values still in
    // place.
    t.startField = failure->field;
    return Step::kEdit;
  }
  return Step::kAccept;
}

Step Accept(Reed& t) {
  Program& p = t.p;
  std::string answer;
  InputText(p, ScriptOf(t, kAccept), answer, 1, "YN");
  // The key is noted before the next screen runs, as that could change KeyCode.
  const bool left = p.KeyCode > 1;
  RunScreen(p, ScriptOf(t, kClearPrompt));
  if (left) return Step::kTypePrompt;
  if (answer[0] == 'N') {
    t.startField = 0;
    return Step::kEdit;
  }
  return Step::kPost;
}

// --------------------------------------------------------------- posting

// The item and the customer's figures, in one posting. The customer is
// read again inside it: what another user posted meanwhile is kept.
Step Post(Reed& t) {
  Program& p = t.p;
  // Another user holds the files: the entry is kept and the accept prompt comes up again, so the
  // operator can simply retry.
  if (BeginPosting(p, {kCustomerSlot, kItemSlot}) == status::kInUse) {
    ShowMessage(p, p.common.FileInUseText);
    return Step::kAccept;
  }
  FileSlot& customers = Slot(t, kCustomerSlot);
  customers.KeyText = t.id;
  const int found = FindKey(p, kCustomerSlot, findmode::kExact);
  if (found == status::kKeyNotFound) {
    DropPosting(p);
    ShowMessage(p, "RECORD HAS BEEN DELETED SINCE TRANSACTION BEGAN");
    return Step::kIdPrompt;
  }
  RequireDone(p, found);
  RequireDone(p, ReadRecord(p, kCustomerSlot));
  // The figures are worked out from this fresh record and not from t.customer, which may be out of
  // date by now.
  const Customer before = DecodeCustomer(customers.RecText);

  const Item item = ItemOf(t.entry, t.id);
  const std::string key = ItemKey(item.customerId, item.document, item.typeLetter);
  if (ItemOnFile(t, key)) {  // added by another user since the check
    DropPosting(p);
    ShowMessage(p, "ITEM ALREADY ON FILE - USE ANOTHER DOCUMENT NUMBER");
    t.startField = screenfield::kDocument;
    return Step::kEdit;
  }
  const Customer after = WithItem(before, item, p.common.RunDay, t.ageingPeriod);
  // Starts from the stored record, so bytes that the encoding does not set are kept.
  std::string record = customers.RecText;
  if (record.size() < static_cast<std::size_t>(kCustomerRecordLength))
    record.resize(kCustomerRecordLength, ' ');
  // Encodes into a copy and before the first write, so amounts that do not fit can be refused with
  // neither file changed.
  if (EncodeCustomer(record, after) != 0) {
    DropPosting(p);
    ShowMessage(p, "AMOUNT TOO LARGE FOR THE CUSTOMER'S FIGURES");
    t.startField = screenfield::kAmount;
    return Step::kEdit;
  }
  customers.RecText = record;
  // Every refusal with a message of its own lies above this line. From here on, the customer and
  // the item are written within the same posting.
  RequireDone(p, WriteRecord(p, kCustomerSlot));
  FileSlot& items = Slot(t, kItemSlot);
  items.KeyText = key;
  RequireDone(p, BuildItem(item, items.RecText));
  RequireDone(p, AddKey(p, kItemSlot));
  // The report follows only after this, so it lists no entry whose posting was dropped.
  EndPosting(p);

  if (p.report.ControlReport) LogEntry(p, {item, before, after}, t.ageingPeriod);
  // This item has been posted already; the program ends because a full file takes no more entries.
  if (items.FileFull) {
    FileOpenFailure(p, kItemSlot);
    EndProgram(p);
  }
  // Shows the figures just posted without another read, and the next entry starts for the same
  // customer.
  t.customer = after;
  StartEntry(t);
  ShowCustomer(t);
  return Step::kTypePrompt;
}

Step Run(Reed& t, Step step) {
  switch (step) {
    case Step::kIdPrompt:
      return ReadCustomerId(t) ? Step::kLookUp : Step::kIdPrompt;
    case Step::kLookUp:
      return LookUp(t);
    case Step::kTypePrompt:
      return TypePrompt(t);
    case Step::kEdit:
      return Edit(t);
    case Step::kAccept:
      return Accept(t);
    case Step::kPost:
      return Post(t);
  }
  // Not reached by the steps above, as each case returns; it gives the function a result for any
  // other value.
  return Step::kIdPrompt;
}

// Day numbers and calendar dates (day 0 = 01/01/2000).
using std::chrono::days;
using std::chrono::sys_days;
using std::chrono::year_month_day;
constexpr sys_days kDayZero = std::chrono::year{2000} / 1 / 1;

// Day 31 is 02/01/2000, and DayOf turns that date back into 31.
year_month_day CalendarOf(int day) {
  return year_month_day{kDayZero + days{day}};
}
int DayOf(const year_month_day& date) {
  return static_cast<int>((sys_days{date} - kDayZero).count());
}
// The day of the month in the month of `month`, or its last day.
year_month_day DayInMonth(std::chrono::year_month month, unsigned dayOfMonth) {
  // Day 31 becomes 28 in February 2027. dayOfMonth must be at least 1, which DueDateByTerms makes
  // sure of.
  const unsigned last = static_cast<unsigned>((month / std::chrono::last).day());
  return month / std::chrono::day{std::min(dayOfMonth, last)};
}

}  // namespace

// The result points into the table of types and is null for an unknown code. Blanks around the
// code and its case do not matter.
const TransactionType* TypeOfCode(std::string_view typed) {
  const std::string code = UpperCase(Trim(typed));
  for (const TransactionType& t : TransactionTypes())
    if (t.code == code) return &t;
  return nullptr;
}

bool HasItemLetter(const TransactionType& t) {
  return t.letter != 0;
}

std::string DefaultDescription(const TransactionType& t) {
  if (t.letter == kServiceChargeLetter) return "SER. CHG. ";
  const std::string_view name = t.name;  // " SA - SALE"
  // Takes what follows the dash: " SA - SALE" gives "SALE", brought to the fixed length. A name
  // without a dash is used whole.
  const auto dash = name.find("- ");
  return FixedWidth(dash == std::string_view::npos ? name : name.substr(dash + 2),
                    kDescriptionLength);
}

std::string DocumentOf(std::string_view typed) {
  const std::string_view text = Trim(typed);
  const bool number = !text.empty() && std::all_of(text.begin(), text.end(),
                                                   [](char c) { return c >= '0' && c <= '9'; });
  if (!number) return FixedWidth(text, kItemDocumentLength);
  // Any number of zeros means the open credit document, which CheckEntry refuses for a debit.
  if (text.find_first_not_of('0') == std::string_view::npos)
    return std::string(kOpenCreditDocument);
  // Must come before the padding, where a longer number would make the subtraction wrap.
  if (text.size() >= static_cast<std::size_t>(kItemDocumentLength))
    return FixedWidth(text, kItemDocumentLength);
  // Leading zeros make 42 and 042 the same document, and so the same key.
  return std::string(kItemDocumentLength - text.size(), '0') + std::string(text);
}

// The type alone decides the sign: 50 and -50 both become 50 for a debit type and -50 for a credit
// type.
double StoredAmount(const TransactionType& t, double typed) {
  const double size = typed < 0 ? -typed : typed;
  return t.debit ? size : -size;
}

int DueDateByTerms(int date, int termsCode, int dueDays) {
  // Codes 0 to 3 add days: day 100 with 30 due days gives 130. Negative due days count as 0, and
  // the result stops at kLastDay.
  if (termsCode < kTermsCodes - 1) return std::min(date + std::max(dueDays, 0), kLastDay);
  // Without a day of the month the item is due on its own date; this also keeps the cast to
  // unsigned below from seeing a negative number.
  if (dueDays < 1) return date;
  const year_month_day on = CalendarOf(date);
  const std::chrono::year_month month = on.year() / on.month();
  year_month_day due = DayInMonth(month, static_cast<unsigned>(dueDays));
  // With day 10, an item of 01/20/2027 is due on 02/10/2027. The next month is taken from month
  // and not from due, so day 31 is fitted anew to the length of that month.
  if (due < on) due = DayInMonth(month + std::chrono::months{1}, static_cast<unsigned>(dueDays));
  return std::min(DayOf(due), kLastDay);
}

// Returns the first failure, in the order below. The entry must have a type, as e.type is used
// without a test.
std::optional<CheckFailure> CheckEntry(const Entry& e, std::string_view customerId,
                                       const std::function<bool(const std::string&)>& itemOnFile) {
  using namespace screenfield;
  if (IsBlank(e.document)) return CheckFailure{"INVALID DOCUMENT NUMBER!", kDocument};
  if (e.type->debit && e.document == kOpenCreditDocument)
    return CheckFailure{"DOCUMENT 0 IS FOR OPEN CREDITS - TYPE THE INVOICE NUMBER", kDocument};
  if (e.date == kEmptyDate) return CheckFailure{"INVALID TRANSACTION DATE!", kDate};
  if (e.dueDate == kEmptyDate) return CheckFailure{"INVALID DUE DATE!", kDueDate};
  if (e.amount == 0) return CheckFailure{"INVALID AMOUNT - MUST NOT BE ZERO", kAmount};
  // The file is searched last, when the document is known to be filled in and the other fields
  // have passed.
  if (itemOnFile(ItemKey(customerId, e.document, e.type->letter)))
    return CheckFailure{"ITEM ALREADY ON FILE - USE ANOTHER DOCUMENT NUMBER", kDocument};
  return std::nullopt;
}

Item ItemOf(const Entry& e, std::string_view customerId) {
  Item item;
  item.customerId = FixedWidth(customerId, kCustomerIdLength);
  item.document = FixedWidth(e.document, kItemDocumentLength);
  item.typeLetter = e.type->letter;
  item.date = e.date;
  item.dueDate = e.dueDate;
  item.otherDate = e.date;
  item.otherNumber = 0;
  item.amount = std::round(StoredAmount(*e.type, e.amount));  // whole cents, as stored
  item.description = FixedWidth(e.description, kDescriptionLength);
  return item;
}

// Works on its own copy of the customer, so the caller keeps the old figures for the report.
Customer WithItem(Customer c, const Item& item, int runDay, int period) {
  const double amount = item.amount;
  c.currentBalance += amount;
  const bool debit = amount >= 0;
  int& lastDate = debit ? c.lastDebitDate : c.lastCreditDate;
  // An item dated before the last one leaves the last date and amount alone, but still counts in
  // the balance and the yearly total. On equal dates the newer posting wins.
  if (item.date >= lastDate) {
    lastDate = item.date;
    (debit ? c.lastDebitAmount : c.lastCreditAmount) = amount;
  }
  (debit ? c.ytdDebits : c.ytdCredits) += amount;
  if (!IsBalanceForward(c)) return c;

  period = std::max(period, 1);
  if (debit) {
    // With a period of 30, an age of 1 to 30 days goes to period 1, 31 to 60 to period 2, and 61
    // or more to the last bucket. Items dated today or later are current activity.
    const int age = runDay - item.date;
    double& bucket = age < 1             ? c.currentActivity
                     : age <= period     ? c.ageingPeriod1
                     : age <= 2 * period ? c.ageingPeriod2
                                         : c.overAgeingPeriods;
    bucket += amount;
    return c;
  }
  // A credit pays the oldest bucket first. With 50 over the periods, 0 in period 2 and 30 in
  // period 1, a credit of 70 clears the 50 and takes 20 from period 1, which leaves 10.
  double left = -amount;
  for (double* bucket :
       {&c.overAgeingPeriods, &c.ageingPeriod2, &c.ageingPeriod1, &c.currentActivity}) {
    // A bucket that is already negative counts as 0, so nothing is taken from it.
    const double paid = std::min(std::max(*bucket, 0.0), left);
    *bucket -= paid;
    left -= paid;
  }
  // What no bucket could absorb makes current activity smaller, below zero if need be, so the
  // buckets together change by the same amount as the balance.
  c.currentActivity -= left;
  return c;
}

}  // namespace reed

void RunReed(Program& p) {
  using namespace reed;
  // The hook below holds a share of the state, so it is still alive whenever the hook runs.
  auto t = std::make_shared<Reed>(p);
  FillScripts(p);
  // Set before StartUp, so that a program which ends during start-up also runs FinishReed.
  p.BeforeEnd = [t](Program&) { FinishReed(*t); };
  StartUp(p, {.banner = kBanner,
              .readHeader = true,
              .systemKey = kArKey,
              .dataFiles = [&t](const StartRecords& r) { return TakeStartValues(*t, r); }});
  if (Slot(*t, kItemSlot).FileFull) {
    ShowMessage(p, "TRANSACTION FILE IS FULL - NO ENTRIES ALLOWED");
    EndProgram(p);
  }
  p.report.ReportWidth = 80;
  p.report.ReportTitle = p.common.ProgramTitle + " Control Report";
  AskReportQuestions(*t);

  Step step = Step::kIdPrompt;
  // A customer handed over by the previous program skips the ID prompt. Its label is drawn here,
  // and the lookup still checks that the customer is on file.
  if (!IsBlank(p.common.PassedCustomerId)) {
    t->id = AsCustomerId(p.common.PassedCustomerId);
    t->lastId = t->id;
    RunScreen(p, ScriptOf(*t, kCustomerIdLabel));
    step = Step::kLookUp;
  }
  for (;;) step = Run(*t, step);
}

}  // namespace qm
