/*
 * Fills the program's script array with the set-up questions, each stored under its script number.
 * Only the paper prompt varies with the argument; the other texts are fixed.
 */
#include "servicecharges/moss_screens.h"

#include <string>

namespace qm::moss {

void FillSetUpScripts(Program& p, bool reportsForced) {
  std::vector<std::string>& s = p.Script;
  // Sized before the assignments, because indexing past a vector's end is undefined. Script
  // numbers start at 1, so element 0 gets no text here.
  s.resize(kSetUpScriptCount);
  s[kControlReportQuestion] =
      "[M0301LK]PRINT CONTROL REPORT (Y/N):      ('ESC' TO END)[H]<Y002901034>";
  s[kPaperPrompt] = std::string("[M0501LK]SET PAPER AT TOP OF FORM - PRESS 'ENTER'") +
                    (reportsForced ? "      ('ESC' TO END)" : "") + "[H]<I004501>";
  s[kEndingDateQuestion] = "[M0701LK]ENDING DATE:[H]<D001408035>";
  s[kStartingDateQuestion] = "[M0901LK]STARTING DATE:[H]<D001608036>";
  s[kTrialOrFinalQuestion] = "[M1101LK]TRIAL OR FINAL RUN (T/F):[H]<C002701037>";
  s[kCreateInvoicesQuestion] = "[M1301LK]CREATE INVOICES (Y/N):[H]<Y002401167>";
  s[kInvoiceCustomersQuestion] =
      "[M1501LK]ALL CUSTOMERS, BAL FWD ONLY, OR REGULAR ONLY (A/B/R):[H]<C005501005>";
  s[kReviewQuestion] = "[M1701LK]REVIEW EACH CUSTOMER (Y/N):[H]<Y002901038>";
  s[kProcessing] = "[M2027L]PROCESSING SERVICE CHARGES...<>";
}

}  // namespace qm::moss
