#include "files/gl_distribution.h"

#include <cmath>

#include "files/slots.h"
#include "shared/convert.h"

namespace qm {

namespace {

constexpr std::size_t kFirstAccount = 2;  // 0-based offsets
constexpr std::size_t kSecondAccount = 6;
constexpr std::size_t kText = 10;
constexpr std::size_t kAccountWidth = 4;
constexpr std::size_t kTextWidth = 10;

std::string_view Part(std::string_view record, std::size_t at, std::size_t width) {
  return at < record.size() ? record.substr(at, width) : std::string_view{};
}

long long Account(std::string_view record, std::size_t at, const CommonArea& c) {
  return std::llround(UnpackAmount4(Part(record, at, kAccountWidth), c));
}

}  // namespace

std::string GlDistributionFileName(std::string_view dataPath, std::string_view companyId) {
  return DataFileName(dataPath, "GLAD", companyId);
}

std::string InvoiceGlFileDescription(std::string_view companyId) {
  return "GL ACCOUNT FILE FOR " + std::string(companyId);
}

std::string ServiceChargeGlFileDescription(std::string_view companyId) {
  return "G/L ACCT DEFAULT FILE FOR " + std::string(companyId);
}

std::string GlDistributionKey(char code) {
  return {code, ' '};
}

GlDistribution DecodeGlDistribution(std::string_view record, const CommonArea& c) {
  GlDistribution d;
  d.code = FixedWidth(Part(record, 0, 2), 2);
  d.firstAccount = Account(record, kFirstAccount, c);
  d.secondAccount = Account(record, kSecondAccount, c);
  d.text = FixedWidth(Part(record, kText, kTextWidth), kTextWidth);
  return d;
}

std::string BuildGlDistribution(const GlDistribution& d, const CommonArea& c) {
  return FixedWidth(d.code, 2) + PackAmount4(static_cast<double>(d.firstAccount), c) +
         PackAmount4(static_cast<double>(d.secondAccount), c) + FixedWidth(d.text, kTextWidth);
}

std::string AccountDigits(long long account) {
  return Digits(account, 6);
}

int FindGlDistribution(Program& p, int slot, char code, GlDistribution& out) {
  p.files.slot(static_cast<std::size_t>(slot)).KeyText = GlDistributionKey(code);
  const int found = FindKey(p, slot, findmode::kExact);
  if (found != 0) return found;
  const int read = ReadRecord(p, slot);
  if (read == 0)
    out = DecodeGlDistribution(p.files.slot(static_cast<std::size_t>(slot)).RecText, p.common);
  return read;
}

}  // namespace qm
