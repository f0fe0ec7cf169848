#include "files/ap_system.h"

#include "files/slots.h"

namespace qm {

ApSystem ReadApSystem(std::string_view record) {
  ApSystem s;
  s.dataPath = DataPathOf(record);
  std::string padded(record);
  padded.resize(81, ' ');
  s.generation = padded.substr(78, 3);
  s.checkRunMark = padded[32];
  return s;
}

}  // namespace qm
