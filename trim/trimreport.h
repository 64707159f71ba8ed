#pragma once
// The results of an automatic trim for the user: a table with one line a
// channel (range, old and new codes, the error left at each point in V or
// mA and in codes; a channel that failed its checks says so instead), and
// the same as JSON.

#include "trim/channeltrim.h"

#include <QJsonArray>
#include <QStringList>

#include <vector>

class TTrimReport {
public:
    static QStringList Table(const std::vector<TChannelTrim> &Results);
    static QJsonArray Json(const std::vector<TChannelTrim> &Results);

    // The error at a point in the range's unit (V or mA), and in codes of
    // the range's nominal step: a step measured by a meter that reads the
    // wrong thing would make any error look small.
    static double Error(int Range, const TTrimPoint &Point);
    static double ErrorLsb(int Range, const TTrimPoint &Point);
};
