// The card list and the selection of a card.

#include "calibfixture.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include "driver/tessdrv.h"
#include "platform/image.h"

namespace {

// Returns every item text in index order, including an empty box's empty list.
QStringList Items(const QComboBox *Box)
{
    QStringList Texts;
    for (int Index = 0; Index < Box->count(); ++Index)
        Texts << Box->itemText(Index);
    return Texts;
}

int ShownRows(const TMainFrm &Frm)
{
    int Shown = 0;
    // A visible Set button marks a shown row, and each bool adds 0 or 1 to the count.
    for (const QPushButton *Button : Frm.ChanButtons)
        Shown += Button->isVisible();
    return Shown;
}

TEST_F(CalibTest, ListsSupportedCardsInDriverOrderWithFourDigitAddresses)
{
    // The card with ID 0x1234 is left out of the list. Addresses are padded to four hex digits, so
    // 0x300 shows as "0300".
    Start({"0x6CA0 0x300 0x340", "0x1234 0xA000 0xA400", "0x6CB1 0xD000 0xD400"});
    EXPECT_EQ(Items(Frm->AddressList), QStringList({"BASE: 0300:0340:6", "BASE: D000:D400:16V"}));
    EXPECT_EQ(Frm->AddressList->currentIndex(), 0);
    EXPECT_TRUE(Boxes.empty());
    EXPECT_EQ(Frm->Memo1->toPlainText(), "");
    EXPECT_EQ(Frm->CardName->text(), "PCI-VRX-6 Calibration");
    EXPECT_EQ(Frm->State().CardBase, 0x300);
    EXPECT_EQ(Frm->State().CalBase, 0x340);
    EXPECT_TRUE(Frm->RangesButton->isEnabled());

    // The two status reads of the selection, in this order, before any range is read.
    const QStringList Trace = Calls();
    // indexOf returns -1 when a line is absent. The assert rules out a missing first read, and the
    // second read must directly follow it.
    const qsizetype First = Trace.indexOf("InPortB(0x030F) -> 0");
    const qsizetype Second = Trace.indexOf("InPortB(0x030A) -> 0");
    const qsizetype Range = Trace.indexOf("InPortB(0x0430) -> 0");
    ASSERT_GE(First, 0);
    EXPECT_EQ(Second, First + 1);
    EXPECT_LT(Second, Range);
}

// The window as stored: places, sizes (labels size themselves, so only their
// places), captions and character heights of the fonts.
TEST_F(CalibTest, StoredControlsSitAtTheirPlacesWithTheirCaptionsAndFonts)
{
    Start({Card16});
    EXPECT_EQ(Frm->windowTitle(), "PCI-VRX-16 Calibration Program");
    EXPECT_EQ(Frm->font().pixelSize(), 11);
    const struct {
        QWidget *Control;
        // A label sizes itself, so only its position is checked.
        QRect Geometry; // an empty size: a label, which sizes itself
        QString Caption;
        int FontHeight;
    } Stored[] = {
        {Frm->CardName, {44, 8, 0, 0}, "PCI-VRX-16 Calibration", 24},
        {Frm->Label1, {43, 62, 0, 0}, "Select card to calibrate.", 13},
        {Frm->CalibLabel, {32, 80, 0, 0}, "", 13},
        {Frm->RangeLabel,
         {32, 88, 0, 0},
         "Select the range for each channel and click the Set button.",
         13},
        {Frm->RangeLabel3,
         {32, 104, 0, 0},
         "The diagram will change to show the switch positions.",
         13},
        {Frm->CalibLabel2, {32, 96, 0, 0}, "", 13},
        {Frm->RangeLabel2, {80, 133, 0, 0}, "Range", 11},
        {Frm->AddressList, {200, 56, 145, 21}, "BASE: D000:D400:16", 11},
        {Frm->Memo1, {392, 16, 225, 105}, "", 11},
        {Frm->Panel3, {0, 328, 622, 65}, "", 11},
        {Frm->RangesImage, {544, 11, 32, 30}, "", 11},
        {Frm->ExitButton, {88, 37, 154, 23}, "EXIT PROGRAM", 11},
        {Frm->ZeroButton, {24, 8, 75, 25}, "Zero", 11},
        {Frm->FSVButton, {120, 8, 75, 25}, "Full Scale", 11},
        {Frm->DoneButton, {216, 8, 75, 25}, "Done", 11},
        {Frm->RangesButton, {384, 8, 83, 25}, "Set All Ranges", 11},
        {Frm->RangesBox, {472, 12, 65, 21}, "0-5V", 11},
    };
    for (const auto &Control : Stored) {
        SCOPED_TRACE(Control.Control->objectName().toStdString());
        const QRect Shown = Control.Control->geometry();
        // For a label, the shown top-left is paired with the expected empty size, so the
        // comparison checks position alone. Every other control must match exactly.
        EXPECT_EQ(Control.Geometry.isEmpty() ? QRect(Shown.topLeft(), Control.Geometry.size())
                                             : Shown,
                  Control.Geometry);
        EXPECT_EQ(Control.Control->font().pixelSize(), Control.FontHeight);
        QString Caption;
        // Controls that are not labels, buttons or combo boxes keep an empty caption, which
        // matches their "" entries.
        if (auto *Label = qobject_cast<QLabel *>(Control.Control))
            Caption = Label->text();
        else if (auto *Button = qobject_cast<QPushButton *>(Control.Control))
            Caption = Button->text();
        else if (auto *Box = qobject_cast<QComboBox *>(Control.Control))
            Caption = Box->currentText();
        EXPECT_EQ(Caption, Control.Caption);
    }
    EXPECT_EQ(Frm->CardName->palette().color(QPalette::WindowText), QColor(Qt::black));
    EXPECT_EQ(Items(Frm->RangesBox),
              QStringList({"0-5V", "0-2.5V", "0-10V", "+/-5V", "+/-2.5V", "+/-10V", "4-20mA"}));
    EXPECT_FALSE(Frm->timer->isActive());
    EXPECT_EQ(Frm->timer->interval(), 100);
    EXPECT_EQ(Frm->ChanBoxes[0]->font().pixelSize(), 8); // 6 points
}

// Every card is queried, supported or not; then the selection's status reads
// and, channel by channel, the range byte and (after the wait) the zero code
// of that range.
TEST_F(CalibTest, StartQueriesEveryCardThenReadsTheFirstCardsRangesAndCodes)
{
    // The 3 written to 0xECF2 before the window opens is read back as channel 2's range. The
    // zero-code read at 0xEC64 then follows the pattern base + 32 * range + 2 * channel: 0xEC00 +
    // 96 + 4. The unsupported second card is queried but none of its ports are read.
    Start({Card4, "0x1234 0xA000 0xA400"}, [] { OutPortB(0xECF2, 3); });
    EXPECT_EQ(
        Calls(),
        QStringList({"GetNumCards() -> 2", "QueryCardInfo(0) -> 1 DeviceID=0x6C98 Base=0xE800",
                     "QueryBARBase(0, 3) -> 1 BarBase=0xEC00",
                     "QueryCardInfo(1) -> 1 DeviceID=0x1234 Base=0xA000",
                     "QueryBARBase(1, 3) -> 1 BarBase=0xA400", "InPortB(0xE80F) -> 0",
                     "InPortB(0xE80A) -> 0", "InPortB(0xECF0) -> 0", "InPortB(0xEC00) -> 0",
                     "InPortB(0xECF1) -> 0", "InPortB(0xEC02) -> 0", "InPortB(0xECF2) -> 3",
                     "InPortB(0xEC64) -> 128", "InPortB(0xECF3) -> 0", "InPortB(0xEC06) -> 0"}));
}

struct TModelCase {
    const char *Card;
    const char *Item;
    // The expected text of the card's item in the address list.
    const char *Heading;
    // Index of the last channel, so the row count is one more than this.
    int LastChannel;
    // The expected window height for the model, checked against height().
    int ClientHeight;
};

class CalibModels : public CalibTest, public testing::WithParamInterface<TModelCase> {};

TEST_P(CalibModels, SelectionSetsHeadingRowsAndHeight)
{
    const TModelCase Case = GetParam();
    Start({Case.Card});
    EXPECT_EQ(Frm->AddressList->itemText(0), Case.Item);
    EXPECT_EQ(Frm->CardName->text(), Case.Heading);
    EXPECT_EQ(Frm->State().LastChannel, Case.LastChannel);
    // For example, a 6-channel card has LastChannel 5 and shows 6 rows.
    EXPECT_EQ(ShownRows(*Frm), Case.LastChannel + 1);
    EXPECT_EQ(Frm->height(), Case.ClientHeight);
    EXPECT_EQ(Frm->width(), 622);
    // The button panel stays at the bottom.
    EXPECT_EQ(Frm->Panel3->geometry(), QRect(0, Case.ClientHeight - 65, 622, 65));
}

INSTANTIATE_TEST_SUITE_P(
    Table, CalibModels,
    testing::Values(
        TModelCase{"0x6C90 0x1000 0x1100", "BASE: 1000:1100:2", "PCI-VRX-2 Calibration", 1, 273},
        TModelCase{"0x6C98 0xE800 0xEC00", "BASE: E800:EC00:4", "PCI-VRX-4 Calibration", 3, 273},
        TModelCase{"0x6CA0 0x1000 0x1100", "BASE: 1000:1100:6", "PCI-VRX-6 Calibration", 5, 313},
        TModelCase{"0x6CA8 0x1000 0x1100", "BASE: 1000:1100:8", "PCI-VRX-8 Calibration", 7, 313},
        TModelCase{"0x6CA9 0x1000 0x1100", "BASE: 1000:1100:8V", "PCI-VRX-8V Calibration", 7, 313},
        TModelCase{"0x6CB0 0xD000 0xD400", "BASE: D000:D400:16", "PCI-VRX-16 Calibration", 15, 393},
        TModelCase{"0x6CB1 0xD000 0xD400", "BASE: D000:D400:16V", "PCI-VRX-16V Calibration", 15,
                   393}));

// Each parameter is a card set with no supported card: either an empty list or two unsupported
// cards.
class CalibNoCard : public CalibTest, public testing::WithParamInterface<QStringList> {};

TEST_P(CalibNoCard, ListsNoCardAndComplainsAtStartAndOnEveryChange)
{
    Start(GetParam());
    EXPECT_EQ(Items(Frm->AddressList), QStringList({"No Card Found"}));
    EXPECT_EQ(
        Frm->Memo1->toPlainText().split('\n'),
        QStringList(
            {"No Card Found!",
             "This may mean the card is not installed, or that TESSDRV is not installed, or the "
             "card you have installed is not a PCI-ANVO card.",
             "If you are uncertain if VEXBUS is installed, please run Cardscout.EXE."}));
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Text,
              "This program requires that the PCI-VRX-X be installed.  It was not found.");
    EXPECT_EQ(Boxes[0].Caption, "Error: Card Not Found");
    EXPECT_EQ(Boxes[0].Flags, platform::MB_OK);
    // No channel rows are created when there is no card.
    EXPECT_EQ(Frm->ChanButtons[0], nullptr);
    EXPECT_FALSE(Frm->RangesButton->isEnabled());
    EXPECT_FALSE(Frm->ZeroButton->isEnabled());

    Choose(Frm->AddressList, 0);
    // Choosing the only item again raises a second box.
    EXPECT_EQ(Boxes.size(), 2u);
    // The range box still shows its diagram.
    Choose(Frm->RangesBox, 4);
    EXPECT_FALSE(Frm->RangesImage->Picture().isNull());
    // No port was touched.
    EXPECT_TRUE(ByteAccesses().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Sets, CalibNoCard,
    testing::Values(QStringList(), QStringList({"0x9050 0xA000 0xA400", "0x6CB2 0xB000 0xB400"})));

TEST_F(CalibTest, ChangingTheCardLogsItAndHidesSurplusRows)
{
    Start({Card4, Card16});
    Choose(Frm->AddressList, 1);
    // Below the memo's one stored line, which is empty.
    EXPECT_EQ(Frm->Memo1->toPlainText().split('\n'),
              QStringList({"", "New Card Selected: BASE: D000:D400:16"}));
    EXPECT_EQ(Frm->CardName->text(), "PCI-VRX-16 Calibration");
    EXPECT_EQ(ShownRows(*Frm), 16);
    EXPECT_EQ(Frm->height(), 393);

    // Going back to the 4-channel card hides rows 4 through 15 again and shrinks the window to
    // 273.
    Choose(Frm->AddressList, 0);
    EXPECT_EQ(ShownRows(*Frm), 4);
    for (int Channel = 4; Channel < 16; ++Channel) {
        EXPECT_FALSE(Frm->ChanImages[Channel]->isVisible());
        EXPECT_FALSE(Frm->ChanLabels[Channel]->isVisible());
        EXPECT_FALSE(Frm->ChanBoxes[Channel]->isVisible());
    }
    EXPECT_EQ(Frm->height(), 273);
    EXPECT_EQ(Frm->Memo1->toPlainText().split('\n'),
              QStringList({"", "New Card Selected: BASE: D000:D400:16",
                           "New Card Selected: BASE: E800:EC00:4"}));
}

TEST_F(CalibTest, ChangingTheCardInARunningStepStoresThePreviousCardsCodesFirst)
{
    Start({Card4, Card16});
    SetEveryRange();
    Click(Frm->ZeroButton);
    // The 77 typed here is the zero code of channel 1, the value that must be stored when the card
    // changes.
    Type(Frm->ChanSpins[1], 77);
    // Clearing here leaves only the accesses made by the change of card.
    ClearTrace();

    Choose(Frm->AddressList, 1);
    const auto Accesses = ByteAccesses();
    ASSERT_GE(Accesses.size(), 5u);
    // Channels 0..3 in range 0: the zero codes of the 4-channel card, then the new card's status
    // reads.
    for (int Channel = 0; Channel < 4; ++Channel) {
        EXPECT_TRUE(Accesses[Channel].Write);
        // In range 0 the zero code of channel n is at 0xEC00 + 2 * n, so the stores go to 0xEC00,
        // 0xEC02, 0xEC04 and 0xEC06.
        EXPECT_EQ(Accesses[Channel].Port, 0xEC00u + 2 * Channel);
    }
    EXPECT_EQ(Accesses[1].Value, 77u);
    // The fifth access is the new card's first status read, which shows the stores come before the
    // new selection.
    EXPECT_EQ(Accesses[4].Port, 0xD00Fu);
    // Offset 2 of the block is channel 1's range-0 zero code, which now holds the typed 77.
    EXPECT_EQ(Env->CalBlock(0x6C98, 0xE800, 0xEC00)[2], 77);

    // The new card is back in the range phase; the output timer was not
    // stopped and now drives the new card's outputs.
    EXPECT_EQ(Frm->State().Phase, cpRanges);
    EXPECT_FALSE(Frm->ZeroButton->isEnabled());
    // WaitForCall polls for up to two seconds, because the output timer writes only on its own
    // ticks.
    EXPECT_TRUE(WaitForCall("OutPort(0xD01E, 0)"));
}

} // namespace
