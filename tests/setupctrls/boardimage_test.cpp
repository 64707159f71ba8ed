// The board image: its first-paint position, centring on the parent's outer
// size with truncating division, and the picture setters.

#include "setupctrls/boardimage.h"

#include "support/painttesting.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QScreen>
#include <QWindow>

namespace {

QImage Picture(int W, int H)
{
    QImage Image(W, H, QImage::Format_RGB32);
    Image.fill(QColor(0, 128, 0));
    Image.setPixel(0, 0, qRgb(255, 0, 0));
    Image.setPixel(W - 1, H - 1, qRgb(0, 0, 255));
    return Image;
}

// Gives a shown window the outer size (frame included) W x H, which is what
// the image centres on.
void ResizeOuter(QWidget &Window, int W, int H)
{
    // Subtracting the client size from the frame size gives the frame's own width and height, so
    // the client is sized to leave exactly W x H outside; with a frame of 2 x 30, W = 889 gives a
    // client 887 wide. A failed ASSERT here returns only from this helper, and the calling test
    // goes on.
    const QSize Frame = Window.frameGeometry().size() - Window.size();
    Window.resize(W - Frame.width(), H - Frame.height());
    Settle();
    ASSERT_EQ(Window.frameGeometry().size(), QSize(W, H));
}

// Window is declared before Image, so it exists when Image's initializer makes the board image its
// child, and Qt deletes the image with the window.
struct BoardImageFixture : testing::Test {
    QWidget Window;
    TBoardImage *Image = new TBoardImage(&Window);
    void SetUp() override
    {
        // The image starts at 166, 122, which becomes its stored design position, and the 600 x
        // 445 picture sizes it through AutoSize, which is on by default.
        Window.resize(900, 700);
        Image->move(166, 122);
        Image->SetPicture(Picture(600, 445));
    }
};

// The window's outer size to resize to, and where the image should then stand.
struct CentreCase {
    int WindowWidth, WindowHeight;
    QPoint Expected;
};

class BoardImageCentring : public testing::TestWithParam<CentreCase> {};

// A window narrower than the image gives (599 - 600) / 2 = 0 and
// (597 - 600) / 2 = -1: halves go toward zero.
TEST_P(BoardImageCentring, FollowsTheWindowAndKeepsTheFirstPaintPosition)
{
    const CentreCase &Case = GetParam();
    QWidget Window;
    Window.resize(700, 500);
    auto *Image = new TBoardImage(&Window);
    Image->move(166, 122);
    Image->SetPicture(Picture(600, 445));
    ASSERT_TRUE(ShowAndSettle(Window));
    // A first resize proves centring follows the window: (889 - 600) / 2 = 144 and (645 - 445) / 2
    // = 100.
    ResizeOuter(Window, 889, 645);
    EXPECT_EQ(Image->pos(), QPoint(144, 100));

    ResizeOuter(Window, Case.WindowWidth, Case.WindowHeight);
    EXPECT_EQ(Image->pos(), Case.Expected);
    EXPECT_EQ(Image->size(), QSize(600, 445));
    // Centring moves the image, but the design position taken at the first paint stays as it was.
    EXPECT_EQ(Image->DesignLeft(), 166);
    EXPECT_EQ(Image->DesignTop(), 122);
}

// For 1000 x 800, (800 - 445) / 2 = 177.5 truncates to 177. For 300 x 200, (200 - 445) / 2 =
// -122.5 truncates toward zero to -122.
INSTANTIATE_TEST_SUITE_P(WindowSizes, BoardImageCentring,
                         testing::Values(CentreCase{1000, 800, {200, 177}},
                                         CentreCase{601, 446, {0, 0}}, CentreCase{599, 444, {0, 0}},
                                         CentreCase{597, 442, {-1, -1}},
                                         CentreCase{300, 200, {-150, -122}}));

TEST_F(BoardImageFixture, FirstPaintTakesTheStoredPositionBeforeCentring)
{
    // Nothing is stored before the first paint, so the image still stands at its constructed
    // position.
    EXPECT_FALSE(Image->PositionSaved());
    // A resize before the first paint must not move the image yet.
    Window.resize(1000, 800);
    EXPECT_EQ(Image->pos(), QPoint(166, 122));
    ASSERT_TRUE(ShowAndSettle(Window));
    EXPECT_TRUE(Image->PositionSaved());
    EXPECT_EQ(Image->DesignLeft(), 166);
    EXPECT_EQ(Image->DesignTop(), 122);
    const QSize Outer = Window.frameGeometry().size();
    // Outer is the frame size, because centring uses the window's outer size and not its client
    // area.
    EXPECT_EQ(Image->pos(), QPoint((Outer.width() - 600) / 2, (Outer.height() - 445) / 2));
}

// What the window's first paint pass put on screen, read right after it:
// the pass runs when the window is first exposed.
class FirstFrame : public QObject {
public:
    explicit FirstFrame(QWidget &Window) : FWindow(Window)
    {
        // Calling winId() creates the native window, so windowHandle() is non-null and can take
        // the filter.
        Window.winId();
        Window.windowHandle()->installEventFilter(this);
    }
    QImage Image;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        // Expose events sent while the window is not exposed are let through untouched.
        if (Event->type() != QEvent::Expose || !FWindow.windowHandle()->isExposed())
            return false;
        // Removing the filter before resending the event makes only the first exposure be captured
        // and keeps the resend from looping back here.
        Watched->removeEventFilter(this);
        QCoreApplication::sendEvent(Watched, Event);
        Image = FWindow.screen()
                    ->grabWindow(FWindow.winId())
                    .toImage()
                    .convertToFormat(QImage::Format_RGB32);
        // The event has already been delivered by sendEvent, so returning true keeps it from being
        // delivered a second time.
        return true;
    }

private:
    QWidget &FWindow;
};

// The first frame already shows the picture where centring puts it, and the
// window's background where the image stood before.
TEST_F(BoardImageFixture, FirstFrameShowsThePictureCentred)
{
    FirstFrame Frame(Window);
    ASSERT_TRUE(ShowAndSettle(Window));
    ASSERT_FALSE(Frame.Image.isNull());
    const QRect Centred(Image->pos(), Image->size());
    // The image must have moved, or the comparisons below could not tell the centred position from
    // the stored one.
    ASSERT_NE(Centred.topLeft(), QPoint(166, 122));
    EXPECT_EQ(Frame.Image.copy(Centred), Image->Picture());
    const QRect Stored(QPoint(166, 122), Image->size());
    // The edge of the stored rectangle on the side away from the move is taken, and the assert on
    // the next line checks that the centred picture does not cover it.
    const QPoint Uncovered = Stored.right() > Centred.right()
        ? QPoint(Stored.right(), Stored.center().y())
        : QPoint(Stored.left(), Stored.center().y());
    ASSERT_FALSE(Centred.contains(Uncovered));
    EXPECT_EQ(Frame.Image.pixelColor(Uncovered), Window.palette().color(QPalette::Window));
}

TEST_F(BoardImageFixture, CenterOnFormOffStaysPut)
{
    Image->SetCenterOnForm(false);
    ASSERT_TRUE(ShowAndSettle(Window));
    Window.resize(1000, 800);
    Settle();
    EXPECT_EQ(Image->pos(), QPoint(166, 122));
}

TEST_F(BoardImageFixture, StretchedPictureIsDrawnOneToOne)
{
    // With AutoSize off the image keeps the 600 x 445 size from SetUp, so stretching scales by
    // exactly one.
    Image->SetAutoSize(false);
    Image->SetStretch(true);
    ASSERT_TRUE(ShowAndSettle(Window));
    const QImage Screen = Image->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(Screen, Image->Picture());
}

TEST(BoardImage, AutoSizeFollowsThePictureAndRatioIsItsAspect)
{
    TBoardImage Image;
    EXPECT_EQ(Image.size(), QSize(105, 105));
    EXPECT_DOUBLE_EQ(Image.Ratio(), 1.0);
    EXPECT_TRUE(Image.AutoSize());
    EXPECT_TRUE(Image.Scale());
    EXPECT_TRUE(Image.CenterOnForm());
    EXPECT_FALSE(Image.Stretch());

    Image.SetPicture(Picture(600, 232));
    EXPECT_EQ(Image.size(), QSize(600, 232));
    EXPECT_DOUBLE_EQ(Image.Ratio(), 232.0 / 600.0);

    Image.SetAutoSize(false);
    Image.SetPicture(Picture(100, 50));
    // The size stays at 600 x 232, but the ratio follows the new picture: 50 / 100 = 0.5.
    EXPECT_EQ(Image.size(), QSize(600, 232));
    EXPECT_DOUBLE_EQ(Image.Ratio(), 0.5);

    Image.SetPicture(QImage());
    EXPECT_DOUBLE_EQ(Image.Ratio(), 0.5) << "an empty picture keeps the ratio";

    Image.SetPicture(Picture(100, 50));
    Image.SetAutoSize(true);
    EXPECT_EQ(Image.size(), QSize(100, 50)) << "turning AutoSize on sizes to the picture";
}

TEST(BoardImage, PictureRectFollowsStretchAndCenter)
{
    TBoardImage Image;
    Image.SetAutoSize(false);
    Image.resize(200, 100);
    Image.SetPicture(Picture(51, 31));
    EXPECT_EQ(Image.PictureRect(), QRect(0, 0, 51, 31));
    Image.SetCenter(true);
    // (200 - 51) / 2 = 74.5 and (100 - 31) / 2 = 34.5 both truncate, giving 74 and 34.
    EXPECT_EQ(Image.PictureRect(), QRect(74, 34, 51, 31));
    Image.SetStretch(true);
    EXPECT_EQ(Image.PictureRect(), QRect(0, 0, 200, 100));
}

TEST_F(BoardImageFixture, SettersRepaintOnlyOnChange)
{
    ASSERT_TRUE(ShowAndSettle(Window));
    PaintCounter Paints(Image);
    // Each setter here receives the value the image already has, so no paint is expected.
    Image->SetStretch(false);
    Image->SetCenter(false);
    Image->SetScale(true);
    Image->SetTransparent(false);
    Settle();
    EXPECT_EQ(Paints.Count, 0);
    Image->SetCenter(true);
    Settle();
    EXPECT_GT(Paints.Count, 0);
}

TEST(BoardImage, WithoutPictureNothingIsDrawn)
{
    QWidget Window;
    Window.resize(300, 300);
    QPalette Palette = Window.palette();
    Palette.setColor(QPalette::Window, Qt::white);
    Window.setPalette(Palette);
    auto *Image = new TBoardImage(&Window);
    ASSERT_TRUE(ShowAndSettle(Window));
    const QImage Screen = Window.grab().toImage();
    // The point lies inside the default 105 x 105 image, so the white window must show through it.
    EXPECT_EQ(QColor(Screen.pixel(Image->x() + 50, Image->y() + 50)), QColor(Qt::white));
    EXPECT_DOUBLE_EQ(Image->Ratio(), 1.0);
}

} // namespace
