/*
 * Checks the board pictures built into the Qt resources. For each layout, the picture must load as
 * a progressive JPEG of the layout's size. Each range highlight's DIP bank and each mode
 * highlight's jumper must fit inside the highlight's oval and show their colours in enough of
 * their pixels, and the board must read as green elsewhere. Truncated copies of each picture must
 * fail to load, with an error and no image. Near feeds Share, which measures how much of a
 * rectangle has a colour.
 */
#include "platform/jpegimage.h"
#include "tools/boardpictures/boardlayout.h"

#include <gtest/gtest.h>

#include <QFile>

using namespace boardpictures;

namespace {

// A file that cannot be opened fails the test and yields an empty array, which the size check
// after the call then stops on.
QByteArray Resource(const QString &FileName)
{
    QFile File(":/pictures/" + FileName);
    EXPECT_TRUE(File.open(QIODevice::ReadOnly)) << FileName.toStdString();
    return File.readAll();
}

// Rgb is 0xRRGGBB, and each component must lie within Tolerance: 0x208040 against a pixel of (40,
// 100, 64) differs by 8, 28 and 0, so with tolerance 40 it is near.
bool Near(QRgb Pixel, unsigned Rgb, int Tolerance)
{
    return std::abs(qRed(Pixel) - int((Rgb >> 16) & 0xFF)) <= Tolerance
        && std::abs(qGreen(Pixel) - int((Rgb >> 8) & 0xFF)) <= Tolerance
        && std::abs(qBlue(Pixel) - int(Rgb & 0xFF)) <= Tolerance;
}

// The share of the rectangle's pixels that are near the colour.
double Share(const QImage &Image, const QRect &R, unsigned Rgb)
{
    int Hits = 0;
    for (int Y = R.top(); Y <= R.bottom(); ++Y)
        for (int X = R.left(); X <= R.right(); ++X)
            Hits += Near(Image.pixel(X, Y), Rgb, 40);
    // The loops take right and bottom inclusively, so they visit width × height pixels: a 10 × 10
    // rectangle with 40 hits gives 0.4.
    return double(Hits) / (R.width() * R.height());
}

// Every corner of R lies inside the ellipse inscribed in Highlight, where
// the highlight's tint shows it.
bool InsideOval(const QRect &R, const QRect &Highlight)
{
    const double CX = Highlight.x() + Highlight.width() / 2.0,
                 CY = Highlight.y() + Highlight.height() / 2.0;
    // QRect's right() and bottom() stop one pixel short of the far edge, so the +1 offsets give
    // the true corners.
    for (QPoint P : {R.topLeft(), R.topRight() + QPoint(1, 0), R.bottomLeft() + QPoint(0, 1),
                     R.bottomRight() + QPoint(1, 1)}) {
        const double U = (P.x() - CX) / (Highlight.width() / 2.0);
        const double V = (P.y() - CY) / (Highlight.height() / 2.0);
        // A corner exactly on the ellipse counts as outside. In a 100 × 50 highlight at 0,0, the
        // point (50,0) gives U = 0 and V = -1, a sum of 1.
        if (U * U + V * V >= 1)
            return false;
    }
    return true;
}

} // namespace

TEST(BoardPictures, AreProgressiveJpegsOfTheirSizeWithTheOptionsUnderTheHighlights)
{
    for (const TBoardLayout &Layout : {WrenfieldLayout(), LarkfieldLayout()}) {
        SCOPED_TRACE(Layout.FileName.toStdString());
        TJPEGImage Jpeg;
        QString Error;
        ASSERT_TRUE(Jpeg.LoadFromFile(":/pictures/" + Layout.FileName, &Error))
            << Error.toStdString();
        EXPECT_EQ(Jpeg.Image().size(), Layout.Size);
        EXPECT_TRUE(Jpeg.Progressive());
        const QImage &Image = Jpeg.Image();

        for (const QRect &Highlight : Layout.RangeHighlights) {
            const QRect Bank = DipBankRect(Highlight);
            EXPECT_TRUE(InsideOval(Bank, Highlight));
            EXPECT_GT(Share(Image, Bank, DipBodyRgb), 0.35) << "blue switch housing";
            EXPECT_GT(Share(Image, Bank, DipKnobRgb), 0.05) << "white slides";
        }
        for (const QRect &Highlight : Layout.ModeHighlights) {
            const QRect Jumper = JumperRect(Highlight);
            EXPECT_TRUE(InsideOval(Jumper, Highlight));
            EXPECT_GT(Share(Image, Jumper, JumperCapRgb), 0.25) << "red cap";
            EXPECT_GT(Share(Image, Jumper, PinRgb), 0.02) << "gold pin";
        }
        // Elsewhere the board is green: the middle of the picture's lower half.
        const QRgb Middle = Image.pixel(Layout.Size.width() * 3 / 4, Layout.Size.height() * 3 / 4);
        // The green component must exceed red by more than 30.
        EXPECT_GT(qGreen(Middle), qRed(Middle) + 30);
    }
}

TEST(BoardPictures, TruncatedCopiesAreRefusedCleanly)
{
    for (const char *FileName : {"wrenfield.jpg", "larkfield.jpg"}) {
        const QByteArray Whole = Resource(FileName);
        ASSERT_GT(Whole.size(), 1000);
        // The last cut drops only the final two bytes, where a JPEG's end-of-image marker sits.
        for (qsizetype Keep : {qsizetype(1), qsizetype(600), Whole.size() / 3, Whole.size() - 200,
                               Whole.size() - 2}) {
            TJPEGImage Jpeg;
            QString Error;
            EXPECT_FALSE(Jpeg.LoadFromData(Whole.left(Keep), &Error)) << FileName << " " << Keep;
            EXPECT_FALSE(Error.isEmpty());
            // Besides giving an error, a failed load leaves no image behind.
            EXPECT_TRUE(Jpeg.Empty());
        }
    }
}
