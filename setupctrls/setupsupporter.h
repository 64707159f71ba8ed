#pragma once
// TSetupSupporter: the non-visual component that gives a setup program
// everything around the board picture. At the first idle moment it builds a
// heading across the top of the main window, the help window, the
// technical-support window, a "Display ... Cards Installed" item at the top
// of the File menu and the window that lists the installed cards; about
// 100 ms later its timer shows the help window. The help window's Start
// button reaches the host as TourRequested.
//
// The same timer drives an optional calibration run (TCalibrationRun),
// which makes a pass at every tick while it is in progress.
//
// The windows, the heading and the menu item belong to the main window; the
// supporter keeps references to them and owns only its hidden timer window.

#include "setupctrls/calibrationrun.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class QLabel;
class QWidget;
class THelpForm;
struct THelpContent;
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
    // The description of card CardIndex (lines separated by CR LF), or an
    // empty string when the card is not one of the program's boards.
    using TPCIEvent = std::function<QString(QObject *Sender, int CardIndex)>;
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
    // Stored with the supporter; they belong to its calibration run.
    quint8 Channels() const { return FCalibration.Channels(); }
    void SetChannels(quint8 Value) { FCalibration.SetChannels(Value); }
    bool ChangeButtons() const { return FCalibration.ChangeButtons(); }
    void SetChangeButtons(bool Value) { FCalibration.SetChangeButtons(Value); }
    bool bSeries() const { return FbSeries; }
    void SetbSeries(bool Value) { FbSeries = Value; }

    TPCIEvent OnGetCardString;

    // The calibration run that the timer drives between its help tick.
    TCalibrationRun &Calibration() { return FCalibration; }
    const TCalibrationRun &Calibration() const { return FCalibration; }

    // The windows, once built; nullptr before. PCIForm stays nullptr when
    // OnGetCardString is unassigned.
    THelpForm *HelpForm() const;
    TTechForm *TechForm() const;
    TPCIForm *PCIForm() const;
    QLabel *HeaderLabel() const;

    // The application's idle handler: unhooks itself, so that it runs once,
    // and builds the windows; while the shown main window has not painted
    // its first frame it waits for a later idle moment.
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
    // What the help window tells of the program, and that text as RTF.
    THelpContent HelpContent() const;
    QByteArray HelpText() const;
    QString SupportText() const;
    // How many of Reported cards are listed: none for a count of 0 or less,
    // at most MaxListedCards.
    static int ListedCardCount(int32_t Reported);

    bool ShowHelpPending() const { return FShowHelpPending; }
    // The hidden window that receives the timer.
    platform::TTimerWindow *WindowHandle() const { return FWindowHandle.get(); }

    // One tick of the timer: shows the help window when it is pending, else
    // makes a calibration pass.
    void TimerTick();

signals:
    // The help window's Start button was pressed.
    void TourRequested();

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void WndProc(platform::TMessageEvent &Message);
    void UpdateTimer();
    static bool MainFormAwaitsFirstPaint();

    void BuildHeading(QWidget *Main);
    void CreateHeading(QWidget *Main);
    void CreateHelpForm(QWidget *Main);
    void CreateTechForm(QWidget *Main);
    void CreateMenuItem(QWidget *Main, const QString &Family);
    void CreatePCIForm(QWidget *Main, const QString &Family);
    bool QueryCards();

    QString FCompanyName;
    QString FCardNameA;
    QString FCardNameB;
    bool FUseCardNameB = false;
    QString FCallHow;
    bool FMultiPort = false;
    bool FbSeries = true;
    bool FShowHelpPending = false;
    std::unique_ptr<platform::TTimerWindow> FWindowHandle;
    TCalibrationRun FCalibration;
    QPointer<QLabel> FHeaderLabel;
    // The cards window's lines, asked of the driver for the heading's caption.
    QStringList FCardLines;
    QPointer<TPCIForm> FPCIForm;
    QPointer<THelpForm> FHelpForm;
    QPointer<TTechForm> FTechForm;
    bool FBuilt = false;
};
