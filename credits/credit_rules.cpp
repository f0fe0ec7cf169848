/*
 * Adds up one customer's items and decides how much open credit goes to which invoice. Scan fills
 * the Working values, and ApplyToInvoice, alone or through ApplyInSequence, then draws the credit
 * down in that same object. An application does not change the InvoiceTotal it was given, so the
 * items must be totalled again before the same invoice is used a second time.
 */
#include "credits/credit_rules.h"

#include <algorithm>
#include <cmath>

#include "console/dates.h"
#include "shared/convert.h"
#include "shared/format.h"

namespace qm::kelp {

namespace {

constexpr const char* kPickAmountFormat = "#########.##";  // 12 columns: "---AMOUNT---"

bool IsOpenCredit(std::string_view invoice) {
  return invoice == kOpenCreditDocument;
}

Cents CentsOf(const Item& item) {
  // Rounded because a plain cast would cut 1234.9999 down to 1234 instead of giving 1235.
  return static_cast<Cents>(std::llround(item.amount));
}

}  // namespace

std::vector<InvoiceTotal> InvoiceTotals(std::span<const Item> items) {
  std::vector<InvoiceTotal> invoices;
  for (const Item& item : items) {
    if (IsOpenCredit(item.document)) continue;
    // Comparing with the last entry alone is enough because equal documents are adjacent; items
    // out of order would give one invoice two entries.
    if (invoices.empty() || invoices.back().invoice != item.document)
      invoices.push_back({item.document, 0, item.dueDate, item.dueDate});
    InvoiceTotal& invoice = invoices.back();
    invoice.balance += CentsOf(item);
    invoice.lastDueDate = item.dueDate;
  }
  return invoices;
}

Cents OpenCreditOnFile(std::span<const Item> items) {
  Cents sum = 0;
  for (const Item& item : items)
    if (IsOpenCredit(item.document)) sum += CentsOf(item);
  return sum;
}

std::optional<InvoiceTotal> FindInvoice(std::span<const Item> items, std::string_view invoice) {
  const std::string wanted = FixedWidth(invoice, kItemDocumentLength);
  std::optional<InvoiceTotal> found;
  for (const Item& item : items) {
    if (item.document != wanted) continue;
    if (!found) found = InvoiceTotal{wanted, 0, item.dueDate, item.dueDate};
    found->balance += CentsOf(item);
    found->lastDueDate = item.dueDate;
  }
  return found;
}

bool ValidInvoice(const InvoiceTotal& invoice) {
  return invoice.balance != 0;
}

ScanResult Scan(std::span<const Item> items) {
  ScanResult scan;
  Working& w = scan.values;
  w.openCredit = OpenCreditOnFile(items);
  for (const InvoiceTotal& invoice : InvoiceTotals(items)) {
    if (invoice.balance > 0) {
      ++w.unpaidCount;
      w.unpaidTotal += invoice.balance;
    } else if (invoice.balance < 0) {
      w.openCredit += invoice.balance;
      w.creditBalancesMoved += invoice.balance;
      // With -5000 on file and one invoice at -2000, this posts +2000 on the invoice, open credit
      // becomes -7000, and the single closing posting is -2000.
      scan.postings.push_back({invoice.invoice, kTransferInLetter, -invoice.balance});
    }
  }
  if (w.creditBalancesMoved < 0)
    scan.postings.push_back(
        {std::string(kOpenCreditDocument), kCreditAppliedLetter, w.creditBalancesMoved});
  return scan;
}

NothingToDo WhyNothingToDo(const Working& w) {
  if (w.unpaidCount < 1 || w.unpaidTotal <= 0) return NothingToDo::kNoUnpaidInvoices;
  if (w.openCredit >= 0) return NothingToDo::kNoOpenCredit;
  return NothingToDo::kNone;
}

bool CanApply(const Working& w) {
  return w.openCredit < 0 && w.unpaidCount >= 1;
}

std::optional<Application> ApplyToInvoice(Working& w, const InvoiceTotal& invoice) {
  // The unpaid total is the scan's figure and is not lowered here. A zero balance passes this test
  // and would give an application of 0 cents, so ApplyInSequence filters with ValidInvoice first.
  if (w.unpaidTotal == 0 || w.openCredit >= 0 || invoice.balance < 0) return std::nullopt;
  const Cents available = -w.openCredit;
  Application a;
  a.invoice = invoice.invoice;
  a.invoiceDate = invoice.lastDueDate;
  a.due = invoice.balance;
  // Capped at the credit left, so open credit rises to zero at most: -7000 against an invoice of
  // 3000 leaves -4000, and a next one of 8000 takes only 4000.
  a.applied = std::min(invoice.balance, available);
  a.creditBefore = w.openCredit;
  w.applied += a.applied;
  w.openCredit += a.applied;
  a.creditAfter = w.openCredit;
  return a;
}

std::vector<Posting> ApplicationPostings(const Application& a) {
  return {{a.invoice, kCreditAppliedLetter, -a.applied},
          {std::string(kOpenCreditDocument), kTransferInLetter, a.applied}};
}

std::optional<std::vector<Application>> ApplyInSequence(Working& w,
                                                        std::span<const InvoiceTotal> invoices) {
  const auto first = std::find_if(invoices.begin(), invoices.end(), [](const InvoiceTotal& i) {
    return i.invoice >= kFirstSequenceInvoice;
  });
  if (first == invoices.end()) return std::nullopt;
  std::vector<Application> applications;
  // Key order makes a second test against the starting number needless. An empty result, unlike
  // nullopt, means there were invoices in range but nothing was applied.
  for (auto it = first; it != invoices.end() && w.openCredit < 0; ++it) {
    if (!ValidInvoice(*it)) continue;
    if (auto a = ApplyToInvoice(w, *it)) applications.push_back(*a);
  }
  return applications;
}

std::vector<std::string> InvoicePickRows(std::span<const InvoiceTotal> invoices) {
  std::vector<std::string> rows;
  for (const InvoiceTotal& invoice : invoices) {
    if (!ValidInvoice(invoice)) continue;
    rows.push_back(" " + invoice.invoice + " - " + DaysToDate(invoice.firstDueDate) + "  " +
                   FormatNumber(kPickAmountFormat, static_cast<double>(invoice.balance) / 100));
  }
  return rows;
}

std::string InvoiceOfPickRow(std::string_view row) {
  // Skips the leading blank that InvoicePickRows writes; an empty row would make substr throw.
  return std::string(row.substr(1, kItemDocumentLength));
}

}  // namespace qm::kelp
