/*
 * Runs product invoice entry's second half by passing RunJade81 to ProgramMain.
 */
#include "invoicing/jade81.h"

int main(int argc, char** argv) {
  return qm::ProgramMain(argc, argv, qm::RunJade81);
}
