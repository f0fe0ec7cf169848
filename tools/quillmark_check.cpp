// quillmark-check: the books check of one company, or of every company in a
// data directory. One line per broken invariant on standard output.
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "tools/books_check.h"

namespace {

constexpr const char* kUsage =
    "usage: quillmark-check DIR [COMPANY]\n"
    "\n"
    "Checks the A/R books of the company (every company of DIR when none is\n"
    "given) and prints one line per broken invariant: customer balances\n"
    "against their items (balance-forward customers: balance forward plus\n"
    "items), items of no customer, items that do not decode, G/L transfer\n"
    "entries that do not balance, temporary invoices without their \"B\"\n"
    "record, keyed files that fail SQLite's integrity check.\n"
    "\n"
    "Exit status: 0 the books are sound, 1 something is wrong, 2 bad use (or\n"
    "the findings could not be written).\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
    std::cout << kUsage;
    return 0;
  }
  if (argc < 2 || argc > 3) {
    std::cerr << kUsage;
    return 2;
  }
  const std::string dir = argv[1];
  std::vector<std::string> companies;
  if (argc == 3) {
    companies.emplace_back(argv[2]);
  } else {
    companies = qm::CompaniesIn(dir);
  }
  // An ID given on the command line is already in the list, so just a directory without companies
  // ends here.
  if (companies.empty()) {
    std::cerr << "quillmark-check: no company file (COMPANY.D + ID) in " << dir << "\n";
    return 2;
  }
  bool sound = true;
  for (const std::string& id : companies) {
    // The length is tested before CheckBooks is given the ID, so a mistyped argument such as "1"
    // ends with status 2 and not as a finding.
    if (id.size() != 2) {
      std::cerr << "quillmark-check: a company ID has two characters: " << id << "\n";
      return 2;
    }
    for (const std::string& finding : qm::CheckBooks(dir, id)) {
      // The ID goes in front of a finding when several companies are checked, to tell their lines
      // apart; a directory with a single company prints its findings bare.
      std::cout << (companies.size() > 1 ? id + " " : "") << finding << "\n";
      sound = false;
    }
  }
  // Output may still sit in the buffer here. The flush makes a failed write, such as on a full
  // disk, show in the stream's state before the exit status is chosen.
  std::cout.flush();
  if (!std::cout) {
    std::cerr << "quillmark-check: the findings could not be written\n";
    return 2;
  }
  return sound ? 0 : 1;
}
