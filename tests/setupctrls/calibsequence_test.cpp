// The setup supporter's calibration runs, with a small host window holding
// the displays: passes on the real timer, the two message boxes, Retry and
// Cancel, the buttons at the start and end of a run, and a host whose
// combo boxes are too short.

#include "setupctrls/setupsupporter.h"

#include "support/eventloop.h"

#include "platform/application.h"
#include "platform/button.h"
#include "platform/messagebox.h"
#include "platform/timerwindow.h"

#include <QComboBox>
#include <QLabel>
#include <QMainWindow>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace platform;

namespace {

// A host window with one display: a combo box of channel lines, a button
// and a label that each pass hides.
class CalibHost : public QMainWindow {
public:
    explicit CalibHost(int Items)
    {
        setCentralWidget(new QWidget(this));
        Combo = new QComboBox(centralWidget());
        for (int i = 0; i < Items; ++i)
            Combo->addItem(QStringLiteral("item %1").arg(i));
        Button = new TButton(QStringLiteral("Go"), centralWidget());
        Hint = new QLabel(QStringLiteral("Press Go"), centralWidget());
    }

    TCalibrationRun::TCalibDisplay Display()
    {
        return {[this] { return Combo; }, [this] { return Button; }, [this] { return Hint; }};
    }

    QComboBox *Combo = nullptr;
    TButton *Button = nullptr;
    QLabel *Hint = nullptr;
};

struct BoxSeen {
    QString Text;
    QString Caption;
    unsigned Flags;
    bool Calibrating;  // when the box opened
    bool TimerRunning; // likewise
};

// The host, its supporter and every box, answered from a list (Cancel once
// the list is used up).
class CalibRun : public testing::Test {
protected:
    CalibRun() { Application()->SetMainForm(&Host); }
    ~CalibRun() override { Application()->SetMainForm(nullptr); }

    void Begin()
    {
        Sup->Calibration().BeginCalibration();
        ASSERT_TRUE(Sup->Calibration().Calibrating());
    }
    bool TimerRunning() const
    {
        return Sup->WindowHandle()->TimerRunning(TSetupSupporter::TimerId);
    }
    // Runs the loop until Count passes began.
    bool WaitForPasses(int Count)
    {
        return RunEventLoopUntil([&] { return Passes >= Count; });
    }

    CalibHost Host{8};
    TSetupSupporter *Sup = new TSetupSupporter(&Host);
    int Passes = 0;
    QList<int> Answers;
    QList<BoxSeen> Boxes;
    ScopedMessageBoxHandler Handler{[this](const QString &Text, const QString &Caption,
                                           unsigned Flags) {
        Boxes << BoxSeen{Text, Caption, Flags, Sup->Calibration().Calibrating(), TimerRunning()};
        return Answers.isEmpty() ? IDCANCEL : Answers.takeFirst();
    }};
};

const char TotalFailure[] = "Total A/D failure. The card may not be installed, or it may be "
                            "installed at a different base address.";
constexpr unsigned TotalFailureFlags = 0x00050135;

// How the channel handler answers, and what a pass then does.
struct PassCase {
    const char *Name;
    int Channels;
    bool ChangeButtons;
    bool RegisterDisplay;
    int GoodChannel; // the channel that clears ItsAllBad; -1: none
    QList<int> Answers;
    int PassesToWait;
    int Boxes;             // "Total A/D failure" boxes seen by then
    bool StillCalibrating; // after the last box
    const char *Caption;   // of the display's button at the end
};

void PrintTo(const PassCase &Case, std::ostream *Out) { *Out << Case.Name; }

class CalibPass : public CalibRun, public testing::WithParamInterface<PassCase> {};

TEST_P(CalibPass, AsksEveryChannelAndActsOnTheWholePass)
{
    const PassCase &Case = GetParam();
    Sup->SetChannels(static_cast<quint8>(Case.Channels));
    Sup->SetChangeButtons(Case.ChangeButtons);
    if (Case.RegisterDisplay) {
        ASSERT_TRUE(Sup->Calibration().AddCalibDisplay(Host.Display()));
    }
    int StartClicks = 0;
    Sup->Calibration().OnStartButtonClick = [&](QObject *) { ++StartClicks; };
    Sup->Calibration().SetOnBeginCalib([&](QObject *Sender) {
        EXPECT_EQ(Sender, Sup);
        ++Passes;
    });
    QList<bool> EnteredAllBad; // ItsAllBad as each call of the first pass saw it
    Sup->Calibration().OnGetCalibString = [&](QObject *, uint8_t Channel, bool &ItsAllBad) {
        if (Passes == 1)
            EnteredAllBad << ItsAllBad;
        if (Channel == Case.GoodChannel)
            ItsAllBad = false;
        return QStringLiteral("reading %1").arg(Channel);
    };
    Answers = Case.Answers;

    Begin();
    ASSERT_TRUE(WaitForPasses(Case.PassesToWait));
    if (!Case.StillCalibrating) {
        ASSERT_TRUE(RunEventLoopUntil([&] { return !Sup->Calibration().Calibrating(); }));
    }

    // One flag for the whole pass: True at the first channel, not reset after
    // the good one.
    ASSERT_EQ(EnteredAllBad.size(), Case.Channels);
    for (int ch = 0; ch < Case.Channels; ++ch)
        EXPECT_EQ(EnteredAllBad[ch], Case.GoodChannel < 0 || ch <= Case.GoodChannel) << ch;

    ASSERT_EQ(Boxes.size(), Case.Boxes);
    for (const BoxSeen &Box : Boxes) {
        EXPECT_EQ(Box.Text, TotalFailure);
        EXPECT_EQ(Box.Caption, "Total A/D failure");
        EXPECT_EQ(Box.Flags, TotalFailureFlags);
        EXPECT_FALSE(Box.Calibrating || Box.TimerRunning) << "the timer stops before a box opens";
    }
    EXPECT_EQ(Sup->Calibration().Calibrating(), Case.StillCalibrating);
    EXPECT_EQ(TimerRunning(), Case.StillCalibrating);
    EXPECT_EQ(Host.Button->text(), Case.Caption);
    if (Case.RegisterDisplay) {
        EXPECT_TRUE(Host.Hint->isHidden());
        for (int ch = 0; ch < 8; ++ch) {
            EXPECT_EQ(Host.Combo->itemText(ch),
                      ch < Case.Channels ? QStringLiteral("Channel %1\treading %1").arg(ch)
                                         : QStringLiteral("item %1").arg(ch));
        }
    } else {
        EXPECT_FALSE(Host.Hint->isHidden());
        EXPECT_EQ(Host.Combo->itemText(0), "item 0") << "nothing written without a display";
    }
    // Ended with ChangeButtons, the button starts the host's next run.
    Host.Button->click();
    EXPECT_EQ(StartClicks, Case.Caption == QLatin1String("Start") ? 1 : 0);
    Sup->Calibration().SetCalibrating(false);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CalibPass,
    testing::Values(
        PassCase{"NoDisplayStillAsksEveryChannel", 8, true, false, 5, {}, 2, 0, true, "Go"},
        PassCase{"OneGoodChannelKeepsTheRun", 8, true, true, 2, {}, 3, 0, true, "Stop"},
        PassCase{"AllBadCancelEndsTheRun", 8, true, true, -1, {IDCANCEL}, 1, 1, false, "Start"},
        PassCase{"NoChannelsIsAllBad", 0, true, true, -1, {IDCANCEL}, 1, 1, false, "Start"},
        PassCase{"RetryMakesTheNextPass",
                 4,
                 true,
                 true,
                 -1,
                 {IDRETRY, IDRETRY, IDCANCEL},
                 3,
                 3,
                 false,
                 "Start"},
        PassCase{"WithoutChangeButtonsTheButtonStays",
                 8,
                 false,
                 true,
                 -1,
                 {IDCANCEL},
                 1,
                 1,
                 false,
                 "Go"}));

TEST_F(CalibRun, WithoutOnGetCalibStringTheRunStopsWithAWarning)
{
    ASSERT_TRUE(Sup->Calibration().AddCalibDisplay(Host.Display()));
    Sup->Calibration().SetOnBeginCalib([&](QObject *) { ++Passes; });
    Begin();
    ASSERT_TRUE(RunEventLoopUntil([&] { return !Boxes.isEmpty(); }));
    ASSERT_EQ(Boxes.size(), 1);
    EXPECT_EQ(Boxes[0].Text, "Error: calibration begun, but OnGetCalibString isn't assigned.");
    EXPECT_EQ(Boxes[0].Caption, "OnGetCalibString Not Assigned");
    EXPECT_EQ(Boxes[0].Flags, 0x00050030u);
    EXPECT_FALSE(Boxes[0].Calibrating || Boxes[0].TimerRunning);
    EXPECT_EQ(Passes, 1) << "OnBeginCalib comes first";
    EXPECT_EQ(Host.Button->text(), "Start");
    EXPECT_FALSE(Sup->Calibration().Calibrating());
    EXPECT_FALSE(Host.Hint->isHidden()) << "the pass ended before hiding anything";
}

// Combo boxes with fewer items than channels keep their items; the pass
// goes on without an error.
TEST_F(CalibRun, ShortComboBoxesKeepTheirItems)
{
    CalibHost Short(3);
    ASSERT_TRUE(Sup->Calibration().AddCalibDisplay(Short.Display()));
    ASSERT_TRUE(Sup->Calibration().AddCalibDisplay(Host.Display()));
    Sup->Calibration().SetOnBeginCalib([&](QObject *) { ++Passes; });
    Sup->Calibration().OnGetCalibString = [](QObject *, uint8_t Channel, bool &ItsAllBad) {
        ItsAllBad = false;
        return QStringLiteral("v%1").arg(Channel);
    };
    Begin();
    ASSERT_TRUE(WaitForPasses(2));
    Sup->Calibration().EndCalibration();
    ASSERT_EQ(Short.Combo->count(), 3);
    for (int ch = 0; ch < 3; ++ch)
        EXPECT_EQ(Short.Combo->itemText(ch), QStringLiteral("Channel %1\tv%1").arg(ch));
    EXPECT_EQ(Host.Combo->itemText(7), "Channel 7\tv7") << "the other display is written in full";
    EXPECT_TRUE(Boxes.isEmpty());
}

// Displays are looked up when used: registered before its controls exist,
// a display is written once they do; a missing control is passed over.
TEST_F(CalibRun, DisplaysLookTheirControlsUpWhenUsed)
{
    QComboBox *Later = nullptr;
    ASSERT_TRUE(Sup->Calibration().AddCalibDisplay(
        {[&] { return Later; }, nullptr, [] { return nullptr; }}));
    Sup->Calibration().SetChannelLine(0, "before");
    QComboBox Combo;
    Combo.addItems({"a", "b"});
    Later = &Combo;
    Sup->Calibration().SetChannelLine(1, "after");
    EXPECT_EQ(Combo.itemText(0), "a");
    EXPECT_EQ(Combo.itemText(1), "Channel 1\tafter");
    Sup->Calibration().EndCalibration();
}

TEST_F(CalibRun, AtMost256DisplaysAreKept)
{
    for (int i = 0; i < TCalibrationRun::MaxCalibDisplays; ++i)
        ASSERT_TRUE(Sup->Calibration().AddCalibDisplay({}));
    EXPECT_FALSE(Sup->Calibration().AddCalibDisplay(Host.Display()));
    EXPECT_EQ(Sup->Calibration().CalibDisplayCount(), TCalibrationRun::MaxCalibDisplays);
}

TEST_F(CalibRun, SettingOnBeginCalibOnlyReconsidersTheTimer)
{
    Sup->Calibration().SetOnBeginCalib([](QObject *) {});
    EXPECT_FALSE(TimerRunning()) << "idle, no help pending: nothing starts";
    Sup->Calibration().SetCalibrating(true);
    Sup->Calibration().SetOnBeginCalib([&](QObject *) { ++Passes; });
    EXPECT_TRUE(TimerRunning());
    Sup->Calibration().SetCalibrating(true);
    EXPECT_TRUE(Sup->Calibration().Calibrating()) << "an equal value changes nothing";
    Sup->Calibration().SetCalibrating(false);
    EXPECT_FALSE(TimerRunning());
}

// An exception in a pass is shown by the application's handler; the rest
// of the pass is skipped and the run goes on. While the box is open no
// further pass starts, so boxes do not pile up.
TEST_F(CalibRun, ExceptionInAPassIsShownOnceAndTheRunGoesOn)
{
    ASSERT_TRUE(Sup->Calibration().AddCalibDisplay(Host.Display()));
    int AskedAfterThrow = 0;
    int PassesWhileBoxOpen = 0;
    Sup->Calibration().SetOnBeginCalib([&](QObject *) {
        if (++Passes == 1)
            throw std::runtime_error("reading failed");
    });
    Sup->Calibration().OnGetCalibString = [&](QObject *, uint8_t, bool &ItsAllBad) {
        ItsAllBad = false;
        ++AskedAfterThrow;
        return QString();
    };
    ScopedMessageBoxHandler ModalBox([&](const QString &Text, const QString &, unsigned) {
        Boxes << BoxSeen{Text, {}, 0, Sup->Calibration().Calibrating(), TimerRunning()};
        // A real box runs its own event loop while it is open.
        const int Before = Passes;
        RunEventLoop(350);
        PassesWhileBoxOpen += Passes - Before;
        return IDOK;
    });
    Begin();
    ASSERT_TRUE(WaitForPasses(3));
    Sup->Calibration().EndCalibration();
    ASSERT_EQ(Boxes.size(), 1);
    EXPECT_EQ(Boxes[0].Text, "reading failed");
    EXPECT_TRUE(Boxes[0].Calibrating) << "the run stays in its state";
    EXPECT_EQ(PassesWhileBoxOpen, 0);
    EXPECT_EQ(AskedAfterThrow, 8 * (Passes - 1)) << "the failed pass asked no channel";
}

} // namespace
