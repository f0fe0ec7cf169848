/*
 * Makes a typed directory a name prefix: "AR X" gives "AR/".
 */
#include "files/data_files.h"

namespace qm {

std::string DataPathPrefix(std::string_view typed) {
  std::string path(typed.substr(0, typed.find(' ')));
  if (!path.empty() && path.back() != '/') path += '/';
  return path;
}

}  // namespace qm
