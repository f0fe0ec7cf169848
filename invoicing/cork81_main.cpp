/*
 * Starts CORK81 as its own program by passing RunCork81 to ProgramMain.
 */
#include "invoicing/cork81.h"

int main(int argc, char** argv) {
  return qm::ProgramMain(argc, argv, qm::RunCork81);
}
