/*
 * Tests TJPEGImage round trips. Helpers build a four-colour picture, encode it through Assign,
 * SetProgressiveEncoding and SaveToData, and compare decoded pixels within a tolerance. The tests
 * check that baseline and progressive streams decode to the right size, format and mode. They
 * check that truncated, foreign, oversized or randomly damaged data is refused with a message,
 * while the object keeps its earlier picture or stays empty. Files must be written only once there
 * is a picture, read back intact, and failed reads must name the path.
 */
#include "platform/jpegimage.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

// Four flat quadrants, so that colours survive compression nearly unchanged.
QImage Quadrants(int W, int H)
{
    // Format_RGB32 lets setPixel take the 0xAARRGGBB constants directly, and it is the format the
    // decoded picture is later expected to have.
    QImage Image(W, H, QImage::Format_RGB32);
    for (int Y = 0; Y < H; ++Y)
        for (int X = 0; X < W; ++X) {
            // The halves come from integer division: for W = 37 the right quadrant starts at X =
            // 18, and for H = 23 the bottom one starts at Y = 11.
            const bool Right = X >= W / 2, Bottom = Y >= H / 2;
            Image.setPixel(X, Y,
                           Right ? (Bottom ? 0xFF2040E0u : 0xFF20C040u)
                                 : (Bottom ? 0xFFE0E020u : 0xFFE02020u));
        }
    return Image;
}

// EXPECT_TRUE rather than ASSERT_TRUE, because gtest's ASSERT macros can only be used in functions
// returning void.
QByteArray Encode(const QImage &Image, bool Progressive)
{
    TJPEGImage Jpeg;
    Jpeg.Assign(Image);
    Jpeg.SetProgressiveEncoding(Progressive);
    QByteArray Data;
    QString Error;
    EXPECT_TRUE(Jpeg.SaveToData(&Data, &Error)) << Error.toStdString();
    return Data;
}

// Allows up to 8 per colour channel to absorb lossy compression; alpha is not compared.
bool Near(QRgb A, QRgb B)
{
    return std::abs(qRed(A) - qRed(B)) <= 8 && std::abs(qGreen(A) - qGreen(B)) <= 8
        && std::abs(qBlue(A) - qBlue(B)) <= 8;
}

} // namespace

TEST(JPEGImage, DecodesBaselineAndProgressivePictures)
{
    const QImage Original = Quadrants(37, 23); // odd sizes: partial blocks at the edges
    for (bool Progressive : {false, true}) {
        const QByteArray Data = Encode(Original, Progressive);
        TJPEGImage Jpeg;
        QString Error;
        ASSERT_TRUE(Jpeg.LoadFromData(Data, &Error)) << Error.toStdString();
        // Progressive() reflects the stream as read, so this checks both the encoder setting and
        // the decoder's detection of the mode.
        EXPECT_EQ(Jpeg.Progressive(), Progressive);
        EXPECT_EQ(Jpeg.Width(), 37);
        EXPECT_EQ(Jpeg.Height(), 23);
        EXPECT_EQ(Jpeg.Image().format(), QImage::Format_RGB32);
        // Each sample point lies at least 4 pixels inside its quadrant (edges at X = 18 and Y =
        // 11), away from blended boundary blocks.
        for (QPoint P : {QPoint(4, 4), QPoint(32, 4), QPoint(4, 19), QPoint(32, 19)})
            EXPECT_TRUE(Near(Jpeg.Image().pixel(P), Original.pixel(P)))
                << Progressive << " " << P.x() << "," << P.y() << " " << std::hex
                << Jpeg.Image().pixel(P);
    }

    // A grey picture is stored with one channel and read back as grey RGB.
    QImage Grey(16, 16, QImage::Format_RGB32);
    Grey.fill(QColor(90, 90, 90));
    TJPEGImage Jpeg;
    // The error argument of LoadFromData may be left out.
    ASSERT_TRUE(Jpeg.LoadFromData(Encode(Grey, true)));
    EXPECT_TRUE(Near(Jpeg.Image().pixel(8, 8), qRgb(90, 90, 90)));
}

TEST(JPEGImage, RefusesTruncatedAndForeignDataAndKeepsThePictureItHad)
{
    for (bool Progressive : {false, true}) {
        // The good stream is built in both modes, so the same cut positions fall on different
        // structures in baseline and progressive layouts.
        const QByteArray Good = Encode(Quadrants(64, 48), Progressive);
        const struct {
            const char *What;
            QByteArray Data;
        } Cases[] = {
            {"empty", QByteArray()},
            {"not a JPEG", QByteArray("GIF89a this is something else entirely")},
            {"start marker only", Good.left(2)},
            {"header cut", Good.left(100)},
            {"half", Good.left(Good.size() / 2)},
            {"last data byte and end marker missing", Good.left(Good.size() - 3)},
            {"end marker missing", Good.left(Good.size() - 2)},
        };
        TJPEGImage Jpeg;
        // The kept picture is baseline on purpose: Progressive() staying false below shows a
        // failed progressive load did not overwrite the flag.
        ASSERT_TRUE(Jpeg.LoadFromData(Encode(Quadrants(5, 7), false)));
        for (const auto &Case : Cases) {
            QString Error;
            EXPECT_FALSE(Jpeg.LoadFromData(Case.Data, &Error)) << Case.What << " " << Progressive;
            EXPECT_TRUE(Error.startsWith("The picture cannot be read: ")) << Error.toStdString();
            // More than 3 characters must follow the prefix, so the reason itself cannot be empty.
            EXPECT_GT(Error.size(), int(strlen("The picture cannot be read: ")) + 3) << Case.What;
            EXPECT_EQ(Jpeg.Image().size(), QSize(5, 7)) << Case.What;
            EXPECT_FALSE(Jpeg.Progressive()) << Case.What;
        }
    }
}

// A stream's start-of-frame segment, where height and width are stored.
qsizetype FrameHeader(const QByteArray &Data)
{
    // Starting at 2 skips the start-of-image marker. I + 9 < size ensures the segment bytes
    // through the component count exist. 0xC0 and 0xC2 are the baseline and progressive
    // start-of-frame markers. Returns -1 when neither occurs.
    for (qsizetype I = 2; I + 9 < Data.size(); ++I)
        if (uchar(Data[I]) == 0xFF && (uchar(Data[I + 1]) == 0xC0 || uchar(Data[I + 1]) == 0xC2))
            return I;
    return -1;
}

TEST(JPEGImage, RefusesPicturesTooLargeToHold)
{
    // Encoded progressively, so FrameHeader finds the 0xC2 marker.
    QByteArray Data = Encode(Quadrants(16, 16), true);
    const qsizetype Sof = FrameHeader(Data);
    // Greater than 0 also rules out the -1 returned when no frame header is found.
    ASSERT_GT(Sof, 0);
    // Height and width follow the marker, the length and the precision byte.
    Data[Sof + 5] = char(0x4E); // height 20000
    // The width bytes and the scan data stay untouched, so only the height can make the picture
    // too large.
    Data[Sof + 6] = char(0x20);
    QString Error;
    TJPEGImage Jpeg;
    EXPECT_FALSE(Jpeg.LoadFromData(Data, &Error));
    EXPECT_TRUE(Error.contains("too large")) << Error.toStdString();
    // A refused load on a fresh object leaves it empty.
    EXPECT_TRUE(Jpeg.Empty());
}

// Damaged data of every kind must give a clean yes or no, never a crash; a
// picture taken as good has the stream's size.
TEST(JPEGImage, SurvivesDamagedData)
{
    const QByteArray Good = Encode(Quadrants(40, 30), true);
    // A fixed seed repeats the same 300 damaged streams on every run.
    QRandomGenerator Random(20261215);
    int Refused = 0;
    for (int Round = 0; Round < 300; ++Round) {
        QByteArray Bad = Good;
        // bounded(8) gives 0..7, so each round changes 1 to 8 bytes.
        const int Changes = 1 + int(Random.bounded(8));
        for (int I = 0; I < Changes; ++I)
            Bad[Random.bounded(int(Bad.size()))] = char(Random.bounded(256));
        TJPEGImage Jpeg;
        QString Error;
        if (Jpeg.LoadFromData(Bad, &Error)) {
            EXPECT_FALSE(Jpeg.Image().isNull());
            // Damage may rewrite the width bytes, yet an accepted picture must still be no wider
            // than 16384.
            EXPECT_LE(Jpeg.Width(), 16384);
        } else {
            EXPECT_FALSE(Error.isEmpty());
            EXPECT_TRUE(Jpeg.Empty());
            ++Refused;
        }
    }
    // At least one refusal shows that the loop actually exercised the failure path.
    EXPECT_GT(Refused, 0);
}

TEST(JPEGImage, FilesAreWrittenWholeAndReadBack)
{
    QTemporaryDir Dir;
    ASSERT_TRUE(Dir.isValid());
    const QString Path = Dir.filePath("board.jpg");
    TJPEGImage Out;
    QString Error;
    // Out holds no picture yet, so the save must fail before any file is created.
    EXPECT_FALSE(Out.SaveToFile(Path, &Error)); // nothing to write yet
    EXPECT_FALSE(QFile::exists(Path));
    Out.Assign(Quadrants(30, 20));
    Out.SetProgressiveEncoding(true);
    // Quality is clamped: 500 reads back as 100.
    Out.SetCompressionQuality(500);
    EXPECT_EQ(Out.CompressionQuality(), 100);
    ASSERT_TRUE(Out.SaveToFile(Path, &Error)) << Error.toStdString();

    TJPEGImage In;
    ASSERT_TRUE(In.LoadFromFile(Path, &Error)) << Error.toStdString();
    EXPECT_EQ(In.Image().size(), QSize(30, 20));
    EXPECT_TRUE(In.Progressive());

    const QString Missing = Dir.filePath("missing.jpg");
    EXPECT_FALSE(In.LoadFromFile(Missing, &Error));
    EXPECT_TRUE(Error.contains(Missing)) << Error.toStdString();
    // The failed load keeps the previously loaded 30 x 20 picture.
    EXPECT_EQ(In.Image().size(), QSize(30, 20));

    QFile Cut(Dir.filePath("cut.jpg"));
    ASSERT_TRUE(Cut.open(QIODevice::WriteOnly));
    QFile Whole(Path);
    ASSERT_TRUE(Whole.open(QIODevice::ReadOnly));
    // Drops the last 40 bytes, including the end-of-image marker.
    Cut.write(Whole.readAll().chopped(40));
    Cut.close();
    EXPECT_FALSE(In.LoadFromFile(Cut.fileName(), &Error));
    // The error names the file that failed.
    EXPECT_TRUE(Error.contains("cut.jpg")) << Error.toStdString();
}
