#pragma once
// The two boards, drawn complete.

#include <QImage>

#include "boardlayout.h"

namespace boardpictures {

QImage DrawWrenfield(const TBoardLayout &Layout);
QImage DrawLarkfield(const TBoardLayout &Layout);

} // namespace boardpictures
