// The DIP switch bank: normalising property writes, the upright picture at
// the pixels its geometry fixes, the four orientations and the deferred
// exchange of Width and Height.

#include "setupctrls/dipswitch.h"

#include "support/painttesting.h"

#include "platform/colors.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A shown window with one bank in it.
struct BankFixture : testing::Test {
    QWidget Host;
    TDipSwitch *Bank = new TDipSwitch(&Host);
    void SetUp() override
    {
        Host.resize(200, 200);
        Bank->move(10, 10);
    }
    TColor At(int X, int Y) const { return PixelToColor(Bank->Image().Image().pixel(X, Y)); }
};

// One write and what the bank shows afterwards.
struct WriteCase {
    const char *Name;
    std::function<void(TDipSwitch &)> Write;
    const char *Str;
    uint32_t Value;
    int Switches;
    bool Repaints;
};

void PrintTo(const WriteCase &Case, std::ostream *Out) { *Out << Case.Name; }

class DipSwitchWrites : public testing::TestWithParam<WriteCase> {};

TEST_P(DipSwitchWrites, NormaliseAndRepaintOnlyOnChange)
{
    const WriteCase &Case = GetParam();
    QWidget Host;
    auto *Bank = new TDipSwitch(&Host);
    Bank->SetBinaryValueStr(QStringLiteral("001"));
    ASSERT_TRUE(ShowAndSettle(Host));
    PaintCounter Paints(Bank);

    Case.Write(*Bank);
    Settle();

    EXPECT_EQ(Bank->BinaryValueStr().toStdString(), Case.Str);
    EXPECT_EQ(Bank->Value(), Case.Value);
    EXPECT_EQ(Bank->NumSwitches(), Case.Switches);
    EXPECT_EQ(Paints.Count > 0, Case.Repaints);
}

const auto Str = [](const char *Text) {
    return [Text](TDipSwitch &B) { B.SetBinaryValueStr(QString::fromLatin1(Text)); };
};
const auto Val = [](uint32_t V) { return [V](TDipSwitch &B) { B.SetValue(V); }; };

INSTANTIATE_TEST_SUITE_P(
    FromThreeSwitchesShowing001, DipSwitchWrites,
    testing::Values(WriteCase{"SpacesDropped", Str("1 0 1"), "101", 5, 3, true},
                    WriteCase{"RightmostCharactersKept", Str("11110"), "110", 6, 3, true},
                    WriteCase{"ShortStringPaddedWithZeros", Str("1"), "001", 1, 3, false},
                    WriteCase{"OneSetsOnlyTheLastSwitch", Str("x1"), "001", 1, 3, false},
                    WriteCase{"ZeroClearsAll", Str("0"), "000", 0, 3, true},
                    WriteCase{"NoBinaryDigitsIgnored", Str("abc 2"), "001", 1, 3, false},
                    WriteCase{"EmptyStringIgnored", Str(""), "001", 1, 3, false},
                    WriteCase{"EqualValueInLongerStringIgnored", Str("0001"), "001", 1, 3, false},
                    WriteCase{"ValueAboveBankIsMasked", Val(13), "101", 5, 3, true},
                    WriteCase{"EqualValueIgnored", Val(1), "001", 1, 3, false},
                    WriteCase{"ValueSetsItsBits", Val(6), "110", 6, 3, true},
                    WriteCase{"GrowingKeepsValue", [](TDipSwitch &B) { B.SetNumSwitches(5); },
                              "00001", 1, 5, true},
                    WriteCase{"ShrinkingDropsLeftSwitches",
                              [](TDipSwitch &B) {
                                  B.SetValue(5);
                                  B.SetNumSwitches(2);
                              },
                              "01", 1, 2, true},
                    WriteCase{"GrowThenShrink",
                              [](TDipSwitch &B) {
                                  B.SetBinaryValueStr("101");
                                  B.SetNumSwitches(5);
                                  EXPECT_EQ(B.BinaryValueStr(), "00101");
                                  EXPECT_EQ(B.Value(), 5u);
                                  B.SetNumSwitches(2);
                              },
                              "01", 1, 2, true},
                    WriteCase{"SameSwitchCountIgnored", [](TDipSwitch &B) { B.SetNumSwitches(3); },
                              "001", 1, 3, false},
                    WriteCase{"SameColourIgnored", [](TDipSwitch &B) { B.SetSwitchColor(clWhite); },
                              "001", 1, 3, false},
                    WriteCase{"NewColourRepaints", [](TDipSwitch &B) { B.SetSwitchColor(clRed); },
                              "001", 1, 3, true},
                    WriteCase{"SameOrientationIgnored",
                              [](TDipSwitch &B) { B.SetOrientation(otUp); }, "001", 1, 3, false}),
    [](const testing::TestParamInfo<WriteCase> &Info) { return Info.param.Name; });

TEST(DipSwitch, StartsAsAThreeSwitchBankShowingZero)
{
    TDipSwitch Bank;
    EXPECT_EQ(Bank.size(), QSize(53, 43));
    EXPECT_EQ(Bank.NumSwitches(), 3);
    EXPECT_EQ(Bank.BinaryValueStr(), "000");
    EXPECT_EQ(Bank.Value(), 0u);
    EXPECT_EQ(Bank.SwitchColor(), clWhite);
    EXPECT_EQ(Bank.Orientation(), otUp);
}

// Banks wider than the 32 bits of Value keep their leftmost switches off
// rather than shifting bits out of range.
TEST(DipSwitch, BankWiderThanValueKeepsExtraSwitchesOff)
{
    TDipSwitch Bank;
    Bank.SetNumSwitches(40);
    Bank.SetValue(0xFFFFFFFFu);
    EXPECT_EQ(Bank.BinaryValueStr(), QString(8, '0') + QString(32, '1'));
    EXPECT_EQ(Bank.Value(), 0xFFFFFFFFu);
    Bank.SetBinaryValueStr(QString(40, '1'));
    EXPECT_EQ(Bank.Value(), 0xFFFFFFFFu);
}

// A bank of no switches paints its mark and nothing else, without dividing
// by its switch count.
TEST_F(BankFixture, NoSwitchesPaintsOnlyTheBackground)
{
    Bank->SetValue(3);
    Bank->SetNumSwitches(0);
    EXPECT_EQ(Bank->BinaryValueStr(), "");
    EXPECT_EQ(Bank->Value(), 0u);
    ASSERT_TRUE(ShowAndSettle(Host));
    EXPECT_EQ(At(26, 30), clBlack);
}

// 53 x 43, "001": slots at x 5, 21, 37, each Rectangle(x, 13, x + 12, 40);
// on-knob Rectangle(x, 13, x + 12, 24), off-knob Rectangle(x, 29, x + 12, 40).
TEST_F(BankFixture, UprightPictureAtItsGeometry)
{
    Bank->SetBinaryValueStr(QStringLiteral("001"));
    ASSERT_TRUE(ShowAndSettle(Host));
    ASSERT_EQ(Bank->Image().Width(), 53);
    ASSERT_EQ(Bank->Image().Height(), 43);

    for (int x : {5, 21, 37}) {
        SCOPED_TRACE(x);
        EXPECT_EQ(At(x - 1, 30), clBlack) << "gap before the slot";
        EXPECT_EQ(At(x, 30), clBlack) << "slot outline";
        EXPECT_EQ(At(x + 11, 30), clBlack) << "slot outline, right";
        EXPECT_EQ(At(x + 12, 30), clBlack) << "gap after the slot";
        EXPECT_EQ(At(x + 6, 13), clBlack) << "slot top";
        EXPECT_EQ(At(x + 6, 39), clBlack) << "slot bottom";
        EXPECT_EQ(At(x + 6, 40), clBlack) << "below the slot";
    }
    // Switches 1 and 2 off: knob at the bottom, grey slot above it.
    for (int x : {5, 21}) {
        SCOPED_TRACE(x);
        EXPECT_EQ(At(x + 6, 18), clGray);
        EXPECT_EQ(At(x + 6, 28), clGray);
        EXPECT_EQ(At(x + 6, 29), clBlack) << "knob outline";
        EXPECT_EQ(At(x + 6, 30), clWhite);
        EXPECT_EQ(At(x + 1, 38), clWhite);
    }
    // Switch 3 on: knob at the top, grey below.
    EXPECT_EQ(At(43, 14), clWhite);
    EXPECT_EQ(At(38, 22), clWhite);
    EXPECT_EQ(At(43, 23), clBlack) << "knob outline";
    EXPECT_EQ(At(43, 24), clGray);
    EXPECT_EQ(At(43, 38), clGray);

    // The "ON" mark: white letters in the top left, nothing behind them.
    int White = 0;
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 26; ++x)
            White += At(x, y) == clWhite;
    EXPECT_GT(White, 5);
    EXPECT_EQ(At(52, 0), clBlack);
}

TEST_F(BankFixture, KnobsTakeTheSwitchColourAndSevenSwitchesLayOutNarrower)
{
    Bank->SetSwitchColor(clYellow);
    Bank->SetNumSwitches(7);
    Bank->SetValue(0b1000001);
    ASSERT_TRUE(ShowAndSettle(Host));
    // e = 6, g = 1: slots at 2, 9, ..., 44; k = 11.
    EXPECT_EQ(At(4, 18), clYellow) << "switch 1 on";
    EXPECT_EQ(At(46, 18), clYellow) << "switch 7 on";
    EXPECT_EQ(At(11, 35), clYellow) << "switch 2 off";
    EXPECT_EQ(At(11, 18), clGray);
    EXPECT_EQ(At(8, 18), clBlack) << "gap between switches 1 and 2";
}

// The screen receives exactly the composed picture.
TEST_F(BankFixture, ScreenShowsTheComposedPicture)
{
    Bank->SetValue(5);
    ASSERT_TRUE(ShowAndSettle(Host));
    const QImage Screen = Bank->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(Screen, Bank->Image().Image());
}

// Where pixel (x, y) of the upright W x H picture lands in each orientation.
struct TurnCase {
    TOrientationType Orientation;
    const char *Name;
    std::function<QPoint(int X, int Y, int W, int H)> Map;
    QPoint OnKnob; // a pixel inside switch 3's "on" knob, in the turned picture
};

void PrintTo(const TurnCase &Case, std::ostream *Out) { *Out << Case.Name; }

class DipSwitchTurns : public testing::TestWithParam<TurnCase> {};

TEST_P(DipSwitchTurns, TurnedPictureIsTheUprightOneMoved)
{
    const TurnCase &Case = GetParam();
    const bool Vertical = Case.Orientation == otUp || Case.Orientation == otDown;
    QWidget Host;
    Host.resize(200, 200);
    auto *Upright = new TDipSwitch(&Host);
    auto *Turned = new TDipSwitch(&Host);
    Turned->move(100, 0);
    if (!Vertical)
        Turned->resize(43, 53);
    Turned->SetOrientation(Case.Orientation);
    for (TDipSwitch *Bank : {Upright, Turned})
        Bank->SetBinaryValueStr(QStringLiteral("001"));
    ASSERT_TRUE(ShowAndSettle(Host));

    const QImage &Up = Upright->Image().Image();
    const QImage &Out = Turned->Image().Image();
    ASSERT_EQ(Out.size(), Vertical ? QSize(53, 43) : QSize(43, 53));
    int Wrong = 0;
    for (int y = 0; y < 43; ++y)
        for (int x = 0; x < 53; ++x)
            Wrong += Out.pixel(Case.Map(x, y, 53, 43)) != Up.pixel(x, y);
    EXPECT_EQ(Wrong, 0);
    EXPECT_EQ(PixelToColor(Out.pixel(Case.OnKnob)), clWhite);
    EXPECT_EQ(Turned->size(), Out.size()) << "no exchange of a size set before the first paint";
}

INSTANTIATE_TEST_SUITE_P(
    AllOrientations, DipSwitchTurns,
    testing::Values(
        TurnCase{otUp, "Up", [](int X, int Y, int, int) { return QPoint(X, Y); }, {43, 18}},
        // Upside down: switch 3's on-knob ends at the bottom left.
        TurnCase{otDown,
                 "Down",
                 [](int X, int Y, int W, int H) { return QPoint(W - 1 - X, H - 1 - Y); },
                 {9, 24}},
        // Top faces left: "on" points left, the leftmost switch at the bottom.
        TurnCase{
            otLeft, "Left", [](int X, int Y, int W, int) { return QPoint(Y, W - 1 - X); }, {18, 9}},
        // Top faces right: "on" points right, the leftmost switch at the top.
        TurnCase{otRight,
                 "Right",
                 [](int X, int Y, int, int H) { return QPoint(H - 1 - Y, X); },
                 {24, 43}}),
    [](const testing::TestParamInfo<TurnCase> &Info) { return Info.param.Name; });

// The exchange of Width and Height waits for a paint and needs one before.
TEST_F(BankFixture, OrientationWrittenBeforeTheFirstPaintKeepsTheStoredSize)
{
    Bank->SetOrientation(otLeft);
    EXPECT_TRUE(Bank->SizeSwapPending());
    ASSERT_TRUE(ShowAndSettle(Host));
    EXPECT_EQ(Bank->size(), QSize(53, 43));
    EXPECT_FALSE(Bank->SizeSwapPending());
    // Upright composed at 43 x 53, turned to fit the control.
    EXPECT_EQ(Bank->Image().Width(), 53);
    EXPECT_EQ(Bank->Image().Height(), 43);
}

TEST_F(BankFixture, CrossingMoveAfterTheFirstPaintExchangesAtTheNextPaint)
{
    ASSERT_TRUE(ShowAndSettle(Host));
    Bank->SetOrientation(otDown);
    Settle();
    EXPECT_EQ(Bank->size(), QSize(53, 43)) << "within the vertical pair";

    Bank->SetOrientation(otLeft);
    EXPECT_EQ(Bank->size(), QSize(53, 43)) << "not before the paint";
    Settle();
    EXPECT_EQ(Bank->size(), QSize(43, 53));
    EXPECT_EQ(Bank->Image().Width(), 43) << "the repaint composes for the new size";
    EXPECT_EQ(Bank->Image().Height(), 53);
}

TEST_F(BankFixture, SeveralCrossingMovesBeforeOnePaintExchangeOnce)
{
    ASSERT_TRUE(ShowAndSettle(Host));
    Bank->SetOrientation(otLeft);
    Bank->SetOrientation(otUp);
    Bank->SetOrientation(otRight);
    Settle();
    EXPECT_EQ(Bank->size(), QSize(43, 53));
    EXPECT_EQ(Bank->Orientation(), otRight);

    // The mark is set, not toggled: two crossing moves still give one swap.
    Bank->SetOrientation(otDown);
    Bank->SetOrientation(otLeft);
    Bank->SetOrientation(otUp);
    Bank->SetOrientation(otRight);
    Settle();
    EXPECT_EQ(Bank->size(), QSize(53, 43));
    EXPECT_EQ(Bank->Orientation(), otRight);
}

} // namespace
