#pragma once
// How tesscal's commands describe a card and a changed byte, as text and as
// JSON, so that every command words them alike.

#include "cardaccess/calchange.h"
#include "cardaccess/carditem.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace cardtext {

// "1 byte", "3 bytes": Noun with an s unless Count is 1.
QString Counted(qsizetype Count, const QString &Noun);
// The card as JSON.
QJsonObject CardJson(const TCardItem &Card);
// "ch 1  range 2 (0-10V)  zero byte", "ch 1  range byte"
QString PlaceText(const TCalChange &Change);
// "ch 1  range 2 (0-10V)  zero byte 12 -> 14 (code 12 -> 14)"
QString ChangeText(const TCalChange &Change);
QJsonObject ChangeJson(const TCalChange &Change);
QJsonArray ChangesJson(const std::vector<TCalChange> &Changes);

} // namespace cardtext
