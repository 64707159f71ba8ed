#pragma once
// The diagram of a channel's three range switches, 32 x 30 pixels: a frame,
// three switch bodies and a red lever in each, up for a set bit (left switch
// bit 4, middle bit 2, right bit 1) and down for a clear one.

#include "platform/image.h"

#include <QStringList>

// The seven output ranges' names, by range index: "0-5V" ... "4-20mA".
const QStringList &RangeNames();

// The switch pattern of range index 0..6; -1 for an index outside 0..6.
int RangePattern(int Range);

// Draws the diagram of Pattern (0..7) into Image. A pattern outside 0..7
// draws the frame and the switch bodies without levers: the switches' setting
// is unknown.
void DrawRangeSwitches(TImage *Image, int Pattern);
