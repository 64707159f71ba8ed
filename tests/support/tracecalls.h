#pragma once
// The calls a driver trace file holds, each line with its time stamp
// ("YYYY-MM-DD HH:MM:SS.mmm ") cut off; empty when there is no trace.

#include <QString>
#include <QStringList>

QStringList ReadTraceCalls(const QString &Path);
