#pragma once
// Where the setup programs' highlights sit on each board picture, and so where
// the picture must show the range switch bank and the mode jumper. The
// highlight rectangles are the programs' own (setup/highlightlayout.h); the
// tests check the parts against them.

#include "setup/highlightlayout.h"

#include <algorithm>

#include <QRect>
#include <QSize>
#include <QString>
#include <vector>

namespace boardpictures {

struct TBoardLayout {
    QString FileName;                   // in setup/pictures
    QString CardName;                   // silkscreen
    QSize Size;                         // the picture
    std::vector<QRect> ModeHighlights;  // a three-pin jumper under each
    std::vector<QRect> RangeHighlights; // a three-switch DIP bank under each
};

inline TBoardLayout MakeLayout(const QString &FileName, const QString &CardName, QSize Size,
                               const std::vector<THighlightLayout> &Highlights)
{
    TBoardLayout Layout{FileName, CardName, Size, {}, {}};
    for (const THighlightLayout &H : Highlights)
        (H.Option == THighlightOption::Mode ? Layout.ModeHighlights : Layout.RangeHighlights)
            .push_back(H.Bounds);
    return Layout;
}

inline TBoardLayout WrenfieldLayout()
{
    return MakeLayout("wrenfield.jpg", "PCI-VRX-2/4/6", QSize(600, 445), WrenfieldHighlights());
}

inline TBoardLayout LarkfieldLayout()
{
    return MakeLayout("larkfield.jpg", "PCI-VRX-8/16", QSize(600, 232), LarkfieldHighlights());
}

// The parts drawn in a highlight, centred in it. The DIP bank stands upright
// (its "ON" mark at the top, switches 1 to 3 from the left); the jumper's
// three pins run from top to bottom, the cap joining the top two.
inline QRect Centred(const QRect &Highlight, int W, int H)
{
    const QPoint C = Highlight.center();
    return QRect(C.x() - W / 2, C.y() - H / 2, W, H);
}
inline QRect DipBankRect(const QRect &Highlight)
{
    const int W = std::min(Highlight.width() - 12, 64);
    return Centred(Highlight, W, W * 7 / 8 + 10);
}
inline QRect JumperRect(const QRect &Highlight)
{
    const int W = Highlight.width() * 2 / 3;
    return Centred(Highlight, W, 3 * (W + 4));
}

// Colours of the parts, for drawing and for probing the pictures.
inline constexpr unsigned DipBodyRgb = 0x1E4FC8;   // blue switch housing
inline constexpr unsigned DipKnobRgb = 0xF4F4F0;   // white slide knobs
inline constexpr unsigned JumperCapRgb = 0xC02028; // red jumper cap
inline constexpr unsigned PinRgb = 0xD8B040;       // gold pins

} // namespace boardpictures
