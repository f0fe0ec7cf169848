/*
 * Cuts the data path out of a system record and joins file names without adding a separator, so
 * the path must bring its own.
 */
#include "files/system_record.h"

namespace qm {

std::string DataPathOf(std::string_view systemRecord) {
  const std::string path = GetText(systemRecord, sysfield::kDataPath);
  return path.substr(0, path.find(' '));
}

std::string DataFileName(std::string_view directory, std::string_view base,
                         std::string_view companyId) {
  return std::string(directory) + std::string(base) + ".D" + std::string(companyId);
}

}  // namespace qm
