/*
 * Passes this process's TESSDRV_CARDS, or null when it is unset, to CardList::FromVariable.
 */
#include "simulatedcards.h"

#include <cstdlib>

namespace libtessdrv {

std::vector<simdriver::CardInfo> SimulatedCards(std::string &Errors)
{
    return simdriver::CardList::FromVariable(std::getenv("TESSDRV_CARDS"), Errors);
}

} // namespace libtessdrv
