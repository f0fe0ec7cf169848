// HALL8.OVL: the main menu.
#include "menu/hall.h"

int main(int argc, char** argv) {
  return qm::ProgramMain(argc, argv, qm::RunHall);
}
