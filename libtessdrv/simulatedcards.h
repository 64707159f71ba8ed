#pragma once
// The cards the simulation offers this process, as the library finds them:
// TESSDRV_CARDS unset gives the demo set, set but empty none (said on
// Errors), else the cards of the file it names. For the programs that must
// list the simulated cards without asking the driver (Meter, tessdrv-info).

#include "simdriver/cardlist.h"

#include <string>
#include <vector>

namespace libtessdrv {

std::vector<simdriver::CardInfo> SimulatedCards(std::string &Errors);

} // namespace libtessdrv
