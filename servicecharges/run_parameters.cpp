/*
 * Turns a run's parameters into hand-over texts and back. The writer and the reader share one
 * fixed-width layout, so a change to either needs the same change in the other. Reading is all or
 * nothing: each text is parsed and checked before a RunParameters is filled, and one bad value
 * gives nullopt.
 */
#include "servicecharges/run_parameters.h"

#include <charconv>
#include <string_view>

#include "files/gl_distribution.h"

namespace qm::moss {

namespace {

// Yes is -1 and no is 0, which SignedText turns into "-1" and " 0": two characters either way.
constexpr int kFlagYes = -1;
constexpr std::size_t kAccountDigits = 6;

// A decimal text with an optional leading blank or minus sign; the whole text
// must be the number.
std::optional<long long> SignedNumber(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  long long n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  // from_chars stops quietly at the first character that is not a digit, so "12X" would pass as 12
  // without the end check.
  if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return n;
}

std::optional<long long> Account(std::string_view digits) {
  if (digits.size() != kAccountDigits) return std::nullopt;
  // Digits are checked first because SignedNumber would also take a blank or a minus sign, as in
  // "-12345".
  for (const char ch : digits)
    if (ch < '0' || ch > '9') return std::nullopt;
  return SignedNumber(digits);
}

std::string Flag(bool on) {
  return SignedText(on ? kFlagYes : 0);
}

}  // namespace

std::string SignedText(long long n) {
  return (n < 0 ? "" : " ") + std::to_string(n);
}

void WriteRunParameters(const RunParameters& r, CommonArea& c) {
  c.HandOver(5) = AccountDigits(r.debitAccount) + AccountDigits(r.creditAccount);
  // The reader splits this text after six characters, so each account must fill exactly six.
  c.HandOver(4) =
      Flag(r.finalRun) + SignedText(r.invoiceMode) + Flag(r.review) + Flag(r.controlReport);
  c.HandOver(3) = SignedText(r.endingDate);
  c.HandOver(2) = SignedText(r.startingDate);
}

std::optional<RunParameters> ReadRunParameters(const CommonArea& c) {
  const std::string& accounts = c.HandOver(5);
  const std::string& flags = c.HandOver(4);
  // The flags text is four numbers of two characters, for example "-1 1 0-1". Checking the sizes
  // first also keeps the substr calls below within the texts.
  if (accounts.size() != 2 * kAccountDigits || flags.size() != 8) return std::nullopt;
  std::optional<long long> values[4];
  for (std::size_t i = 0; i < 4; ++i)
    values[i] = SignedNumber(std::string_view(flags).substr(2 * i, 2));
  const auto debit = Account(std::string_view(accounts).substr(0, kAccountDigits));
  const auto credit = Account(std::string_view(accounts).substr(kAccountDigits));
  const auto ending = SignedNumber(c.HandOver(3));
  const auto starting = SignedNumber(c.HandOver(2));
  for (const auto& v : values)
    if (!v) return std::nullopt;
  if (!debit || !credit || !ending || !starting) return std::nullopt;
  // The mode must lie in 0 to 3 before it is narrowed to int; the three flags take any non-zero
  // number as yes.
  if (*values[1] < kNoInvoices || *values[1] > kRegularOnly) return std::nullopt;
  RunParameters r;
  r.finalRun = *values[0] != 0;
  r.invoiceMode = static_cast<int>(*values[1]);
  r.review = *values[2] != 0;
  r.controlReport = *values[3] != 0;
  r.debitAccount = *debit;
  r.creditAccount = *credit;
  r.endingDate = static_cast<int>(*ending);
  r.startingDate = static_cast<int>(*starting);
  return r;
}

}  // namespace qm::moss
