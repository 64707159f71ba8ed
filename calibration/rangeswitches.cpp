/*
 * Turns the board's range table into the names the range boxes list and the switch patterns the
 * diagrams show, and paints a diagram onto an image from a fresh bitmap on each call.
 */
#include "rangeswitches.h"

#include "boardfacts/ranges.h"
#include "platform/bitmap.h"
#include "platform/colors.h"

namespace {
constexpr TColor LeverColor = 0x000000CF;
}

const QStringList &RangeNames()
{
    // Built once, on the first call, then shared; the list keeps the table's order, so an entry's
    // index is its range index.
    static const QStringList Names = [] {
        QStringList List;
        for (const boardfacts::Range &Range : boardfacts::Ranges())
            List << QString::fromLatin1(Range.Name);
        return List;
    }();
    return Names;
}

int RangePattern(int Range)
{
    return boardfacts::IsRange(Range) ? boardfacts::Ranges()[Range].SwitchPattern : -1;
}

void DrawRangeSwitches(TImage *Image, int Pattern)
{
    // Every call paints the whole diagram but the rightmost column, which
    // stays white, so a fresh bitmap gives the same picture as redrawing.
    TBitmap Picture(Image->width(), Image->height());
    TCanvas &Canvas = Picture.Canvas();
    Canvas.Brush = TBrush{clWhite, bsSolid};
    Canvas.Pen = TPen{clBlack, 1, psSolid};
    Canvas.Rectangle(0, 0, 31, 30);
    Canvas.Rectangle(2, 2, 10, 28);
    Canvas.Rectangle(12, 2, 20, 28);
    Canvas.Rectangle(22, 2, 29, 28);
    if (Pattern >= 0 && Pattern <= 7) {
        Canvas.Brush = TBrush{LeverColor, bsSolid};
        struct Lever {
            int Bit, Left, Right;
        };
        // A set bit fills its switch's upper part (rows 3 to 14), a clear bit the lower part (14
        // to 28); pattern 5 raises the left and right levers.
        for (const Lever &L : {Lever{4, 3, 9}, Lever{2, 13, 19}, Lever{1, 23, 28}}) {
            const bool Up = (Pattern & L.Bit) != 0;
            Canvas.FillRect(RectLTRB(L.Left, Up ? 3 : 14, L.Right, Up ? 14 : 28));
        }
    }
    Image->SetPicture(Picture.Image());
}
