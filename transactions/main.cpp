/*
 * Passes the command line and RunReed to ProgramMain, whose result is the exit status.
 */
#include "transactions/reed.h"

int main(int argc, char** argv) {
  return qm::ProgramMain(argc, argv, qm::RunReed);
}
