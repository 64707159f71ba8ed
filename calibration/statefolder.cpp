/*
 * Hands the driver's own state-folder and card-naming rules to Qt code as QStrings.
 */
#include "statefolder.h"

#include "tessbus/statefolder.h"

QString TStateFolder::Path() { return QString::fromStdString(tessbus::StateDirectory()); }

QString TStateFolder::CardStem(uint32_t DeviceID, uint32_t Base, uint32_t CalBase)
{
    return QString::fromStdString(tessbus::CardStem(DeviceID, Base, CalBase));
}
