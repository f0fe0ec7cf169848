/*
 * Hands RunRook to ProgramMain and returns its result as the exit code.
 */
#include "utilities/rook.h"

int main(int argc, char** argv) {
  return qm::ProgramMain(argc, argv, qm::RunRook);
}
