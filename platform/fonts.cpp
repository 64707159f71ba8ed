#include "platform/fonts.h"

#include <cmath>

#include <QFontMetrics>
#include <QStringList>

void RegisterFontSubstitutions()
{
    // Substitutions are looked up by family name, so a second registration
    // only repeats what is there.
    const QStringList Sans = {"DejaVu Sans", "Liberation Sans", "Nimbus Sans", "Sans Serif"};
    const QStringList Serif = {"DejaVu Serif", "Liberation Serif", "Nimbus Roman", "Serif"};
    for (const char *Name : {"MS Sans Serif", "Tahoma", "Verdana"})
        QFont::insertSubstitutions(QString::fromLatin1(Name), Sans);
    QFont::insertSubstitutions(QStringLiteral("MS Serif"), Serif);
}

int PointsToCharHeight(int Points) { return -int(std::lround(Points * 96.0 / 72.0)); }

QFont OldFont(const QString &Name, int Height, bool Bold, bool Italic, bool Underline)
{
    QFont Font(Name);
    Font.setBold(Bold);
    Font.setItalic(Italic);
    Font.setUnderline(Underline);
    if (Height == 0)
        Height = PointsToCharHeight(8);
    if (Height < 0) {
        Font.setPixelSize(-Height);
        return Font;
    }
    // A cell height: the largest pixel size whose line fits in it.
    int Size = Height;
    Font.setPixelSize(Size);
    while (Size > 1 && QFontMetrics(Font).height() > Height)
        Font.setPixelSize(--Size);
    return Font;
}

QFont OldFontPt(const QString &Name, int Points, bool Bold, bool Italic, bool Underline)
{
    return OldFont(Name, PointsToCharHeight(Points), Bold, Italic, Underline);
}

QFont SuiteFormFont() { return OldFont(QStringLiteral("MS Sans Serif"), -11); }
