// The calibration steps: Zero, Full Scale and Done, the output timer, and the
// reading and writing of the calibration codes.

#include "mainfrm.h"

#include "boardfacts/ranges.h"
#include "cardaccess/writemarker.h"
#include "platform/messagebox.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

namespace {

const QString AdjustText = QStringLiteral("Adjust each channel's output until voltage is reached.");

// The stored byte of a spin edit's value in the running step.
uint8_t StoredByte(TCalPhase Phase, uint16_t Value)
{
    return Phase == cpFullScale ? boardfacts::FullScaleComplement(Value)
                                : static_cast<uint8_t>(Value & 0xFF);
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

void TMainFrm::LoadCalValue(int Channel)
{
    FLoaded[Channel].reset();
    const auto Value = ReadCalValue(Channel);
    if (!Value)
        return;
    ChanSpins[Channel]->setValue(*Value);
    FLoaded[Channel] = TLoadedByte{ChanBoxes[Channel]->currentIndex(), FState.Phase,
                                   StoredByte(FState.Phase, *Value)};
}

// What storing Value changes against the byte the spin edit was loaded with
// in this step; nothing when it was not loaded in this step and range.
std::optional<TCalChange> TMainFrm::ChangeOf(int Channel, uint16_t Value) const
{
    const std::optional<TLoadedByte> &Loaded = FLoaded[Channel];
    const int Range = ChanBoxes[Channel]->currentIndex();
    if (!Loaded || Loaded->Range != Range || Loaded->Phase != FState.Phase)
        return std::nullopt;
    const uint8_t Byte = StoredByte(FState.Phase, Value);
    if (Byte == Loaded->Byte)
        return std::nullopt;
    return TCalChange{Channel,      false,
                      Range,        FState.Phase == cpFullScale ? cbFullScale : cbZero,
                      Loaded->Byte, Byte};
}

// The codes are written under a marker beside the history, which a program
// that finds it left (Calib killed during the store) reports as an
// interrupted write; each changed byte's history line follows its write.
void TMainFrm::StoreCalValues()
{
    if (FState.Phase != cpZero && FState.Phase != cpFullScale)
        return;
    std::string Error;
    const TWriteMarker Marker(FHistory ? FHistory->MarkerPath().toStdString() : std::string());
    if (!Marker.Place(TWriteMarker::Now("Calib", std::string()), &Error))
        WarnHistory(QStringLiteral("the write in progress cannot be marked: ")
                    + QString::fromStdString(Error));
    for (int Channel = 0; Channel <= FState.LastChannel; ++Channel) {
        const auto Value = static_cast<uint16_t>(ChanSpins[Channel]->value());
        WriteCalValue(Channel, Value);
        if (const auto Change = ChangeOf(Channel, Value)) {
            RecordHistory(*Change);
            FLoaded[Channel]->Byte = Change->NewByte;
        }
    }
    if (!Marker.Remove(&Error))
        WarnHistory(QString::fromStdString(Error));
}

void TMainFrm::RecordHistory(const TCalChange &Change)
{
    QString Error;
    if (FHistory && !FHistory->Append({Change}, QStringLiteral("Calib"), &Error))
        WarnHistory(Error);
}

// A history that cannot be written is reported once; calibration goes on,
// since the codes themselves are on the card.
void TMainFrm::WarnHistory(const QString &Error)
{
    if (FHistoryWarned)
        return;
    FHistoryWarned = true;
    platform::MessageBox(this,
                         "The calibration history could not be written: " + Error
                             + ".\nThe codes are stored on the card; calibration goes on.",
                         "Calibration History", platform::MB_OK | platform::MB_ICONWARNING);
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
    // The timer's card is held for as long as the timer runs.
    if (!FCardLock.Held() && !LockCard(FCardIndex, &FCardLock))
        return;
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
    FCardLock.Release();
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
        const int Value = ChanSpins[Channel]->value();
        Card.WriteOutput(Channel,
                         FState.Phase == cpFullScale
                             ? static_cast<uint16_t>(Value)
                             : boardfacts::ZeroCode(ChanBoxes[Channel]->currentIndex(),
                                                    static_cast<uint8_t>(Value)));
    }
}
