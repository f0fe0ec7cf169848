#include "tests/fileutil/tuvo_fixture.h"

#include "fileutil/tuvo.h"

namespace qm::tuvo_test {

TuvoRun RunTuvoWith(const std::string& keys) {
  TuvoRun r;
  r.p = testing::TestProgram(keys, r.screenBuffer.get());
  r.p.systemDir = testing::FakeSystemDir({"HALL8.OVL"});
  r.p.common.CompanyId = kCompany;
  r.p.common.ModuleCode = "UT";
  r.p.common.ProgramTitle = "DATA FILE UTILITY";
  r.out = RunProgram(r.p, RunTuvo);
  return r;
}

std::string SizeKeys(const std::vector<std::string>& sizes, bool deleteOld) {
  std::string keys;
  for (const std::string& size : sizes) keys += size + "{ENTER}";
  keys += "{ENTER}";                           // ACCEPT (Y/N): Y
  keys += deleteOld ? "Y{ENTER}" : "{ENTER}";  // DELETE THE OLD FILES: N as preset
  return keys;
}

}  // namespace qm::tuvo_test
