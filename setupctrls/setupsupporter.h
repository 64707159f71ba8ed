#pragma once
// TSetupSupporter: the non-visual component that gives a setup program
// everything around the board picture. At the first idle moment it builds a
// heading across the top of the main window, the help window, the
// technical-support window, a "Display ... Cards Installed" item at the top
// of the File menu and the window that lists the installed cards; about
// 100 ms later its timer shows the help window.
//
// The same timer drives an optional calibration run: while one is in
// progress, every tick asks the host for each channel's line and whether any
// channel gave a good reading, writes the lines into the registered
// displays, and tells the user when a whole pass was bad.
//
// The windows, the heading and the menu item belong to the main window; the
// supporter keeps references to them and owns only its hidden timer window.

#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QWidget;
class TButton;
class THelpForm;
class TPCIForm;
class TTechForm;

namespace platform {
class TApplication;
class TMessageEvent;
class TTimerWindow;
} // namespace platform

class TSetupSupporter : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString CompanyName READ CompanyName WRITE SetCompanyName)
    Q_PROPERTY(QString CardNameA READ CardNameA WRITE SetCardNameA)
    Q_PROPERTY(QString CardNameB READ CardNameB WRITE SetCardNameB)
    Q_PROPERTY(bool UseCardNameB READ UseCardNameB WRITE SetUseCardNameB)
    Q_PROPERTY(QString CallHow READ CallHow WRITE SetCallHow)
    Q_PROPERTY(bool MultiPort READ MultiPort WRITE SetMultiPort)
    Q_PROPERTY(quint8 Channels READ Channels WRITE SetChannels)
    Q_PROPERTY(bool ChangeButtons READ ChangeButtons WRITE SetChangeButtons)
    Q_PROPERTY(bool bSeries READ bSeries WRITE SetbSeries)

public:
    using TNotifyEvent = std::function<void(QObject *Sender)>;
    // The description of card CardIndex (lines separated by CR LF), or an
    // empty string when the card is not one of the program's boards.
    using TPCIEvent = std::function<QString(QObject *Sender, int CardIndex)>;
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
    // At most this many of the cards the driver reports are listed.
    static constexpr int MaxListedCards = 256;
    static constexpr unsigned TimerId = 1;
    static constexpr int TimerInterval = 100; // milliseconds

    explicit TSetupSupporter(QObject *Owner = nullptr);
    ~TSetupSupporter() override;

    QString CompanyName() const { return FCompanyName; }
    void SetCompanyName(const QString &Value) { FCompanyName = Value; }
    QString CardNameA() const { return FCardNameA; }
    void SetCardNameA(const QString &Value) { FCardNameA = Value; }
    QString CardNameB() const { return FCardNameB; }
    void SetCardNameB(const QString &Value) { FCardNameB = Value; }
    bool UseCardNameB() const { return FUseCardNameB; }
    void SetUseCardNameB(bool Value) { FUseCardNameB = Value; }
    QString CallHow() const { return FCallHow; }
    void SetCallHow(const QString &Value) { FCallHow = Value; }
    bool MultiPort() const { return FMultiPort; }
    void SetMultiPort(bool Value) { FMultiPort = Value; }
    quint8 Channels() const { return FChannels; }
    void SetChannels(quint8 Value) { FChannels = Value; }
    bool ChangeButtons() const { return FChangeButtons; }
    void SetChangeButtons(bool Value) { FChangeButtons = Value; }
    bool bSeries() const { return FbSeries; }
    void SetbSeries(bool Value) { FbSeries = Value; }

    TPCIEvent OnGetCardString;
    TCalibEvent OnGetCalibString;
    // Given to the display buttons when a run begins.
    TNotifyEvent OnStopButtonClick;
    // Given to the display buttons when a run ends.
    TNotifyEvent OnStartButtonClick;
    // Raised at the start of every pass. Writing it re-evaluates the timer.
    const TNotifyEvent &OnBeginCalib() const { return FOnBeginCalib; }
    void SetOnBeginCalib(TNotifyEvent Value);

    // The windows, once built; nullptr before. PCIForm stays nullptr when
    // OnGetCardString is unassigned.
    THelpForm *HelpForm() const;
    TTechForm *TechForm() const;
    TPCIForm *PCIForm() const;
    QLabel *HeaderLabel() const;

    // The application's idle handler: unhooks itself, so that it runs once,
    // and builds the windows.
    void AppIdle(platform::TApplication *Sender, bool &Done);
    // Builds the heading and the windows on the application's main window;
    // does nothing without a main window or once they are built.
    void CreateSupportWindows();
    // The inserted File-menu item: brings the cards window to the front,
    // restored if it was minimized.
    void DisplayPCIClick(QObject *Sender);
    // The Close buttons: hide the window that holds the button.
    void CloseButtonClick(QObject *Sender);

    // CardNameB when UseCardNameB, else CardNameA.
    QString FamilyName() const;
    QString HeaderCaption(bool Found) const;
    // The help text, RTF in code page 1252.
    QByteArray HelpText() const;
    QString SupportText() const;
    // How much the help window grows on a screen of this size; never below 1.
    static double ScaleFactor(int ScreenWidth, int ScreenHeight);
    // How many of Reported cards are listed: none for a count of 0 or less,
    // at most MaxListedCards.
    static int ListedCardCount(int32_t Reported);

    // Calibration runs. SetCalibrating(True) starts the passes, one every
    // 100 ms; False stops them unless the help window is still to be shown.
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

    bool ShowHelpPending() const { return FShowHelpPending; }
    // The hidden window that receives the timer.
    platform::TTimerWindow *WindowHandle() const { return FWindowHandle.get(); }

    // One tick of the timer: shows the help window when it is pending, else
    // makes a calibration pass.
    void TimerTick();

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void WndProc(platform::TMessageEvent &Message);
    void UpdateTimer();
    void CalibrationPass();
    void SetDisplayButtons(const QString &Caption, const TNotifyEvent &OnClick);

    void CreateHeading(QWidget *Main);
    void CreateHelpForm(QWidget *Main);
    void CreateTechForm(QWidget *Main);
    void CreateMenuItem(QWidget *Main, const QString &Family);
    void CreatePCIForm(QWidget *Main, const QString &Family);
    bool ListCards();

    QString FCompanyName;
    QString FCardNameA;
    QString FCardNameB;
    bool FUseCardNameB = false;
    QString FCallHow;
    bool FMultiPort = false;
    quint8 FChannels = 8;
    bool FChangeButtons = true;
    bool FbSeries = true;
    bool FShowHelpPending = false;
    bool FCalibrating = false;
    std::unique_ptr<platform::TTimerWindow> FWindowHandle;
    TNotifyEvent FOnBeginCalib;
    QPointer<QLabel> FHeaderLabel;
    QPointer<TPCIForm> FPCIForm;
    QPointer<THelpForm> FHelpForm;
    QPointer<TTechForm> FTechForm;
    std::vector<TCalibDisplay> FCalibDisplays;
    bool FBuilt = false;
};
