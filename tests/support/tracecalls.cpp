/*
 * Reads a driver trace line by line and keeps each line from its third space-separated field on.
 */
#include "tracecalls.h"

#include <QFile>

QStringList ReadTraceCalls(const QString &Path)
{
    QStringList Calls;
    QFile Trace(Path);
    if (!Trace.open(QIODevice::ReadOnly | QIODevice::Text))
        return Calls;
    while (!Trace.atEnd())
        Calls << QString::fromLocal8Bit(Trace.readLine()).trimmed().section(QLatin1Char(' '), 2);
    return Calls;
}
