#pragma once
// Arguments such as "-1.5V" for a command that takes negative values: the
// option parser would read them as a row of short options, so they are
// taken out before parsing and put back among the positional arguments
// where they stood. The value of an option ("--offset -1") stays in place.

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

class TNegativeNumbers {
public:
    // Arguments as the program got them; ValueOptions names the long
    // options that take a value.
    QStringList Take(const QStringList &Arguments, const QStringList &ValueOptions);
    // The parser's positional arguments with the ones taken out put back.
    QStringList Restore(QStringList Positional) const;

    static bool IsNegativeNumber(const QString &Argument);

private:
    // Each taken argument with its index among the positional arguments.
    QList<std::pair<qsizetype, QString>> FTaken;
};
