// The three-pin jumper: its click cycle, the AllowOpen rule, writes that
// change nothing, and the picture at the pixels its geometry fixes.

#include "setupctrls/threejumper.h"

#include "setupctrls/radiopanel.h"
#include "support/painttesting.h"

#include "platform/colors.h"

#include <gtest/gtest.h>

#include <QTest>

#include <vector>

// A radio panel by another name: not the radio panel class itself.
class TDerivedPanel : public TRadioPanel {
    Q_OBJECT
public:
    using TRadioPanel::TRadioPanel;
};

namespace {

// Host owns the jumper through Qt parenting, so the raw pointer needs no delete. At reads a pixel
// from the image the jumper exposes through Image(), not from the screen, and converts it to a
// TColor for comparison.
struct JumperFixture : testing::Test {
    QWidget Host;
    TThreeJumper *Jumper = new TThreeJumper(&Host);
    // Only the host is sized; the jumper keeps its default 43 x 18 size, which the click point and
    // every pixel coordinate in these tests rely on.
    void SetUp() override { Host.resize(120, 60); }
    TColor At(int X, int Y) const { return PixelToColor(Jumper->Image().Image().pixel(X, Y)); }
};

// AfterClicks lists the state expected after each successive click, and its length sets how many
// clicks a case makes.
struct CycleCase {
    const char *Name;
    bool AllowOpen;
    TJumperState Start;
    std::vector<TJumperState> AfterClicks;
};

// Lets gtest print a failing case by its Name instead of dumping the struct's bytes.
void PrintTo(const CycleCase &Case, std::ostream *Out) { *Out << Case.Name; }

class ThreeJumperClicks : public testing::TestWithParam<CycleCase> {};

TEST_P(ThreeJumperClicks, EachClickMovesTheCapOnBeforeOnClick)
{
    const CycleCase &Case = GetParam();
    QWidget Host;
    auto *Jumper = new TThreeJumper(&Host);
    Jumper->SetAllowOpen(Case.AllowOpen);
    Jumper->SetJumperState(Case.Start);
    ASSERT_TRUE(ShowAndSettle(Host));
    std::vector<TJumperState> Seen;
    // The handler records the state at the moment OnClick fires, so comparing Seen with
    // AfterClicks proves the state has already moved when the handler runs. Sender must be the
    // jumper itself.
    Jumper->OnClick = [&](QObject *Sender) {
        EXPECT_EQ(Sender, Jumper);
        Seen.push_back(Jumper->JumperState());
    };

    for (size_t i = 0; i < Case.AfterClicks.size(); ++i) {
        // (20, 9) is inside the default 43 x 18 jumper, on its middle pin.
        QTest::mouseClick(Jumper, Qt::LeftButton, {}, QPoint(20, 9));
        EXPECT_EQ(Jumper->JumperState(), Case.AfterClicks[i]) << "click " << i + 1;
    }
    EXPECT_EQ(Seen, Case.AfterClicks) << "OnClick sees the new state";
}

// Traced: with open allowed the cap goes Open, Left, Right, Open, Left; without it the cap only
// alternates Left and Right, and Open never appears.
INSTANTIATE_TEST_SUITE_P(
    Cycles, ThreeJumperClicks,
    testing::Values(CycleCase{"OpenAllowed", true, jsOpen, {jsLeft, jsRight, jsOpen, jsLeft}},
                    CycleCase{"OpenNotAllowed", false, jsLeft, {jsRight, jsLeft, jsRight}}),
    [](const testing::TestParamInfo<CycleCase> &Info) { return Info.param.Name; });

TEST_F(JumperFixture, OtherButtonsAndReleasesOutsideAreNoClick)
{
    ASSERT_TRUE(ShowAndSettle(Host));
    int Clicks = 0;
    Jumper->OnClick = [&](QObject *) { ++Clicks; };
    // A right click, and a left press released at x 80 outside the 43-wide jumper, must both leave
    // the counter at zero and the default jsOpen state untouched.
    QTest::mouseClick(Jumper, Qt::RightButton, {}, QPoint(20, 9));
    QTest::mousePress(Jumper, Qt::LeftButton, {}, QPoint(20, 9));
    QTest::mouseRelease(Jumper, Qt::LeftButton, {}, QPoint(80, 9));
    EXPECT_EQ(Clicks, 0);
    EXPECT_EQ(Jumper->JumperState(), jsOpen);
}

TEST_F(JumperFixture, HandlerMayOverwriteTheNewState)
{
    ASSERT_TRUE(ShowAndSettle(Host));
    // The handler runs after the click has set jsLeft, so its own write is the one that remains.
    Jumper->OnClick = [&](QObject *) { Jumper->SetJumperState(jsRight); };
    QTest::mouseClick(Jumper, Qt::LeftButton, {}, QPoint(20, 9));
    EXPECT_EQ(Jumper->JumperState(), jsRight);
}

TEST(ThreeJumper, OpenIsRefusedWhileNotAllowed)
{
    TThreeJumper Jumper;
    EXPECT_EQ(Jumper.size(), QSize(43, 18));
    EXPECT_EQ(Jumper.JumperState(), jsOpen);
    EXPECT_TRUE(Jumper.AllowOpen());

    // Forbidding open while the jumper is open forces the cap to jsLeft; from then on a request
    // for jsOpen is ignored and jsRight stays.
    Jumper.SetAllowOpen(false);
    EXPECT_EQ(Jumper.JumperState(), jsLeft) << "the cap goes on when open is no longer allowed";
    Jumper.SetJumperState(jsRight);
    Jumper.SetJumperState(jsOpen);
    EXPECT_EQ(Jumper.JumperState(), jsRight);
    Jumper.SetAllowOpen(true);
    EXPECT_EQ(Jumper.JumperState(), jsRight) << "allowing open moves nothing";
    Jumper.SetJumperState(jsOpen);
    EXPECT_EQ(Jumper.JumperState(), jsOpen);
}

TEST_F(JumperFixture, WritesThatChangeNothingDoNotRepaint)
{
    // Set before showing so the first paint is already done; each write below repeats the value
    // already held and must schedule no paint.
    Jumper->SetJumperState(jsLeft);
    ASSERT_TRUE(ShowAndSettle(Host));
    PaintCounter Paints(Jumper);
    Jumper->SetJumperState(jsLeft);
    Jumper->SetBaseColor(clGray);
    Jumper->SetPinColor(clYellow);
    Jumper->SetJumperColor(clMaroon);
    Jumper->SetBorderStyle(bsSingle);
    Jumper->SetAllowOpen(true);
    Jumper->SetOrientation(otUp);
    Settle();
    EXPECT_EQ(Paints.Count, 0);

    // A real change must repaint, which shows the counter works and the zero above means
    // something.
    Jumper->SetJumperState(jsRight);
    Settle();
    EXPECT_GT(Paints.Count, 0);
}

// 43 x 18: base RoundRect(1, 1, 42, 17, 9, 9); cap Rectangle(0, 0, 27, 18)
// for jsLeft, Rectangle(15, 0, 43, 18) for jsRight; pins at x 7..12,
// 18..23, 30..35, rows 6..11.
TEST_F(JumperFixture, LeftCap)
{
    Jumper->SetJumperState(jsLeft);
    ASSERT_TRUE(ShowAndSettle(Host));
    // The cap Rectangle(0, 0, 27, 18) covers x 0..26, so x 26 is its right outline and x 27 the
    // first plate pixel; the plate RoundRect(1, 1, 42, 17) outlines at x 41, leaving x 42 as
    // background.
    EXPECT_EQ(At(0, 0), clBlack) << "cap outline";
    EXPECT_EQ(At(26, 9), clBlack) << "cap's inner edge";
    EXPECT_EQ(At(25, 3), clMaroon);
    EXPECT_EQ(At(3, 15), clMaroon) << "square corner over the base plate";
    EXPECT_EQ(At(27, 3), clGray) << "base plate beside the cap";
    EXPECT_EQ(At(40, 9), clGray);
    EXPECT_EQ(At(42, 9), ColorToRGB(clBtnFace)) << "background beside the plate";
    EXPECT_EQ(At(41, 9), clBlack) << "plate outline";
    // Pins are drawn over the cap; x 6 and 13 lie just outside the left pin's x 7..12, and row 5
    // just above the pin rows 6..11, so they show the cap colour.
    for (int x : {10, 21, 33})
        EXPECT_EQ(At(x, 9), clYellow) << x;
    EXPECT_EQ(At(7, 9), clYellow) << "left pin's edge";
    EXPECT_EQ(At(6, 9), clMaroon);
    EXPECT_EQ(At(13, 9), clMaroon);
    EXPECT_EQ(At(10, 5), clMaroon);
}

TEST_F(JumperFixture, RightCapAndBackground)
{
    Jumper->SetJumperState(jsRight);
    ASSERT_TRUE(ShowAndSettle(Host));
    // Rectangle(15, 0, 43, 18) puts the inner edge at x 15 and the far corner at (42, 17); the
    // plate's rounded corner leaves (0, 0) and (0, 9) as background while (1, 9) is plate outline.
    EXPECT_EQ(At(15, 9), clBlack) << "cap's inner edge";
    EXPECT_EQ(At(42, 17), clBlack) << "cap outline";
    EXPECT_EQ(At(38, 3), clMaroon);
    EXPECT_EQ(At(14, 9), clGray) << "base plate beside the cap";
    EXPECT_EQ(At(8, 3), clGray);
    EXPECT_EQ(At(1, 9), clBlack) << "plate outline";
    EXPECT_EQ(At(0, 0), ColorToRGB(clBtnFace));
    EXPECT_EQ(At(0, 9), ColorToRGB(clBtnFace));
    for (int x : {10, 21, 33})
        EXPECT_EQ(At(x, 9), clYellow) << x;
}

TEST_F(JumperFixture, NoBorderLeavesThePlateUnoutlined)
{
    // With bsNone the outline positions x 1 and y 1 take the base colour, while x 0 stays
    // background.
    Jumper->SetBorderStyle(bsNone);
    Jumper->SetBaseColor(clNavy);
    ASSERT_TRUE(ShowAndSettle(Host));
    EXPECT_EQ(At(1, 9), clNavy);
    EXPECT_EQ(At(21, 1), clNavy);
    EXPECT_EQ(At(0, 9), ColorToRGB(clBtnFace));
}

// The background takes the colour of a radio panel it sits on, and only of
// the radio panel class itself.
TEST(ThreeJumperBackground, FollowsItsParent)
{
    // All three jumpers are set to jsRight so pixel (0, 0) lies off the cap and shows the
    // background; only the jumper on the TRadioPanel itself takes its clAqua.
    QWidget Host;
    Host.resize(300, 100);
    auto *Panel = new TRadioPanel(&Host);
    Panel->SetColor(clAqua);
    Panel->show();
    auto *Derived = new TDerivedPanel(&Host);
    Derived->SetColor(clAqua);
    Derived->move(0, 50);
    Derived->show();
    auto *OnPanel = new TThreeJumper(Panel);
    auto *OnDerived = new TThreeJumper(Derived);
    auto *OnPlain = new TThreeJumper(&Host);
    OnPlain->move(220, 0);
    for (TThreeJumper *J : {OnPanel, OnDerived, OnPlain})
        J->SetJumperState(jsRight);
    ASSERT_TRUE(ShowAndSettle(Host));

    const auto Corner = [](TThreeJumper *J) {
        return PixelToColor(J->Image().Image().pixel(0, 0));
    };
    EXPECT_EQ(Corner(OnPanel), clAqua);
    EXPECT_EQ(Corner(OnDerived), ColorToRGB(clBtnFace));
    EXPECT_EQ(Corner(OnPlain), ColorToRGB(clBtnFace));
}

// The pin radius rounds halves to the even neighbour.
TEST(ThreeJumperGeometry, PinRadiusRoundsHalvesToEven)
{
    QWidget Host;
    Host.resize(300, 100);
    auto *Twenty = new TThreeJumper(&Host);
    // The pins are counted along the row through their centre over x 0..39, and the count must
    // equal one pin's width of twice the radius: 8 for radius 4, 12 for radius 6.
    Twenty->resize(100, 20); // P = 23, r = min(Round(4.5) = 4, 7) = 4
    auto *TwentyFour = new TThreeJumper(&Host);
    TwentyFour->setGeometry(0, 40, 100, 24); // r = min(Round(5.5) = 6, 7) = 6
    for (TThreeJumper *J : {Twenty, TwentyFour})
        J->SetPinColor(clLime);
    ASSERT_TRUE(ShowAndSettle(Host));

    const auto PinWidth = [](TThreeJumper *J, int Cy) {
        int N = 0;
        for (int x = 0; x < 40; ++x)
            N += PixelToColor(J->Image().Image().pixel(x, Cy)) == clLime;
        return N;
    };
    EXPECT_EQ(PinWidth(Twenty, 10), 8);
    EXPECT_EQ(PinWidth(TwentyFour, 12), 12);
}

TEST_F(JumperFixture, TurnedLeftThePinOfTheLeftCapEndsAtTheBottom)
{
    // Turned left, upright pixel (x, y) lands at (y, 42 - x): cap pixel (25, 3) lands at (3, 17),
    // (2, 3) at (3, 40), and plate pixel (37, 3) at (3, 5), so the cap covers the bottom.
    Jumper->resize(18, 43);
    Jumper->SetOrientation(otLeft);
    Jumper->SetJumperState(jsLeft);
    ASSERT_TRUE(ShowAndSettle(Host));
    ASSERT_EQ(Jumper->size(), QSize(18, 43));
    // Upright (25, 3), in the cap, lands at (3, 42 - 25).
    EXPECT_EQ(At(3, 17), clMaroon);
    EXPECT_EQ(At(3, 40), clMaroon);
    EXPECT_EQ(At(3, 5), clGray) << "the free end at the top";
}

} // namespace

#include "threejumper_test.moc"
