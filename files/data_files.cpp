#include "files/data_files.h"

namespace qm {

namespace {
constexpr long long kBlock = 128;
constexpr long long kSpaceUnit = 1024;  // 8 blocks
}  // namespace

std::string DataPathPrefix(std::string_view typed) {
  std::string path(typed.substr(0, typed.find(' ')));
  if (!path.empty() && path.back() != '/') path += '/';
  return path;
}

long long FileSpaceForBytes(long long bytes) {
  const long long blocks = bytes / kBlock;
  const long long space = (blocks * kBlock + kSpaceUnit - 1) / kSpaceUnit * kSpaceUnit;
  return space < kMinFileSpace ? kMinFileSpace : space;
}

}  // namespace qm
