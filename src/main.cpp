// morse-numbers: Morse-code numbers tests, sheets of random five-digit groups, on the screen,
// the printer or the file NUMBERS.TXT. The command line is not read.

#include "run/run_program.h"

int main() { run::RunProgram(); }
