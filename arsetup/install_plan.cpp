/*
 * Describes the six data files of an A/R installation and turns the user's data path and record
 * counts into file names, disk space and a saved worksheet. The table kInstallFiles drives the
 * sizing and, through kCountOrder, both directions of the worksheet text. Decoding takes a
 * worksheet whole or not at all, so a caller never gets a half-filled one.
 */
#include "arsetup/install_plan.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <sstream>
#include <vector>

#include "files/keyed.h"
#include "shared/convert.h"

namespace qm {

namespace {

// Upper bound for a count read from a worksheet, applied besides the limit of the file itself.
constexpr long long kLargestTypedCount = 99999;

// Drops a carriage return at a line end and blank lines at the end of the text; a blank line in
// between stays and counts.
std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  std::istringstream in{std::string(text)};
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  while (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

// The whole text must be the number: "12x", " 12", an empty line and a value too large for int
// give nullopt, while "-5" passes and is left to the caller.
std::optional<int> WholeNumber(std::string_view text) {
  int n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return n;
}

}  // namespace

// kCountOrder refers to these rows by position, so moving one changes which count a worksheet line
// means.
const std::array<InstallFile, 6> kInstallFiles = {{
    {"ARMST", true, "CUSTOMER MASTER", &ArFileCounts::customers, 277, 256},
    {"ARTRN", true, "A/R TRANSACTION", &ArFileCounts::transactions, 77, 42},
    {"SITAX", false, "SALES TAX", &ArFileCounts::salesTax, 271, 256},
    {"TGLT", false, "TEMP. G/L TRANS.", &ArFileCounts::glTransfers, 512, 40},
    {"GLAD", false, "G/L ACCOUNT", &ArFileCounts::glAccounts, 50, 34},
    {"ARAUTO", false, "AUTO TRANS.", &ArFileCounts::automatic, 90, 64},
}};

long long TotalSpace(const ArFileCounts& counts) {
  long long total = 0;
  for (const InstallFile& f : kInstallFiles) total += FileSpace(f, counts.*f.count);
  return total;
}

// No separator is added after the path. With path "X/", generation 123 and company "01" the names
// are "X/ARMST123.D01" and "X/SITAX.D01".
std::string InstallFileName(const InstallFile& f, std::string_view dataPath, int generation,
                            std::string_view companyId) {
  std::string base(f.base);
  if (f.generationDigits) base += Digits(generation, 3);
  return std::string(dataPath) + base + ".D" + std::string(companyId);
}

// Carries no data path, since that path is itself read from the worksheet.
std::string WorksheetFileName(std::string_view companyId) {
  return "ARTXT.D" + std::string(companyId);
}

std::string EncodeWorksheet(const Worksheet& w) {
  std::string text = w.dataPath + "\n";
  for (int index : kCountOrder)
    text += std::to_string(w.counts.*kInstallFiles[static_cast<std::size_t>(index)].count) + "\n";
  return text;
}

std::optional<Worksheet> DecodeWorksheet(std::string_view text) {
  const std::vector<std::string> lines = Lines(text);
  if (lines.size() != 1 + kCountOrder.size()) return std::nullopt;
  Worksheet w;
  const std::string& path = lines[0];
  if (path.empty() || path.find(' ') != std::string::npos) return std::nullopt;
  // The width is checked on the converted path, because that is the form kept.
  w.dataPath = DataPathPrefix(path);
  if (w.dataPath.size() > kDataPathWidth) return std::nullopt;
  for (std::size_t i = 0; i < kCountOrder.size(); ++i) {
    const InstallFile& f = kInstallFiles[static_cast<std::size_t>(kCountOrder[i])];
    const std::optional<int> count = WholeNumber(lines[i + 1]);
    if (!count || *count < 0 || *count > kLargestTypedCount || CountTooLarge(f, *count))
      return std::nullopt;
    w.counts.*f.count = *count;
  }
  return w;
}

std::optional<Worksheet> ReadWorksheet(const std::string& name) {
  const std::optional<std::string> text = ReadPlainFile(name);
  if (!text) return std::nullopt;
  return DecodeWorksheet(*text);
}

PlainFileProblem WriteWorksheet(const std::string& name, const Worksheet& w) {
  int error = 0;
  return ReplacePlainFile(name, EncodeWorksheet(w), error);
}

}  // namespace qm
