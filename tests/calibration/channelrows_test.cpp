// The channel rows, their ranges and the range-switch diagrams.

#include "calibfixture.h"

#include "driver/tessdrv.h"
#include "platform/image.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionComboBox>

namespace {

constexpr QRgb Red = qRgb(207, 0, 0);
constexpr QRgb White = qRgb(255, 255, 255);
constexpr QRgb Black = qRgb(0, 0, 0);

QRgb At(const TImage *Image, int X, int Y) { return Image->Picture().pixel(X, Y) | 0xFF000000u; }

// The levers of the left, middle and right switch: true for up.
std::array<bool, 3> Levers(const TImage *Image)
{
    std::array<bool, 3> Up{};
    const int Columns[3] = {3, 13, 23};
    for (int Switch = 0; Switch < 3; ++Switch) {
        const int X = Columns[Switch];
        const bool UpperRed = At(Image, X, 3) == Red && At(Image, X + 4, 13) == Red;
        const bool LowerRed = At(Image, X, 14) == Red && At(Image, X + 4, 27) == Red;
        EXPECT_NE(UpperRed, LowerRed) << "switch " << Switch;
        Up[Switch] = UpperRed;
    }
    return Up;
}

TEST_F(CalibTest, ChannelFiveSitsInColumnOneRowOne)
{
    Start({Card16});
    EXPECT_EQ(Frm->ChanLabels[5]->pos(), QPoint(171, 174));
    EXPECT_EQ(Frm->ChanLabels[5]->text(), "Ch. 5");
    EXPECT_EQ(Frm->ChanButtons[5]->geometry(), QRect(168, 188, 52, 25));
    EXPECT_EQ(Frm->ChanSpins[5]->geometry(), QRect(168, 192, 52, 22));
    EXPECT_EQ(Frm->ChanBoxes[5]->geometry(), QRect(222, 193, 58, 21));
    EXPECT_EQ(Frm->ChanRangeLabels[5]->pos(), QPoint(232, 193));
    EXPECT_EQ(Frm->ChanImages[5]->geometry(), QRect(282, 182, 32, 30));
    EXPECT_EQ(Frm->ChanLabels[15]->pos(), QPoint(456 + 19, 120 + 134));
}

struct TDiagramCase {
    int Range;
    std::array<bool, 3> Up;
};

class CalibDiagram : public CalibTest, public testing::WithParamInterface<TDiagramCase> {};

TEST_P(CalibDiagram, ChoosingARangeDrawsItsSwitchesAndWritesNothing)
{
    const TDiagramCase Case = GetParam();
    Start({Card4});
    ClearTrace();
    Choose(Frm->ChanBoxes[1], Case.Range);
    EXPECT_EQ(Levers(Frm->ChanImages[1]), Case.Up);
    // Frame, switch bodies, and the rightmost column that is never painted.
    const TImage *Image = Frm->ChanImages[1];
    EXPECT_EQ(At(Image, 0, 0), Black);
    EXPECT_EQ(At(Image, 30, 29), Black);
    EXPECT_EQ(At(Image, 31, 15), White);
    EXPECT_EQ(At(Image, 1, 1), White);
    EXPECT_EQ(At(Image, 2, 2), Black);
    EXPECT_EQ(At(Image, 9, 27), Black);
    EXPECT_EQ(At(Image, 10, 15), White);
    EXPECT_EQ(At(Image, 28, 27), Black);
    EXPECT_TRUE(ByteAccesses().empty());

    Choose(Frm->RangesBox, Case.Range);
    EXPECT_EQ(Levers(Frm->RangesImage), Case.Up);
}

INSTANTIATE_TEST_SUITE_P(Ranges, CalibDiagram,
                         testing::Values(TDiagramCase{0, {false, false, false}}, // 0-5V
                                         TDiagramCase{2, {false, true, false}},  // 0-10V
                                         TDiagramCase{4, {true, false, true}},   // +/-2.5V
                                         TDiagramCase{6, {true, true, true}}));  // 4-20mA

// The diagram drawn pixel by pixel from its description: on white, a black
// outline around X1..X2-1 by Y1..Y2-1 for the frame and each switch body, then
// a red lever over the upper (set bit) or lower half of each body.
QImage ExpectedDiagram(int Pattern)
{
    QImage Image(32, 30, QImage::Format_RGB32);
    Image.fill(White);
    const auto Outline = [&Image](int X1, int Y1, int X2, int Y2) {
        for (int X = X1; X < X2; ++X)
            for (int Y = Y1; Y < Y2; ++Y)
                if (X == X1 || X == X2 - 1 || Y == Y1 || Y == Y2 - 1)
                    Image.setPixel(X, Y, Black);
    };
    Outline(0, 0, 31, 30);
    Outline(2, 2, 10, 28);
    Outline(12, 2, 20, 28);
    Outline(22, 2, 29, 28);
    const struct {
        int Bit, Left, Right;
    } Levers[] = {{4, 3, 9}, {2, 13, 19}, {1, 23, 28}};
    for (const auto &Lever : Levers) {
        const bool Up = (Pattern & Lever.Bit) != 0;
        for (int X = Lever.Left; X < Lever.Right; ++X)
            for (int Y = Up ? 3 : 14; Y < (Up ? 14 : 28); ++Y)
                Image.setPixel(X, Y, Red);
    }
    return Image;
}

TEST_F(CalibTest, EveryRangeDrawsItsExactDiagram)
{
    Start({Card4});
    const int Patterns[7] = {0, 1, 2, 4, 5, 6, 7};
    for (int Range = 0; Range < 7; ++Range) {
        Choose(Frm->RangesBox, Range);
        const QImage Shown = Frm->RangesImage->Picture().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(Shown, ExpectedDiagram(Patterns[Range]))
            << Frm->RangesBox->currentText().toStdString();
    }
}

TEST_F(CalibTest, RangesImageStaysBlankUntilRangesBoxChanges)
{
    Start({Card4});
    EXPECT_TRUE(Frm->RangesImage->Picture().isNull());
}

TEST_F(CalibTest, BoxesShowTheRangesStoredOnTheCard)
{
    Start({Card4}, [] {
        OutPortB(0xECF0, 4);
        OutPortB(0xECF3, 6);
    });
    EXPECT_EQ(Frm->ChanBoxes[0]->currentText(), "+/-2.5V");
    EXPECT_EQ(Levers(Frm->ChanImages[0]), (std::array<bool, 3>{true, false, true}));
    EXPECT_EQ(Frm->ChanBoxes[1]->currentText(), "0-5V");
    EXPECT_EQ(Frm->ChanBoxes[3]->currentText(), "4-20mA");
    EXPECT_EQ(Levers(Frm->ChanImages[3]), (std::array<bool, 3>{true, true, true}));
}

TEST_F(CalibTest, SetWritesTheRangeAndTheLastSetReachesReady)
{
    Start({Card4});
    Choose(Frm->ChanBoxes[1], 5);
    ClearTrace();
    Click(Frm->ChanButtons[1]);
    // The range byte, then the zero code of that range after the wait.
    const auto Accesses = ByteAccesses();
    ASSERT_EQ(Accesses.size(), 2u);
    EXPECT_TRUE(Accesses[0].Write);
    EXPECT_EQ(Accesses[0].Port, 0xECF1u);
    EXPECT_EQ(Accesses[0].Value, 5u);
    EXPECT_FALSE(Accesses[1].Write);
    EXPECT_EQ(Accesses[1].Port, 0xEC00u + 32 * 5 + 2);
    EXPECT_EQ(Frm->ChanSpins[1]->value(), 128);
    EXPECT_FALSE(Frm->ChanButtons[1]->isVisible());
    EXPECT_FALSE(Frm->ChanBoxes[1]->isVisible());
    EXPECT_TRUE(Frm->ChanRangeLabels[1]->isVisible());
    EXPECT_EQ(Frm->ChanRangeLabels[1]->text(), "+/-10V");
    EXPECT_EQ(Frm->State().Phase, cpRanges);
    EXPECT_FALSE(Frm->ZeroButton->isEnabled());

    for (int Channel : {0, 2, 3})
        Click(Frm->ChanButtons[Channel]);
    EXPECT_EQ(Frm->State().Phase, cpReady);
    EXPECT_FALSE(Frm->RangesButton->isVisible());
    EXPECT_FALSE(Frm->RangesBox->isVisible());
    for (QPushButton *Button : {Frm->ZeroButton, Frm->FSVButton, Frm->DoneButton})
        EXPECT_TRUE(Button->isEnabled());
    for (int Channel = 0; Channel < 4; ++Channel) {
        EXPECT_FALSE(Frm->ChanSpins[Channel]->isVisible());
        EXPECT_TRUE(Frm->ChanRangeLabels[Channel]->isVisible());
    }
}

TEST_F(CalibTest, SetAllRangesWritesEveryChannelInOrderAndEndsReady)
{
    Start({Card16});
    Choose(Frm->RangesBox, 6);
    ClearTrace();
    Click(Frm->RangesButton);

    // Each channel's click: its range byte, then its zero code in range 6.
    // The last click reaches cpReady, which reloads every channel's zero code.
    std::vector<std::pair<bool, uint32_t>> Expected;
    for (uint32_t Channel = 0; Channel < 16; ++Channel) {
        Expected.push_back({true, 0xD4F0 + Channel});
        Expected.push_back({false, 0xD400 + 192 + 2 * Channel});
    }
    for (uint32_t Channel = 0; Channel < 16; ++Channel)
        Expected.push_back({false, 0xD400 + 192 + 2 * Channel});
    std::vector<std::pair<bool, uint32_t>> Accesses;
    for (const auto &Access : ByteAccesses()) {
        Accesses.push_back({Access.Write, Access.Port});
        if (Access.Write) {
            EXPECT_EQ(Access.Value, 6u);
        }
    }
    EXPECT_EQ(Accesses, Expected);
    EXPECT_EQ(Frm->State().Phase, cpReady);
    for (int Channel = 0; Channel < 16; ++Channel) {
        EXPECT_EQ(Frm->ChanRangeLabels[Channel]->text(), "4-20mA");
        EXPECT_TRUE(Frm->ChanRangeLabels[Channel]->isVisible());
        EXPECT_EQ(Levers(Frm->ChanImages[Channel]), (std::array<bool, 3>{true, true, true}));
    }
    const auto Block = Env->CalBlock(0x6CB0, 0xD000, 0xD400);
    for (int Channel = 0; Channel < 16; ++Channel)
        EXPECT_EQ(Block[0xF0 + Channel], 6);
}

// A range byte outside 0..6 would address another range's calibration bytes
// (or beyond the block): such a channel is not read or written until the user
// picks a range.
TEST_F(CalibTest, RangeByteOutsideTheTableKeepsTheChannelsCodesUntouched)
{
    Start({Card4}, [] { OutPortB(0xECF1, 9); });
    // Allowed: the status reads, the range bytes, and the calibration bytes
    // of ranges 0..6 of the other channels.
    const auto TouchesChannelOne = [this] {
        for (const auto &Access : ByteAccesses()) {
            if (Access.Port == 0xE80F || Access.Port == 0xE80A)
                continue;
            if (Access.Port >= 0xECF0 && Access.Port <= 0xECFF)
                continue;
            if (Access.Port < 0xEC00 || Access.Port >= 0xECE0
                || ((Access.Port - 0xEC00) % 32) / 2 == 1)
                return true;
        }
        return false;
    };
    EXPECT_FALSE(TouchesChannelOne());
    EXPECT_EQ(Frm->ChanBoxes[1]->currentIndex(), -1);
    EXPECT_FALSE(Frm->ChanButtons[1]->isEnabled());
    // No switch pattern: the frame and bodies only.
    for (int X = 0; X < 32; ++X)
        for (int Y = 0; Y < 30; ++Y)
            ASSERT_NE(At(Frm->ChanImages[1], X, Y), Red);

    // Clicking the unusable Set does nothing; the other channels cannot reach ready.
    for (int Channel : {0, 1, 2, 3})
        Click(Frm->ChanButtons[Channel]);
    EXPECT_FALSE(TouchesChannelOne());
    EXPECT_EQ(Frm->State().Phase, cpRanges);
    EXPECT_TRUE(Frm->ChanButtons[1]->isVisible());

    // Once the user picks a range, the channel works as any other.
    Choose(Frm->ChanBoxes[1], 2);
    EXPECT_TRUE(Frm->ChanButtons[1]->isEnabled());
    ClearTrace();
    Click(Frm->ChanButtons[1]);
    EXPECT_EQ(Env->CalBlock(0x6C98, 0xE800, 0xEC00)[0xF1], 2);
    EXPECT_TRUE(Calls().contains("InPortB(0xEC42) -> 0"));
    EXPECT_EQ(Frm->State().Phase, cpReady);
}

TEST_F(CalibTest, SetAllRangesRepairsAnOutOfRangeChannel)
{
    Start({Card4}, [] { OutPortB(0xECF2, 200); });
    Choose(Frm->RangesBox, 3);
    Click(Frm->RangesButton);
    EXPECT_EQ(Frm->State().Phase, cpReady);
    EXPECT_EQ(Env->CalBlock(0x6C98, 0xE800, 0xEC00)[0xF2], 3);
}

} // namespace

namespace {

// Every range reads in full in a channel's box: the field the box shows its
// text in is as wide as the widest name.
TEST_F(CalibTest, EveryRangeReadsInFullInItsBox)
{
    Start({Card16});
    for (const int Channel : {0, 15}) {
        const QComboBox *Box = Frm->ChanBoxes[Channel];
        QStyleOptionComboBox Option;
        Option.initFrom(Box);
        const QRect Field = Box->style()->subControlRect(QStyle::CC_ComboBox, &Option,
                                                         QStyle::SC_ComboBoxEditField, Box);
        for (int Index = 0; Index < Box->count(); ++Index)
            EXPECT_LE(Box->fontMetrics().horizontalAdvance(Box->itemText(Index)), Field.width())
                << Box->itemText(Index).toStdString() << " in " << Field.width() << " of "
                << Box->width();
        // Clear of the switch diagram beside it.
        EXPECT_LT(Box->geometry().right(), Frm->ChanImages[Channel]->geometry().left());
    }
}

} // namespace
