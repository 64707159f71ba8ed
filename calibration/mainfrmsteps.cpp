// The calibration steps: Zero, Full Scale and Done, the output timer, and the
// reading and writing of the calibration codes.

#include "mainfrm.h"

#include "boardfacts/ranges.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

namespace {

const QString AdjustText = QStringLiteral("Adjust each channel's output until voltage is reached.");

// No selection (-1) is no bipolar range.
bool Bipolar(int Range)
{
    return boardfacts::IsRange(Range) && boardfacts::Ranges()[Range].Bipolar;
}

} // namespace

std::optional<uint16_t> TMainFrm::ReadCalValue(int Channel) const
{
    return Registers().ReadCalValue(Channel, ChanBoxes[Channel]->currentIndex(), FState.Phase);
}

void TMainFrm::WriteCalValue(int Channel, uint16_t Value) const
{
    Registers().WriteCalValue(Channel, ChanBoxes[Channel]->currentIndex(), FState.Phase, Value);
}

void TMainFrm::StoreCalValues()
{
    if (FState.Phase != cpZero && FState.Phase != cpFullScale)
        return;
    for (int Channel = 0; Channel <= FState.LastChannel; ++Channel)
        WriteCalValue(Channel, static_cast<uint16_t>(ChanSpins[Channel]->value()));
}

void TMainFrm::ShowStepLabels(const QString &Caption, const QString &Caption2)
{
    CalibLabel->setText(Caption);
    CalibLabel->adjustSize();
    CalibLabel2->setText(Caption2);
    CalibLabel2->adjustSize();
    CalibLabel->show();
    CalibLabel2->show();
    RangeLabel->hide();
    RangeLabel3->hide();
}

void TMainFrm::ShowRangeLabels()
{
    CalibLabel->hide();
    CalibLabel2->hide();
    RangeLabel->show();
    RangeLabel3->show();
}

// Zero and Full Scale: keep the running step's codes, load the new step's
// codes and drive the outputs with them.
void TMainFrm::StartStep(QPushButton *Button, TCalPhase NewPhase, const QString &Caption)
{
    timer->stop();
    Button->setEnabled(false);
    StoreCalValues();
    ShowStepLabels(Caption, AdjustText);
    FState.Phase = NewPhase;
    UpdateChannels();
    timer->start();
    Button->setEnabled(true);
}

void TMainFrm::ZeroButtonClick()
{
    StartStep(ZeroButton, cpZero, "Check each channel for zero volts/amps. ");
}

void TMainFrm::FSVButtonClick()
{
    StartStep(FSVButton, cpFullScale, "Check each channel for full scale volts/amps.");
}

void TMainFrm::DoneButtonClick()
{
    timer->stop();
    DoneButton->setEnabled(false);
    StoreCalValues();
    ShowRangeLabels();
    FState.Phase = cpRanges;
    UpdateChannels();
}

// Ten times a second: every shown channel's output at its spin edit's code;
// zero codes of the bipolar ranges sit 1920 above the bottom of the scale.
void TMainFrm::timerTimer()
{
    const TCalRegisters Card = Registers();
    for (int Channel = 0; Channel <= FState.LastChannel; ++Channel) {
        uint16_t Code = static_cast<uint16_t>(ChanSpins[Channel]->value());
        if (FState.Phase != cpFullScale && Bipolar(ChanBoxes[Channel]->currentIndex()))
            Code += boardfacts::BipolarZeroOffset;
        Card.WriteOutput(Channel, Code);
    }
}
