/*
 * Take scans the raw arguments once and counts the positional arguments before each place. It
 * removes each negative number and records that count with it. Restore reinserts them into the
 * parser's positional list in the order taken, so each lands at its first index.
 */
#include "negativenumbers.h"

#include <QRegularExpression>

bool TNegativeNumbers::IsNegativeNumber(const QString &Argument)
{
    // A dash followed by a digit, or by a dot and a digit: "-1.5V" and "-.5" match, "-v" and "-."
    // do not.
    static const QRegularExpression Pattern(QStringLiteral("^-(\\d|\\.\\d)"));
    return Pattern.match(Argument).hasMatch();
}

QStringList TNegativeNumbers::Take(const QStringList &Arguments, const QStringList &ValueOptions)
{
    FTaken.clear();
    QStringList Kept;
    qsizetype Positional = 0;
    bool AllPositional = false;
    bool OptionValue = false;
    for (qsizetype Index = 0; Index < Arguments.size(); ++Index) {
        const QString &Argument = Arguments[Index];
        // Index 0 is the program's name. A word right after a long option that takes a value is
        // that option's value, and it is kept even when it looks negative.
        if (Index == 0 || OptionValue) {
            Kept << Argument;
            OptionValue = false;
            continue;
        }
        if (AllPositional) {
            Kept << Argument;
            ++Positional;
            continue;
        }
        if (IsNegativeNumber(Argument)) {
            FTaken.append({Positional++, Argument});
            continue;
        }
        if (Argument == "--")
            AllPositional = true;
        else if (Argument.startsWith("--"))
            OptionValue = !Argument.contains('=') && ValueOptions.contains(Argument.mid(2));
        else if (!Argument.startsWith('-') || Argument == "-")
            ++Positional;
        Kept << Argument;
    }
    return Kept;
}

QStringList TNegativeNumbers::Restore(QStringList Positional) const
{
    for (const auto &[Index, Argument] : FTaken)
        Positional.insert(std::min(Index, Positional.size()), Argument);
    return Positional;
}
