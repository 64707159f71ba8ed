#pragma once
// TCalibrationRun: the setup supporter's calibration dialogue. While a run
// is in progress every pass asks the host for each channel's line and
// whether any channel gave a good reading, writes the lines into the
// registered displays, and tells the user when a whole pass was bad. The
// supporter's timer makes the passes; the run tells it when it must
// reconsider the timer.

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class QComboBox;
class QObject;
class QWidget;
class TButton;

class TCalibrationRun {
public:
    using TNotifyEvent = std::function<void(QObject *Sender)>;
    // The line to show for Channel; clears ItsAllBad when the channel gave a
    // good reading. ItsAllBad is one flag for the whole pass.
    using TCalibEvent = std::function<QString(QObject *Sender, uint8_t Channel, bool &ItsAllBad)>;

    // A display of a calibration run. Each field looks its control up when
    // it is used, so a display can be registered before its controls exist;
    // a field that is empty or yields nullptr is passed over.
    struct TCalibDisplay {
        std::function<QComboBox *()> ChannelCombo; // item ch shows channel ch
        std::function<TButton *()> Button;         // "Start" again when a run ends
        std::function<QWidget *()> HideOnPass;     // hidden at every pass
    };

    // The displays are visited with a one-byte index.
    static constexpr int MaxCalibDisplays = 256;

    // Sender is what the events name as their sender; TimerChanged is called
    // whenever the timer must be reconsidered.
    TCalibrationRun(QObject *Sender, std::function<void()> TimerChanged);

    // Channels asked in each pass, 0 to Channels - 1.
    quint8 Channels() const { return FChannels; }
    void SetChannels(quint8 Value) { FChannels = Value; }
    // The end of a run restores the display buttons.
    bool ChangeButtons() const { return FChangeButtons; }
    void SetChangeButtons(bool Value) { FChangeButtons = Value; }

    TCalibEvent OnGetCalibString;
    // Given to the display buttons when a run begins.
    TNotifyEvent OnStopButtonClick;
    // Given to the display buttons when a run ends.
    TNotifyEvent OnStartButtonClick;
    // Raised at the start of every pass. Writing it reconsiders the timer.
    const TNotifyEvent &OnBeginCalib() const { return FOnBeginCalib; }
    void SetOnBeginCalib(TNotifyEvent Value);

    // True makes a pass every timer tick; False stops them.
    bool Calibrating() const { return FCalibrating; }
    void SetCalibrating(bool Value);
    // Turns the display buttons into "Stop" buttons (when ChangeButtons) and
    // starts a run.
    void BeginCalibration();
    // Turns the display buttons back into "Start" buttons (when
    // ChangeButtons) and stops the run.
    void EndCalibration();
    // Writes "Channel <n><tab><S>" into item Channel of every display's combo
    // box; a combo box without that item is left as it is.
    void SetChannelLine(uint8_t Channel, const QString &S);
    // False once MaxCalibDisplays are registered.
    bool AddCalibDisplay(TCalibDisplay Display);
    int CalibDisplayCount() const { return static_cast<int>(FCalibDisplays.size()); }

    // One pass: asks every channel and acts on the whole pass. The timer is
    // stopped before a message box opens.
    void Pass();

private:
    void SetDisplayButtons(const QString &Caption, const TNotifyEvent &OnClick);

    QObject *FSender;
    std::function<void()> FTimerChanged;
    quint8 FChannels = 8;
    bool FChangeButtons = true;
    bool FCalibrating = false;
    TNotifyEvent FOnBeginCalib;
    std::vector<TCalibDisplay> FCalibDisplays;
};
