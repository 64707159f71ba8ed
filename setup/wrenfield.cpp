// Wrenfield: the setup program for the 2-, 4- and 6-channel boards.

#include "setup/setupprogram.h"

int main(int argc, char **argv) { return RunSetupProgram(argc, argv, WrenfieldForm()); }
