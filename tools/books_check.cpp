/*
 * Checks one company's books and gathers a line of text for each broken rule. CheckBooks sets up a
 * Checker and calls Run, which settles a waiting posting, reads the A/R system record for the data
 * path and generation, and opens the files these name. The record walks then run inside one
 * snapshot, customers before items, because the item sums are set against the customer balances.
 * The methods share the list of findings and the flag `whole`, which holds back the balance
 * comparison once a file could not be opened, checked or read to its end. CompaniesIn stands apart
 * and takes company IDs from file names.
 */
#include "tools/books_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include "console/dates.h"
#include "files/ar_item.h"
#include "files/ar_system.h"
#include "files/company.h"
#include "files/customer.h"
#include "files/gl_distribution.h"
#include "files/gl_transfer.h"
#include "files/keyed.h"
#include "files/keyed_group.h"
#include "files/sales_tax.h"
#include "files/system_record.h"
#include "files/temp_invoice.h"

namespace qm {

namespace {

// Whole cents as the reports show them: "-12.34".
std::string Money(long long cents) {
  char text[32];
  // The sign is printed on its own because integer division would lose it for small amounts: -34 /
  // 100 is 0, yet the text must be "-0.34".
  std::snprintf(text, sizeof text, "%s%lld.%02lld", cents < 0 ? "-" : "", std::llabs(cents) / 100,
                std::llabs(cents) % 100);
  return text;
}

// Amounts are held as floating-point cents. Rounding each one before it is added keeps the sums
// exact, so they can be compared with == and no tolerance.
long long Cents(double value) {
  return std::llround(value);
}

// A key as it is shown: in quotes, without the blanks that pad it, bytes
// outside printable ASCII as \xHH.
std::string Shown(std::string_view key) {
  while (!key.empty() && key.back() == ' ') key.remove_suffix(1);
  std::string out = "\"";
  for (const char c : key) {
    // A plain char may be signed, and a byte above 0x7F would then be negative and print as a long
    // hex number.
    const auto u = static_cast<unsigned char>(c);
    // The quote and the backslash are escaped as well, so the closing quote and each \x sequence
    // stay unambiguous; a quote inside a key shows as \x22.
    if (u < 0x20 || u > 0x7e || c == '\\' || c == '"') {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", u);
      out += hex;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

bool DateDecodes(int day) {
  return day == kEmptyDate || (day >= kFirstDay && day <= kLastDay);
}

// Tells an amount that was never written from a zero. Only blanks count as unwritten; other bytes
// pass, whatever value they decode to.
bool AmountWritten(std::string_view record, const RecordField& f) {
  return !IsBlank(GetText(record, f));
}

// Both amounts are whole cents. broughtForward is filled for every customer but enters the
// expected balance only when balanceForward is set.
struct Account {
  bool balanceForward = false;
  long long balance = 0;
  long long broughtForward = 0;
};

// CheckBooks fills this by position, so the order of the first four members must stay as it is.
struct Checker {
  std::string dir;
  std::string company;
  std::vector<std::string> findings;
  FileServices fs;
  // False once a file could not be opened, checked or read whole: what its
  // records add up to then means nothing.
  bool whole = true;

  void Report(std::string_view file, std::string_view key, std::string what) {
    std::string line(file);
    if (!key.empty()) line += " " + Shown(key);
    // A finding has to stay on one line, and the text handed in can come from the integrity check,
    // so line breaks become blanks.
    std::replace(what.begin(), what.end(), '\n', ' ');
    findings.push_back(line + ": " + what);
  }

  // The file as the programs name it (shown), and where it is from here.
  std::string Path(const std::string& name) const {
    // Names that start with a slash are absolute and stay as they are. The rest are relative to
    // the company's directory, which need not be the one this process runs in.
    return !name.empty() && name.front() == '/' ? name : dir + "/" + name;
  }

  // Why an open failed, in words.
  static std::string Why(int st) {
    switch (st) {
      case status::kInUse:
        return "in use or access denied";
      case status::kNoPermission:
        return "no permission to read it or to use its directory";
      case status::kNotPlainFile:
        return "a symbolic link or a special file stands there";
      case status::kDiskFull:
        return "the disk is full";
      default:
        return "not a keyed file, or damaged";
    }
  }

  // Opens the file read-only and checks its integrity; 0 when it cannot be
  // used (reported when required or when it exists).
  int Open(const std::string& name, bool required) {
    const std::string path = Path(name);
    int handle = 0;
    const int st = OpenFile(fs, path, openmode::kReadOnly, handle);
    if (st != status::kDone) {
      whole = false;
      // symlink_status looks at the link itself, so a link that leads nowhere counts as existing
      // and is reported as unopenable, not as missing.
      const bool exists = std::filesystem::exists(std::filesystem::symlink_status(path));
      if (!exists && required) Report(name, {}, "missing");
      if (exists) {
        Report(name, {}, "cannot be opened (status " + std::to_string(st) + ": " + Why(st) + ")");
      }
      return 0;
    }
    // A file that fails the check still gives its handle back, so the walks can report more about
    // it; `whole` is what keeps its sums from being trusted.
    std::string problem;
    if (const int checked = CheckIntegrity(fs, handle, problem); checked != status::kDone) {
      whole = false;
      Report(name, {},
             "fails the integrity check (status " + std::to_string(checked) + "): " + problem);
    }
    return handle;
  }

  // Every record in key order; a search or read that fails is reported and
  // ends the walk.
  void ForEach(const std::string& name, int handle,
               const std::function<void(const std::string& key, const std::string& record)>& f) {
    std::string key;
    RecPtr ptr = 0;
    int st = FindKey(fs, handle, findmode::kFirst, 1, key, ptr);
    for (; st == status::kDone; st = FindKey(fs, handle, findmode::kNext, 1, key, ptr)) {
      std::string record;
      // The walk stops at the first unreadable record, so whatever the callback has added up by
      // then is partial.
      if (const int read = ReadRecord(fs, handle, ptr, record); read != status::kDone) {
        whole = false;
        Report(name, key, "record cannot be read (status " + std::to_string(read) + ")");
        return;
      }
      f(key, record);
    }
    // Running out of keys and an empty file are the normal ends of a walk. Any other status means
    // that records may have been passed over.
    if (st != status::kNoNextKey && st != status::kFileEmpty) {
      whole = false;
      Report(name, key, "the file cannot be read in key order (status " + std::to_string(st) + ")");
    }
  }

  // A record that is too short is reported and left out of the map, so its items are then reported
  // as belonging to no customer too.
  std::map<std::string, Account> Customers(const std::string& name, int handle) {
    std::map<std::string, Account> customers;
    ForEach(name, handle, [&](const std::string& key, const std::string& record) {
      const std::string id = key.substr(0, kCustomerIdLength);
      if (!IsBlank(std::string_view(key).substr(kCustomerIdLength))) {
        Report(name, key, "key is longer than a customer ID");
      }
      // The length is tested before any field is read, because the field positions below assume a
      // full record.
      if (record.size() < static_cast<std::size_t>(kCustomerRecordLength)) {
        Report(name, key,
               "record of " + std::to_string(record.size()) +
                   " characters, shorter than a customer's " +
                   std::to_string(kCustomerRecordLength));
        return;
      }
      if (GetText(record, custfield::kId) != id) Report(name, key, "record holds another ID");
      Account c;
      c.balanceForward =
          GetText(record, custfield::kAccountType) == std::string(1, kBalanceForwardAccount);
      c.balance = Cents(GetAmount(record, custfield::kCurrentBalance));
      c.broughtForward = Cents(GetAmount(record, custfield::kBalanceForward));
      // A blank amount is reported, but the customer stays in the map and its balance is still
      // compared.
      for (const RecordField* f : {&custfield::kCurrentBalance, &custfield::kBalanceForward}) {
        if (!AmountWritten(record, *f))
          Report(name, key, std::string(f->name) + " holds no amount");
      }
      customers[id] = c;
    });
    return customers;
  }

  // Sums the items under the customer ID that opens each key. An ID without a usable item gets no
  // entry. Items of an unknown customer are reported and still summed, which does no harm because
  // Balances looks up only customers on file.
  std::map<std::string, long long> ItemSums(const std::string& name, int handle,
                                            const std::map<std::string, Account>& customers) {
    std::map<std::string, long long> sums;
    ForEach(name, handle, [&](const std::string& key, const std::string& record) {
      if (!IsItemKey(key)) {
        Report(name, key, "key is not a 13-character item key");
        return;
      }
      const std::string id = key.substr(0, kCustomerIdLength);
      if (!customers.contains(id)) Report(name, key, "item of no customer on file");
      if (record.size() < static_cast<std::size_t>(kItemRecordLength)) {
        Report(name, key,
               "record of " + std::to_string(record.size()) +
                   " characters, shorter than an item's " + std::to_string(kItemRecordLength));
        return;
      }
      // Only the first kItemKeyLength characters are compared, since the key from the index may
      // carry padding after them.
      if (record.compare(0, kItemKeyLength, key, 0, kItemKeyLength) != 0) {
        Report(name, key, "record starts with another key " + Shown(record.substr(0, 13)));
      }
      // An item without an amount stays out of the sum, so its customer's balance may be reported
      // as well.
      if (!AmountWritten(record, itemfield::kAmount)) {
        Report(name, key, "amount does not decode");
        return;
      }
      // A bad date is reported without leaving the item out, as the balance depends on the amount
      // alone.
      for (const RecordField* f : {&itemfield::kDate, &itemfield::kDueDate}) {
        const int day = GetInt(record, *f);
        if (!DateDecodes(day)) {
          Report(name, key, std::string(f->name) + " " + std::to_string(day) + " does not decode");
        }
      }
      sums[id] += Cents(GetAmount(record, itemfield::kAmount));
    });
    return sums;
  }

  // With items of 25.00, an open-item customer must stand at 25.00, while a balance-forward
  // customer that brought 100.00 forward must stand at 125.00.
  void Balances(const std::string& name, const std::map<std::string, Account>& customers,
                const std::map<std::string, long long>& sums) {
    for (const auto& [id, c] : customers) {
      const auto found = sums.find(id);
      // A customer without items counts as zero, so its balance must be zero or just the balance
      // forward.
      const long long items = found == sums.end() ? 0 : found->second;
      const long long expected = items + (c.balanceForward ? c.broughtForward : 0);
      if (c.balance == expected) continue;
      std::string what = "current balance " + Money(c.balance) + " is not ";
      what += c.balanceForward ? "the balance forward " + Money(c.broughtForward) +
                                     " plus the items " + Money(items) + " = " + Money(expected)
                               : "the sum of its items " + Money(items);
      Report(name, id, what);
    }
  }

  void GlTransfers(const std::string& name, int handle) {
    long long debits = 0, credits = 0;
    std::map<std::string, long long> byReference;
    ForEach(name, handle, [&](const std::string& key, const std::string& record) {
      // Positions count from 1, so a field at position 41 that is 5 wide ends at byte 45. The
      // record needs to reach only the end of the credit field.
      constexpr int kFieldsEnd = FieldPosition(gltfield::kCredit) + gltfield::kCredit.width - 1;
      if (record.size() < static_cast<std::size_t>(kFieldsEnd) ||
          !AmountWritten(record, gltfield::kDebit) || !AmountWritten(record, gltfield::kCredit)) {
        Report(name, key, "entry does not decode");
        return;
      }
      if (record.compare(0, kGlTransferKeyLength, key, 0, kGlTransferKeyLength) != 0) {
        Report(name, key, "record holds another account");
      }
      const GlTransfer e = DecodeGlTransfer(record);
      debits += Cents(e.debit);
      credits += Cents(e.credit);
      byReference[e.reference] += Cents(e.debit) + Cents(e.credit);
    });
    // Credits carry a minus sign, so books in balance add up to zero: debits of 50.00 and credits
    // of -50.00.
    if (debits + credits != 0) {
      Report(name, {},
             "debits " + Money(debits) + " and credits " + Money(credits) + " do not balance");
    }
    // Errors in two documents can cancel out in the total, such as 5.00 too much in one and 5.00
    // too little in another. The sum for each reference still shows both.
    for (const auto& [reference, sum] : byReference) {
      if (sum != 0) {
        Report(name, {}, "entries of reference " + Shown(reference) + " are off by " + Money(sum));
      }
    }
  }

  void TemporaryInvoices(const std::string& name, int handle) {
    std::map<std::string, std::set<char>> letters;  // number + document letter -> record letters
    ForEach(name, handle, [&](const std::string& key, const std::string&) {
      // The last character of the key is the record letter and everything before it names the
      // document, so the records of one document gather under one entry.
      letters[key.substr(0, kTempInvoiceKeyLength - 1)].insert(key[kTempInvoiceKeyLength - 1]);
    });
    for (const auto& [document, kinds] : letters) {
      // A document gets one finding at most: without its header record, the terms record is not
      // asked about.
      if (!kinds.contains(kHeaderRecord)) {
        Report(name, document, "document without its \"A\" record");
      } else if (!kinds.contains(kTermsRecord)) {
        Report(name, document, "\"A\" record without its \"B\" record");
      }
    }
  }

  // A file that may be missing is opened and checked when it is there.
  int OpenIfThere(const std::string& name) {
    if (!std::filesystem::exists(std::filesystem::symlink_status(Path(name)))) return 0;
    return Open(name, false);
  }

  void Run() {
    // A posting a crash left is completed first, as any open would.
    if (const int st = SettleGroups(dir, company); st != status::kDone) {
      Report(std::filesystem::path(GroupLogName(dir, company)).filename().string(), {},
             "holds a posting that cannot be completed (status " + std::to_string(st) + ")");
      return;
    }
    const std::string companyFile = "COMPANY.D" + company;
    const int handle = Open(companyFile, true);
    if (handle == 0) return;
    std::string key = std::string(kArKey);
    // Keys are stored padded with blanks to the full key length, so an exact search needs the same
    // padding.
    key.resize(kMaxKeyLength, ' ');
    RecPtr ptr = 0;
    std::string system;
    if (FindKey(fs, handle, findmode::kExact, 1, key, ptr) != status::kDone ||
        ReadRecord(fs, handle, ptr, system) != status::kDone) {
      Report(companyFile, kArKey, "A/R system record not found");
      return;
    }
    const std::string path = DataPathOf(system);
    const std::string generation = GetText(system, sysfield::kGeneration);
    const std::string customerFile = CustomerFileName(path, generation, company);
    const std::string itemFile = ItemFileName(path, generation, company);
    const std::string transferFile = GlTransferFileName(path, company);
    const std::string invoiceFiles[] = {ProductInvoiceFileName(path, company),
                                        ServiceInvoiceFileName(path, company)};
    // All three are opened before any result is looked at, so one run names every file that is
    // missing or damaged.
    const int customers = Open(customerFile, true);
    const int items = Open(itemFile, true);
    const int transfers = Open(transferFile, true);
    const int invoices[] = {OpenIfThere(invoiceFiles[0]), OpenIfThere(invoiceFiles[1])};
    // Files no invariant needs beyond their integrity.
    for (const std::string& other :
         {SalesTaxFileName(path, company), GlDistributionFileName(path, company),
          AutomaticFileName(path, company), DataFileName(path, "CORKC", company)}) {
      OpenIfThere(other);
    }
    // The files are read as one view that no posting is half in, whoever
    // posts meanwhile.
    std::vector<int> read;
    // A handle of 0 stands for a file that is absent or could not be opened, and must not reach
    // the snapshot.
    for (const int h : {customers, items, transfers, invoices[0], invoices[1]}) {
      if (h != 0) read.push_back(h);
    }
    if (const int st = BeginSnapshot(fs, dir, company, read); st != status::kDone) {
      Report(companyFile, {},
             "the files cannot be read as one view (status " + std::to_string(st) + ")");
      return;
    }
    if (customers != 0 && items != 0) {
      const auto accounts = Customers(customerFile, customers);
      const auto sums = ItemSums(itemFile, items, accounts);
      // `whole` covers every open so far, not just these two files: a damaged sales tax file also
      // holds back the balance comparison.
      if (whole) Balances(customerFile, accounts, sums);
    }
    if (transfers != 0) GlTransfers(transferFile, transfers);
    for (int i = 0; i < 2; ++i) {
      if (invoices[i] != 0) TemporaryInvoices(invoiceFiles[i], invoices[i]);
    }
    static_cast<void>(EndSnapshot(fs));
    // Read-only: closing them cannot lose anything.
    static_cast<void>(CloseAllFiles(fs));
  }
};

}  // namespace

std::vector<std::string> CheckBooks(const std::string& dataDir, std::string_view companyId) {
  // Without the ".", Path would put a slash before the name and turn "COMPANY.DXY" into
  // "/COMPANY.DXY", at the root.
  Checker checker{dataDir.empty() ? "." : dataDir, std::string(companyId), {}, {}};
  checker.Run();
  return checker.findings;
}

std::vector<std::string> CompaniesIn(const std::string& dataDir) {
  std::vector<std::string> ids;
  std::error_code error;
  // With the error code, a directory that cannot be opened gives an empty list instead of an
  // exception.
  for (const auto& entry : std::filesystem::directory_iterator(dataDir, error)) {
    const std::string name = entry.path().filename().string();
    // Eleven characters are the nine of "COMPANY.D" and a two-character ID, so "COMPANY.DXY" gives
    // "XY".
    if (name.size() == 11 && name.starts_with("COMPANY.D")) ids.push_back(name.substr(9));
  }
  // The directory iterator promises no order, so the sort is what makes the result repeatable.
  std::sort(ids.begin(), ids.end());
  return ids;
}

}  // namespace qm
