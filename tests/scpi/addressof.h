#pragma once
// The address of a text the test knows to be well formed.

#include "scpi/scpiaddress.h"

#include <QString>

inline TScpiAddress AddressOf(const QString &Text)
{
    QString Problem;
    return *TScpiAddress::Parse(Text, Problem);
}
