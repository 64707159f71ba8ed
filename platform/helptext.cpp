/*
 * Wraps help text greedily: a word joins the current line if a space and the word keep it within
 * HelpWidth; otherwise it starts a new line indented by Hanging.
 */
#include "helptext.h"

namespace platform {

QString WrappedWords(const QStringList &Words, qsizetype Column, qsizetype Hanging)
{
    QString Result;
    bool First = true;
    for (const QString &Word : Words) {
        if (!First && Column + 1 + Word.size() > HelpWidth) {
            Result += "\n" + QString(Hanging, ' ');
            Column = Hanging;
        } else if (!First) {
            Result += ' ';
            ++Column;
        }
        Result += Word;
        Column += Word.size();
        First = false;
    }
    return Result;
}

QString Wrapped(const QString &Text, qsizetype Column, qsizetype Hanging)
{
    return WrappedWords(Text.split(' ', Qt::SkipEmptyParts), Column, Hanging);
}

QString HelpEntry(const QString &Name, const QString &Description)
{
    QString Text = "  " + Name;
    // The name needs two spaces before the description column: a 21-column "  NAME" plus 2 is 23,
    // more than 22, so the description moves to the next line, while a 20-column one is padded to
    // 22.
    Text = Text.size() + 2 > HelpIndent ? Text + "\n" + QString(HelpIndent, ' ')
                                        : Text.leftJustified(HelpIndent);
    return Text + Wrapped(Description, HelpIndent, HelpIndent) + "\n";
}

} // namespace platform
