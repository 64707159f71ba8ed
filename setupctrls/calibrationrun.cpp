/*
 * Runs calibration passes for the host: BeginCalibration and EndCalibration swap the display
 * buttons' caption and handler and flip Calibrating, and each real change of Calibrating or any
 * new OnBeginCalib calls TimerChanged so the host's timer follows. Pass raises OnBeginCalib, hides
 * each display's HideOnPass control, asks for a line for channels 0 to FChannels - 1 and writes
 * each into the combos, then treats a pass in which no channel cleared ItsAllBad as a failure.
 */
#include "setupctrls/calibrationrun.h"

#include "platform/application.h"
#include "platform/button.h"
#include "platform/messagebox.h"

#include <QComboBox>

TCalibrationRun::TCalibrationRun(QObject *Sender, std::function<void()> TimerChanged)
    : FSender(Sender), FTimerChanged(std::move(TimerChanged))
{}

void TCalibrationRun::SetOnBeginCalib(TNotifyEvent Value)
{
    FOnBeginCalib = std::move(Value);
    FTimerChanged();
}

void TCalibrationRun::SetCalibrating(bool Value)
{
    // An equal value returns early, so TimerChanged fires only when Calibrating really changes.
    if (Value == FCalibrating)
        return;
    FCalibrating = Value;
    FTimerChanged();
}

void TCalibrationRun::BeginCalibration()
{
    if (FChangeButtons)
        SetDisplayButtons(QStringLiteral("Stop"), OnStopButtonClick);
    SetCalibrating(true);
}

void TCalibrationRun::EndCalibration()
{
    if (FChangeButtons)
        SetDisplayButtons(QStringLiteral("Start"), OnStartButtonClick);
    SetCalibrating(false);
}

void TCalibrationRun::SetDisplayButtons(const QString &Caption, const TNotifyEvent &OnClick)
{
    for (const TCalibDisplay &Display : FCalibDisplays) {
        if (TButton *Button = Display.Button ? Display.Button() : nullptr) {
            Button->OnClick = OnClick;
            Button->setText(Caption);
        }
    }
}

void TCalibrationRun::SetChannelLine(uint8_t Channel, const QString &S)
{
    const QString Line = QStringLiteral("Channel %1\t%2").arg(int(Channel)).arg(S);
    for (const TCalibDisplay &Display : FCalibDisplays) {
        QComboBox *Combo = Display.ChannelCombo ? Display.ChannelCombo() : nullptr;
        // Only combos long enough get the line: a combo with 4 items is written for channels 0 to
        // 3, and channel 5 leaves it untouched.
        if (Combo && Channel < Combo->count())
            Combo->setItemText(Channel, Line);
    }
}

bool TCalibrationRun::AddCalibDisplay(TCalibDisplay Display)
{
    if (CalibDisplayCount() >= MaxCalibDisplays)
        return false;
    FCalibDisplays.push_back(std::move(Display));
    return true;
}

void TCalibrationRun::Pass()
{
    if (FOnBeginCalib)
        FOnBeginCalib(FSender);
    if (!OnGetCalibString) {
        // Calibrating is already false here, so the SetCalibrating(false) inside EndCalibration
        // returns early and TimerChanged fires once.
        SetCalibrating(false);
        platform::MessageBox(
            platform::Application()->MainForm(),
            QStringLiteral("Error: calibration begun, but OnGetCalibString isn't assigned."),
            QStringLiteral("OnGetCalibString Not Assigned"),
            platform::MB_OK | platform::MB_ICONWARNING | platform::MB_SETFOREGROUND
                | platform::MB_TOPMOST);
        EndCalibration();
        return;
    }
    for (const TCalibDisplay &Display : FCalibDisplays) {
        if (QWidget *Control = Display.HideOnPass ? Display.HideOnPass() : nullptr)
            Control->hide();
    }
    // A copy: the handler may replace itself during the pass.
    const TCalibEvent GetCalibString = OnGetCalibString;
    // Starting true means a pass with FChannels of 0 runs no channel and counts as all bad.
    bool ItsAllBad = true;
    for (int Channel = 0; Channel < FChannels; ++Channel) {
        const QString S = GetCalibString(FSender, static_cast<uint8_t>(Channel), ItsAllBad);
        SetChannelLine(static_cast<uint8_t>(Channel), S);
    }
    if (!ItsAllBad)
        return;
    SetCalibrating(false);
    const int Answer = platform::MessageBox(
        platform::Application()->MainForm(),
        QStringLiteral(
            "Total A/D failure. The card may not be installed, or it may be installed at "
            "a different base address."),
        QStringLiteral("Total A/D failure"),
        platform::MB_RETRYCANCEL | platform::MB_ICONWARNING | platform::MB_DEFBUTTON2
            | platform::MB_SETFOREGROUND | platform::MB_TOPMOST);
    // Retry sets Calibrating back on but leaves the "Stop" buttons as they are; Cancel ends the
    // run and restores "Start".
    if (Answer == platform::IDRETRY)
        SetCalibrating(true);
    else
        EndCalibration();
}
