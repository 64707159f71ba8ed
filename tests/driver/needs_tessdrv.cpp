// Prints the driver's card count; exists to show that a program linked with
// the driver does not start when the library cannot be found.

#include "driver/tessdrv.h"

#include <cstdio>

int main()
{
    std::printf("cards: %d\n", GetNumCards());
    return 0;
}
