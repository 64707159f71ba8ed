#pragma once
// Meter's command line, read before the window system is asked for
// anything, so that --help and a mistyped option need no display: the
// options and their values, or the usage error in tesscal's words.

#include <QString>
#include <QStringList>

#include <map>
#include <optional>

class TMeterCommandLine {
public:
    bool Help = false;
    bool Version = false;
    // Given options, by long name without dashes ("scpi", "card"), and their values.
    std::map<QString, QString> Values;
    // "Meter: unknown option '--x'" and the hint, when the line cannot be read.
    QString Error;

    // Words as main() gets them, the program's name first. Qt's own options
    // (-platform NAME, -display NAME, ...) are left for QApplication.
    static TMeterCommandLine Parse(const QStringList &Words);

    bool IsSet(const QString &Name) const { return Values.count(Name) != 0; }
    QString Value(const QString &Name) const;

    static QString HelpText();
    // "Meter: <Problem>" and the line that points to --help.
    static QString UsageError(const QString &Problem);
};
