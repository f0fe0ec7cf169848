// The books check: reads one company's A/R files and reports every broken
// invariant, one line each (build/quillmark-check; the crash tests of the
// posting programs use it as their oracle).
//
// What must hold:
// - every keyed file of the company opens and passes SQLite's integrity
//   check (the company file, ARMST, ARTRN, TGLT, SITAX, GLAD, ARAUTO, and
//   SITIF, SITSF, CORKC when they exist), and no posting waits in the group
//   log uncompleted;
// - the company file holds the A/R system record;
// - each customer's current balance equals the sum of its items; for a
//   balance-forward customer, the balance forward plus the sum of its items
//   (the items on file are the activity since the balance was brought
//   forward: the service-charge run charges exactly that sum);
// - every key of the item file is a 13-character item key of a customer on
//   file, equal to the record's first 13 characters, and the item's amount
//   and dates decode (an amount of five blanks was never written; a date is
//   the empty date or a day of the date window);
// - the G/L transfer entries balance: the debits equal the credits in all,
//   and for each reference (the document the entries were posted for);
// - every "A" record of a temporary invoice has its "B" record, and every
//   document with records has its "A" record.
// Amounts are compared in whole cents.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qm {

// The findings for company `companyId` whose company file is in `dataDir`
// (the directory the programs run in; a relative A/R data path is taken
// from there). Each finding is one line: the file as the programs name it,
// the key when there is one, and what is wrong. None: the books are sound.
std::vector<std::string> CheckBooks(const std::string& dataDir, std::string_view companyId);

// The IDs of the companies whose company files are in the directory, sorted.
std::vector<std::string> CompaniesIn(const std::string& dataDir);

}  // namespace qm
