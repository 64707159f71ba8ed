#pragma once
// The layout of a command-line program's --help, shared by the suite's
// programs so that they read alike: lines of at most 79 columns, each
// option or command an entry whose description starts in column 22.

#include <QString>
#include <QStringList>

namespace platform {

inline constexpr qsizetype HelpIndent = 22;
inline constexpr qsizetype HelpWidth = 79;

// Words on lines of at most HelpWidth columns, each line after the first
// indented by Hanging spaces; Column is where the first starts.
QString WrappedWords(const QStringList &Words, qsizetype Column, qsizetype Hanging);
QString Wrapped(const QString &Text, qsizetype Column, qsizetype Hanging);

// "  NAME" padded to the description column (or on a line of its own when
// longer), the description wrapped and indented below it, and a newline.
QString HelpEntry(const QString &Name, const QString &Description);

} // namespace platform
