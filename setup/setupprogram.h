#pragma once
// The main routine of a setup program: start the application, create the
// main window from its stored description, run until it closes.

#include "setup/mainformvariant.h"

int RunSetupProgram(int argc, char **argv, const TMainFormVariant &Variant);
