/*
 * Builds screen scripts as plain strings from the arguments alone; nothing is displayed here and
 * no state is kept.
 */
#include "servicecharges/moss81_screens.h"

#include "shared/convert.h"

namespace qm::moss {

std::string ReviewScript(bool regular) {
  // A regular customer's form has one more label and field, so the fields after it move down a
  // row: the first q field starts with 07 instead of 06.
  return std::string(
             "[M0301LK]CUSTOMER ACCOUNT NO.....:[R]CUSTOMER NAME...........:"
             "[R]ACCOUNT TYPE............:") +
         (regular ? "[R]APPLIED TO INVOICE NO...:" : " ") +
         "[R]ANNUAL S. C. RATE.......:[R]AMOUNT SUBJECT TO S. C..:[R]SERVICE CHARGE AMOUNT...:"
         "[H]<a032700a042700a052700" +
         (regular ? "a062700q072706q082711q092711!" : "q062706q072711q082711!");
}

std::string InvoiceNumberPrompt(std::string_view customerId) {
  return "[M2001LK]INVOICE NUMBER FOR CUSTOMER [H](" + std::string(customerId) +
         ")[L]:[HS12]('ESC' TO SKIP)<A004006>";
}

std::string ProgressScript(int done, int total) {
  return "[M0527K]CUSTOMERS DONE: " + RightJustify(done, 6) + " OF " + RightJustify(total, 6) +
         "<>";
}

}  // namespace qm::moss
