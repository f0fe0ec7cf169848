#include "invoicing/scratch.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "console/disk.h"

namespace qm {

std::string EncodeScratch(const ScratchScripts& scripts) {
  std::string contents;
  for (const std::string& script : scripts) {
    std::string record = script.substr(0, kScratchRecordLength);
    record.resize(kScratchRecordLength, ' ');
    contents += record;
  }
  return contents;
}

std::optional<ScratchScripts> DecodeScratch(std::string_view contents) {
  if (contents.size() != static_cast<std::size_t>(kScratchRecords * kScratchRecordLength))
    return std::nullopt;
  ScratchScripts scripts;
  for (std::size_t n = 0; n < scripts.size(); ++n) {
    std::string record(contents.substr(n * kScratchRecordLength, kScratchRecordLength));
    record.erase(record.find_last_not_of(' ') + 1);
    scripts[n] = std::move(record);
  }
  return scripts;
}

int WriteScratchFile(const std::string& name, const ScratchScripts& scripts) {
  if (FileExists(name) == 0) {
    if (const int st = DeleteDiskFile(name); st != 0) return st;
  }
  const std::string partial = name + "." + std::to_string(::getpid());
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out << EncodeScratch(scripts);
    out.close();
    if (!out) {
      std::remove(partial.c_str());
      return 2;
    }
  }
  if (std::rename(partial.c_str(), name.c_str()) != 0) {
    std::remove(partial.c_str());
    return 2;
  }
  return 0;
}

std::optional<ScratchScripts> ReadScratchFile(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  if (!in) return std::nullopt;
  std::stringstream buffer;
  buffer << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return DecodeScratch(buffer.str());
}

}  // namespace qm
