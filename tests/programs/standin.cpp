// A stand-in program for end-to-end tests of the menu: it runs in the frame
// like every program (banner, first prompt, SELECT NEXT PROGRAM, EndProgram)
// and shows the common area values the menu handed to it.
#include "shared/frame.h"
#include "shared/messages.h"
#include "shared/picklist.h"
#include "shared/start_up.h"

namespace {

void RunStandIn(qm::Program& p) {
  qm::StartUp(p, {.banner = "[W06M0101H]TEST M4.20[M0012S45M00@@]", .companyOpenMode = 0});
  const qm::CommonArea& c = p.common;
  qm::RunScreen(p, "[M0501]MODULE " + c.ModuleCode + "  ACCESS " + c.AccessLevel + "  PATH " +
                       c.MenuPath(1) + " " + c.MenuPath(2) + "[M0601]NEXT " +
                       c.NextProgramTitle(1) + "<>");
  for (;;) {
    std::string answer;
    qm::InputText(p, "[M0301KH]STAND-IN PROGRAM:[H]<C002001>", answer, 1);
    if (p.KeyCode > 1) qm::SelectNextProgram(p);
  }
}

}  // namespace

int main(int argc, char** argv) {
  return qm::ProgramMain(argc, argv, RunStandIn);
}
