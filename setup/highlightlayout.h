#pragma once
// The highlights of the two setup programs' board images, in creation order:
// name, bounds in picture pixels (the board image draws its picture one to
// one), the option they stand for and their title. The board pictures are
// drawn with the range switch bank and the mode jumper under these bounds.

#include <QRect>
#include <QString>

#include <vector>

enum class THighlightOption { Mode, Range };

struct THighlightLayout {
    QString Name;
    QRect Bounds;
    THighlightOption Option;
    QString Title;
};

inline const QString &ModeTitle()
{
    static const QString Title = QStringLiteral("Output &Mode");
    return Title;
}

inline const QString &RangeTitle()
{
    static const QString Title = QStringLiteral("Output Voltage &Range");
    return Title;
}

inline std::vector<THighlightLayout> WrenfieldHighlights()
{
    return {{QStringLiteral("ModeHighlight1"), QRect(126, 2, 31, 144), THighlightOption::Mode,
             ModeTitle()},
            {QStringLiteral("RangeHighlight1"), QRect(363, 2, 94, 145), THighlightOption::Range,
             RangeTitle()}};
}

// Each option is on the 8/16-channel board twice; the "2" highlights are
// created first, so the menu items belong to them.
inline std::vector<THighlightLayout> LarkfieldHighlights()
{
    return {{QStringLiteral("ModeHighlight2"), QRect(307, 5, 25, 100), THighlightOption::Mode,
             ModeTitle()},
            {QStringLiteral("ModeHighlight1"), QRect(64, 5, 25, 100), THighlightOption::Mode,
             ModeTitle()},
            {QStringLiteral("RangeHighlight2"), QRect(430, 0, 49, 105), THighlightOption::Range,
             RangeTitle()},
            {QStringLiteral("RangeHighlight1"), QRect(186, 0, 49, 105), THighlightOption::Range,
             RangeTitle()}};
}
