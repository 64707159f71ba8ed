// Larkfield: the setup program for the 8- and 16-channel boards.

#include "setup/setupprogram.h"

int main(int argc, char **argv) { return RunSetupProgram(argc, argv, LarkfieldForm()); }
