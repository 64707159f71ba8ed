// The channel rows of the calibration window: ranges, Set buttons and the
// range-switch diagrams.

#include "mainfrm.h"

#include "boardfacts/ranges.h"
#include "boardfacts/registermap.h"
#include "calibration/rangeswitches.h"
#include "platform/fonts.h"
#include "platform/image.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

namespace {

// What a calibration byte can stand for.
constexpr int MinZeroCode = 0;
constexpr int MaxZeroCode = 255;
constexpr int MaxFullScaleCode = boardfacts::FullScaleCode(0);

int Tag(const QObject *Control) { return Control->property("Tag").toInt(); }

template <typename T> T *Placed(T *Control, const QString &Name, int Channel, QRect Geometry)
{
    Control->setObjectName(Name + QString::number(Channel));
    Control->setProperty("Tag", Channel);
    Control->setGeometry(Geometry);
    return Control;
}

} // namespace

void TMainFrm::CreateChannelRows()
{
    for (int Channel = 0; Channel < NumChannels; ++Channel)
        CreateChannelRow(Channel);
}

// Four rows of four channels, 152 pixels apart across and 40 down.
void TMainFrm::CreateChannelRow(int Channel)
{
    const int X0 = 152 * (Channel % 4);
    const int Y0 = 40 * (Channel / 4);

    ChanImages[Channel] = Placed(new TImage(this), "ChanImage", Channel,
                                 {X0 + 130, Y0 + 142, 32, 30});
    DrawRangeSwitches(ChanImages[Channel], 0);

    ChanLabels[Channel] = Placed(new QLabel("Ch. " + QString::number(Channel), this), "ChanLabel",
                                 Channel, {X0 + 19, Y0 + 134, 25, 13});
    ChanLabels[Channel]->adjustSize();

    // Select-only: typed text could not name a range. As wide as the room up
    // to the diagram allows, so that "+/-2.5V" and "4-20mA" read in full.
    QComboBox *Box = Placed(new QComboBox(this), "ChanBox", Channel, {X0 + 70, Y0 + 153, 58, 21});
    Box->setFont(OldFontPt("MS Sans Serif", 6));
    Box->addItems(RangeNames());
    Box->setCurrentIndex(0);
    connect(Box, &QComboBox::activated, this, [this, Box] { BoxChange(Box); });
    ChanBoxes[Channel] = Box;

    QSpinBox *Spin = Placed(new QSpinBox(this), "ChanSpin", Channel, {X0 + 16, Y0 + 152, 52, 22});
    Spin->setRange(MinZeroCode, MaxZeroCode);
    Spin->setValue(0);
    // A value typed beyond the limits is clamped when the field loses focus.
    Spin->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    ChanSpins[Channel] = Spin;

    QPushButton *Button = Placed(new QPushButton("Set", this), "ChanButton", Channel,
                                 {X0 + 16, Y0 + 148, 52, 25});
    connect(Button, &QPushButton::clicked, this, [this, Button] { ButtonClick(Button); });
    ChanButtons[Channel] = Button;

    ChanRangeLabels[Channel] = Placed(new QLabel(this), "ChanRangeLabel", Channel,
                                      {X0 + 80, Y0 + 153, 0, 0});
    ChanRangeLabels[Channel]->hide();
}

// The channel's range in its box and diagram. A range outside 0..6 leaves the
// box without a selection and the Set button unusable, so that no register is
// addressed with it.
void TMainFrm::SelectChannelRange(int Channel, int Range)
{
    const bool Valid = boardfacts::IsRange(Range);
    ChanBoxes[Channel]->setCurrentIndex(Valid ? Range : -1);
    DrawRangeSwitches(ChanImages[Channel], RangePattern(Range));
    ChanButtons[Channel]->setEnabled(Valid);
}

void TMainFrm::BoxChange(QComboBox *Sender)
{
    SelectChannelRange(Tag(Sender), Sender->currentIndex());
}

void TMainFrm::ButtonClick(QPushButton *Sender)
{
    const int Channel = Tag(Sender);
    QComboBox *Box = ChanBoxes[Channel];
    const int Range = Box->currentIndex();
    if (!boardfacts::IsRange(Range))
        return;
    // The range byte is written under the card's lock, unless a running
    // timer (or Set All Ranges) holds it already.
    const bool Held = FCardLock.Held();
    if (!Held && !LockCard(FCardIndex, &FCardLock))
        return;

    ChanButtons[Channel]->hide();
    ChanRangeLabels[Channel]->setText(Box->currentText());
    ChanRangeLabels[Channel]->adjustSize();
    ChanRangeLabels[Channel]->show();
    Box->hide();
    Registers().WriteRange(Channel, static_cast<uint8_t>(Range));
    LoadCalValue(Channel);
    if (!Held)
        FCardLock.Release();

    for (int Other = 0; Other <= FState.LastChannel; ++Other)
        if (!ChanButtons[Other]->isHidden())
            return;
    FState.Phase = cpReady;
    UpdateChannels();
}

void TMainFrm::RangesBoxChange()
{
    DrawRangeSwitches(RangesImage, RangePattern(RangesBox->currentIndex()));
}

void TMainFrm::RangesButtonClick()
{
    const int Range = RangesBox->currentIndex();
    // One lock for all the channels' writes.
    const bool Held = FCardLock.Held();
    if (!Held && !LockCard(FCardIndex, &FCardLock))
        return;
    for (int Channel = 0; Channel <= FState.LastChannel; ++Channel) {
        SelectChannelRange(Channel, Range);
        ChanButtons[Channel]->click();
    }
    if (!Held)
        FCardLock.Release();
}

void TMainFrm::UpdateChannels()
{
    const TCalPhase Phase = FState.Phase;
    const int LastChannel = FState.LastChannel;
    if (Phase == cpRanges) {
        for (int Channel = 0; Channel < NumChannels; ++Channel) {
            const bool Shown = Channel <= LastChannel;
            ChanImages[Channel]->setVisible(Shown);
            ChanLabels[Channel]->setVisible(Shown);
            ChanBoxes[Channel]->setVisible(Shown);
            ChanButtons[Channel]->setVisible(Shown);
            ChanSpins[Channel]->hide();
            ChanRangeLabels[Channel]->hide();
        }
        ZeroButton->setEnabled(false);
        FSVButton->setEnabled(false);
        DoneButton->setEnabled(false);
        RangesButton->show();
        RangesBox->show();
    } else {
        for (int Channel = 0; Channel <= LastChannel; ++Channel)
            ChanSpins[Channel]->setVisible(Phase != cpReady);
        ZeroButton->setEnabled(true);
        FSVButton->setEnabled(true);
        DoneButton->setEnabled(true);
        RangesButton->hide();
        RangesBox->hide();
    }

    for (int Channel = 0; Channel <= LastChannel; ++Channel) {
        if (Phase == cpRanges)
            SelectChannelRange(Channel, Registers().ReadRange(Channel));
        if (Phase == cpFullScale)
            ChanSpins[Channel]->setRange(boardfacts::LowestFullScaleCode, MaxFullScaleCode);
        else
            ChanSpins[Channel]->setRange(MinZeroCode, MaxZeroCode);
        LoadCalValue(Channel);
    }
}
