// The arithmetic of the open-credit run, over plain values: what a
// customer's items add up to, the credit balances the scan moves into open
// credit, and how open credit is applied to invoices that still have a
// balance due. Nothing here reads or writes a file; the program feeds these
// functions the items it has read and posts what they return.
//
// Every amount is in whole cents. Open credit is negative while there is
// credit to apply. Every movement is a pair of postings that sum to zero, so a
// customer's balance never changes:
//  - a credit balance of c cents moved off invoice N: "T" +c on N and "Q" -c
//    on invoice "0" (one "Q" for all the balances the scan moves);
//  - a cents of credit applied to invoice N: "Q" -a on N and "T" +a on
//    invoice "0".
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "files/ar_item.h"

namespace qm::kelp {

using Cents = std::int64_t;

// Invoices before this number are never applied to in invoice-number
// sequence (invoice "0", the customer's open credit, sorts before it).
constexpr std::string_view kFirstSequenceInvoice = "000000";

// One invoice of a customer: the sum of its items and the due dates of its
// first and last item.
struct InvoiceTotal {
  std::string invoice;
  Cents balance = 0;
  int firstDueDate = 0;
  int lastDueDate = 0;
  bool operator==(const InvoiceTotal&) const = default;
};

// An amount to add to the item under invoice + letter (or to post as a new
// item when there is none).
struct Posting {
  std::string invoice;
  char letter = ' ';
  Cents cents = 0;
  bool operator==(const Posting&) const = default;
};

// The working values of the customer being processed.
struct Working {
  Cents openCredit = 0;           // negative while there is credit
  Cents unpaidTotal = 0;          // invoices with a balance due, as the scan found them
  int unpaidCount = 0;            //
  Cents creditBalancesMoved = 0;  // zero or negative
  Cents applied = 0;              // credit applied in this run, zero or positive
  bool operator==(const Working&) const = default;
};

// The items of one customer are read in key order, so the items of one
// invoice (document) lie together. Their amounts are whole cents.

// The invoices of a customer's items in key order, invoice "0" left out.
std::vector<InvoiceTotal> InvoiceTotals(std::span<const Item> items);
// The sum of the items under invoice "0".
Cents OpenCreditOnFile(std::span<const Item> items);
// The invoice's total; nullopt when the customer has no item on it.
std::optional<InvoiceTotal> FindInvoice(std::span<const Item> items, std::string_view invoice);

// An invoice can be picked or applied to when its balance is at least one
// cent either way.
bool ValidInvoice(const InvoiceTotal& invoice);

struct ScanResult {
  Working values;
  std::vector<Posting> postings;  // "T" on each invoice in credit, then one "Q" on "0"
  bool operator==(const ScanResult&) const = default;
};
// The scan: open credit, the unpaid invoices, and every credit balance moved
// into open credit.
ScanResult Scan(std::span<const Item> items);

// Why a customer is passed over before any application.
enum class NothingToDo { kNone, kNoUnpaidInvoices, kNoOpenCredit };
NothingToDo WhyNothingToDo(const Working& w);
// The decision loop goes on while there is credit and the scan found an
// unpaid invoice.
bool CanApply(const Working& w);

// One application of open credit, as the control report prints it.
struct Application {
  std::string invoice;
  int invoiceDate = 0;  // due date of the invoice's last item
  Cents due = 0;        // the invoice's balance before the application
  Cents applied = 0;
  Cents creditBefore = 0;
  Cents creditAfter = 0;
  bool operator==(const Application&) const = default;
};

// Applies open credit to one invoice: the smaller of its balance and the
// credit left. Nothing (nullopt, w unchanged) when the scan found no unpaid
// total, there is no credit or the balance is negative.
std::optional<Application> ApplyToInvoice(Working& w, const InvoiceTotal& invoice);

// The two postings of an application.
std::vector<Posting> ApplicationPostings(const Application& a);

// Application in invoice-number sequence over the customer's invoices (key
// order), from invoice "000000" on, until the credit is used up. nullopt when
// the customer has no such invoice ("NO INVOICES FOR THIS CUSTOMER").
std::optional<std::vector<Application>> ApplyInSequence(Working& w,
                                                        std::span<const InvoiceTotal> invoices);

// The invoice pick list's rows: every invoice with a balance of at least one
// cent either way, " " + invoice + " - " + due date of its first item + two
// blanks + the balance right-aligned on the decimal point.
std::vector<std::string> InvoicePickRows(std::span<const InvoiceTotal> invoices);
// The invoice number of a pick-list row.
std::string InvoiceOfPickRow(std::string_view row);

}  // namespace qm::kelp
