#pragma once
// A card entry as the data of a combo box item: Calib's card list keeps
// each card's entry beside its text.

#include "cardaccess/carditem.h"

#include <QMetaType>

Q_DECLARE_METATYPE(TCardItem)
