// The selector window against real processes: stand-in programs that record
// their start are put into a temporary "folder of the running program" (the
// ProgramFolder seam), so that the window class is driven in-process with
// real mouse and key events and every start is a real process.

#include "selector/form1.h"

#include "platform/colors.h"
#include "platform/programstart.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "support/scopedenv.h"
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <ostream>

#include <sys/types.h>
#include <unistd.h>

// Readable failure messages for the lists of started programs.
void PrintTo(const QString &Text, std::ostream *Out) { *Out << '"' << Text.toStdString() << '"'; }

namespace {

// Copies the stand-in into Dir under each of Names.
void Install(const QString &Dir, const QStringList &Names)
{
    for (const QString &Name : Names) {
        const QString Target = Dir + "/" + Name;
        ASSERT_TRUE(QFile::copy(TESS_STANDIN, Target)) << qPrintable(Target);
        QFile::setPermissions(Target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
}

// A private set of folders for the programs: the selector's own folder, a
// current directory and an absolute PATH folder, all empty at first. PATH
// also holds an empty entry and "." (both meaning the current directory).
class Folders {
public:
    Folders() : SavedCurrent(QDir::currentPath()), Program(Beside.path())
    {
        QDir(Root.path()).mkpath("current");
        QDir(Root.path()).mkpath("onpath");
        QDir::setCurrent(Current());
    }
    ~Folders() { QDir::setCurrent(SavedCurrent); }

    QString BesideProgram() const { return Beside.path(); }
    QString Current() const { return Root.filePath("current"); }
    QString OnPath() const { return Root.filePath("onpath"); }
    QString Log() const { return Root.filePath("started.log"); }

    // File names of the programs started so far, in the order they wrote.
    QStringList Started() const
    {
        QStringList Names;
        QFile File(Log());
        if (File.open(QIODevice::ReadOnly | QIODevice::Text)) {
            while (!File.atEnd()) {
                const QString Line = QString::fromLocal8Bit(File.readLine()).trimmed();
                Names << QFileInfo(Line.section(' ', 0, 0)).fileName();
            }
        }
        return Names;
    }

    // Started programs are detached; wait until Count of them have written.
    QStringList WaitForStarts(int Count) const
    {
        QElapsedTimer Clock;
        Clock.start();
        while (Started().size() < Count && Clock.elapsed() < 10000)
            QTest::qWait(10);
        return Started();
    }

    // Nothing was started: a sentinel started afterwards is the only record.
    void ExpectNothingStarted() const
    {
        Install(BesideProgram(), {"Sentinel"});
        ASSERT_TRUE(platform::WinExec("Sentinel.exe", platform::SW_SHOWNORMAL));
        EXPECT_EQ(WaitForStarts(1), QStringList{"Sentinel"});
        QTest::qWait(100);
        EXPECT_EQ(Started(), QStringList{"Sentinel"});
    }

private:
    QTemporaryDir Root, Beside;
    QString SavedCurrent;
    ScopedEnv Path{"PATH", (":.:" + OnPath()).toLocal8Bit()};
    ScopedEnv StandInLog{"TESS_STANDIN_LOG", Log().toLocal8Bit()};
    platform::ScopedProgramFolder Program;
};

QColor OuterBevelPixel(TPanel *Panel) { return Panel->grab().toImage().pixelColor(0, 0); }

const QStringList AllPrograms{"Larkfield", "Wrenfield", "Calib"};

} // namespace

TEST(Selector, StoredWindow)
{
    TForm1 Form;
    EXPECT_EQ(Form.windowTitle(), "Setup Selector");
    EXPECT_TRUE(Form.windowFlags().testFlag(Qt::Tool));
    EXPECT_EQ(Form.size(), QSize(606, 425));
    EXPECT_EQ(Form.minimumSize(), Form.maximumSize());
    // In the middle of the screen, halves rounded down.
    const QRect Screen = Form.screen()->geometry();
    EXPECT_EQ(Form.pos(),
              Screen.topLeft() + QPoint((Screen.width() - 606) / 2, (Screen.height() - 425) / 2));

    const struct {
        QWidget *Control;
        QRect Geometry;
    } Stored[] = {
        {Form.Panel1, {0, 0, 606, 241}},    {Form.Image1, {3, 3, 600, 235}},
        {Form.Panel2, {0, 240, 321, 185}},  {Form.Image2, {3, 3, 315, 179}},
        {Form.Button1, {480, 392, 75, 25}}, {Form.Memo1, {328, 248, 273, 137}},
        {Form.Button2, {360, 392, 73, 25}},
    };
    for (const auto &Row : Stored) {
        EXPECT_EQ(Row.Control->geometry(), Row.Geometry) << qPrintable(Row.Control->objectName());
        EXPECT_EQ(Row.Control->font().family(), "MS Sans Serif")
            << qPrintable(Row.Control->objectName());
        EXPECT_EQ(Row.Control->font().pixelSize(), 11) << qPrintable(Row.Control->objectName());
    }

    // Panel2 lies over the last row of Panel1.
    EXPECT_EQ(Form.children().indexOf(Form.Panel1) < Form.children().indexOf(Form.Panel2), true);
    EXPECT_EQ(Form.Image1->Picture().size(), QSize(600, 232));
    EXPECT_FALSE(Form.Image1->Stretch());
    EXPECT_EQ(Form.Image2->Picture().size(), QSize(600, 445));
    EXPECT_TRUE(Form.Image2->Stretch());

    // The upper picture at its own size from the image's corner, the panel's
    // face in the three rows below it; the lower one scaled into the whole
    // image (corners compared, allowing for the smoothing of the scaling).
    const QImage Upper = Form.Panel1->grab().toImage(), Lower = Form.Panel2->grab().toImage();
    const QImage &UpperPicture = Form.Image1->Picture(), &LowerPicture = Form.Image2->Picture();
    EXPECT_EQ(Upper.pixelColor(3 + 599, 3 + 231), UpperPicture.pixelColor(599, 231));
    EXPECT_EQ(Upper.pixelColor(3 + 300, 3 + 233), ToQColor(clBtnFace));
    const auto Near = [](QColor A, QColor B) {
        return std::abs(A.red() - B.red()) + std::abs(A.green() - B.green())
            + std::abs(A.blue() - B.blue())
            < 60;
    };
    EXPECT_TRUE(Near(Lower.pixelColor(3, 3), LowerPicture.pixelColor(0, 0)));
    EXPECT_TRUE(Near(Lower.pixelColor(3 + 314, 3 + 178), LowerPicture.pixelColor(599, 444)));
    EXPECT_TRUE(Near(Lower.pixelColor(3 + 157, 3 + 89), LowerPicture.pixelColor(299, 222)));

    EXPECT_EQ(Form.Button1->text(), "E&xit");
    EXPECT_EQ(Form.Button2->text(), "&Calibrate");

    EXPECT_EQ(Form.Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(Form.Memo1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(Form.Memo1->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_EQ(
        Form.Memo1->toPlainText().split('\n'),
        QStringList(
            {"Select which type of card to set up.",
             "The top image is for the 16-channel or 8-channel model.  The bottom image is for "
             "the 6-channel, 4-channel, or 2-channel model.",
             "This program will execute the appropriate settings program when you click the "
             "card's image.",
             "If there is an error, you can manually run Larkfield for the 16/8 models, or "
             "Wrenfield for the 6/4/2 models; both are in the folder of Settings or on your PATH.",
             "The Calibrate button will run Calib, a graphical calibration program capable "
             "of calibrating any of these models."}));
}

// Pressing and releasing on a picture or on the bevel around it.
struct PressCase {
    const char *Name;
    std::function<QWidget *(TForm1 &)> Target;
    std::function<TPanel *(TForm1 &)> Panel;
    QPoint At;
    QString Program;
};

void PrintTo(const PressCase &Case, std::ostream *Out) { *Out << Case.Name; }

class SelectorPress : public testing::TestWithParam<PressCase> {};

TEST_P(SelectorPress, LowersThePanelAndStartsItsProgramOnRelease)
{
    const PressCase &Case = GetParam();
    Folders Programs;
    Install(Programs.BesideProgram(), AllPrograms);
    TForm1 Form;
    TPanel *Panel = Case.Panel(Form);
    QWidget *Target = Case.Target(Form);
    const QColor Raised = ToQColor(clBtnHighlight), Lowered = ToQColor(clBtnShadow);
    ASSERT_NE(Raised, Lowered);
    ASSERT_EQ(OuterBevelPixel(Panel), Raised);

    QTest::mousePress(Target, Qt::LeftButton, {}, Case.At);
    EXPECT_EQ(Panel->BevelOuter(), bvLowered);
    EXPECT_EQ(OuterBevelPixel(Panel), Lowered);

    QTest::mouseRelease(Target, Qt::LeftButton, {}, Case.At);
    EXPECT_EQ(Panel->BevelOuter(), bvRaised);
    EXPECT_EQ(OuterBevelPixel(Panel), Raised);
    EXPECT_EQ(Programs.WaitForStarts(1), QStringList{Case.Program});

    // The selector does not ask whether the program already runs.
    QTest::mouseClick(Target, Qt::LeftButton, {}, Case.At);
    EXPECT_EQ(Programs.WaitForStarts(2), QStringList({Case.Program, Case.Program}));
    EXPECT_EQ(Panel->BevelOuter(), bvRaised);
}

INSTANTIATE_TEST_SUITE_P(Pictures, SelectorPress,
                         testing::Values(PressCase{"UpperPicture",
                                                   [](TForm1 &F) { return F.Image1; },
                                                   [](TForm1 &F) { return F.Panel1; },
                                                   {300, 100},
                                                   "Larkfield"},
                                         // Below the 232 rows of the picture, still on the image.
                                         PressCase{"UpperImageBelowPicture",
                                                   [](TForm1 &F) { return F.Image1; },
                                                   [](TForm1 &F) { return F.Panel1; },
                                                   {10, 233},
                                                   "Larkfield"},
                                         PressCase{"UpperBevel",
                                                   [](TForm1 &F) { return F.Panel1; },
                                                   [](TForm1 &F) { return F.Panel1; },
                                                   {1, 1},
                                                   "Larkfield"},
                                         PressCase{"LowerPicture",
                                                   [](TForm1 &F) { return F.Image2; },
                                                   [](TForm1 &F) { return F.Panel2; },
                                                   {150, 90},
                                                   "Wrenfield"},
                                         PressCase{"LowerBevel",
                                                   [](TForm1 &F) { return F.Panel2; },
                                                   [](TForm1 &F) { return F.Panel2; },
                                                   {319, 183},
                                                   "Wrenfield"}),
                         [](const testing::TestParamInfo<PressCase> &Info) {
                             return std::string(Info.param.Name);
                         });

// A double click, as the window system delivers it (press, release, double
// click, release), starts two instances: the selector neither debounces nor
// asks whether the program already runs. The panel comes up raised.
TEST(Selector, DoubleClickOnAPictureStartsItsProgramTwice)
{
    Folders Programs;
    Install(Programs.BesideProgram(), AllPrograms);
    TForm1 Form;
    Form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
    QTest::mouseDClick(Form.windowHandle(), Qt::LeftButton, {},
                       Form.Image2->mapTo(&Form, QPoint(150, 90)));
    EXPECT_EQ(Programs.WaitForStarts(2), QStringList({"Wrenfield", "Wrenfield"}));
    EXPECT_EQ(Form.Panel2->BevelOuter(), bvRaised);
    EXPECT_EQ(Form.Panel1->BevelOuter(), bvRaised);
}

TEST(Selector, CalibrateButtonAndAltCStartCalib)
{
    Folders Programs;
    Install(Programs.BesideProgram(), AllPrograms);
    TForm1 Form;
    Form.show();
    QApplication::setActiveWindow(&Form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Form));

    QTest::mouseClick(Form.Button2, Qt::LeftButton);
    EXPECT_EQ(Programs.WaitForStarts(1), QStringList{"Calib"});
    QTest::keyClick(&Form, Qt::Key_C, Qt::AltModifier);
    EXPECT_EQ(Programs.WaitForStarts(2), QStringList({"Calib", "Calib"}));
    EXPECT_TRUE(Form.isVisible());
}

// The panels take no focus, so the window opens with "E&xit" focused; Tab
// runs Exit, memo, Calibrate and round again, also out of the memo.
TEST(Selector, TabOrder)
{
    TForm1 Form;
    Form.show();
    QApplication::setActiveWindow(&Form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Form));
    EXPECT_EQ(QApplication::focusWidget(), Form.Button1);
    for (QWidget *Next : {static_cast<QWidget *>(Form.Memo1), static_cast<QWidget *>(Form.Button2),
                          static_cast<QWidget *>(Form.Button1)}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), Next) << qPrintable(Next->objectName());
    }
    EXPECT_EQ(Form.Memo1->toPlainText().count('\t'), 0);
}

// A started program is a process of its own: it runs on after the selector
// has ended through "E&xit", and after a hangup of the selector's process
// group, as when the terminal that started Settings is closed. The selector
// runs in a process of its own here; the stand-in records its start only when
// the test releases it, after both.
TEST(Selector, StartedProgramOutlivesTheSelector)
{
    Folders Programs;
    Install(Programs.BesideProgram(), AllPrograms);
    const QString Release = Programs.Log() + ".release";

    QProcess Selector;
    QProcessEnvironment Environment = QProcessEnvironment::systemEnvironment();
    Environment.insert("QT_QPA_PLATFORM", "offscreen");
    Environment.insert("TESS_SELECTOR_PROGRAM_FOLDER", Programs.BesideProgram());
    Environment.insert("TESS_STANDIN_HOLD", Release);
    Selector.setProcessEnvironment(Environment);
    Selector.setChildProcessModifier([] { ::setpgid(0, 0); });
    Selector.start(TESS_SELECTOR_CHILD, {});
    ASSERT_TRUE(Selector.waitForStarted());
    const pid_t Group = static_cast<pid_t>(Selector.processId());
    ASSERT_TRUE(Selector.waitForFinished(30000));
    EXPECT_EQ(Selector.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(Selector.exitCode(), 0) << Selector.readAllStandardError().toStdString();
    ::kill(-Group, SIGHUP);

    EXPECT_EQ(Programs.Started(), QStringList());
    QFile ReleaseFile(Release);
    ASSERT_TRUE(ReleaseFile.open(QIODevice::WriteOnly));
    ReleaseFile.close();
    EXPECT_EQ(Programs.WaitForStarts(1), QStringList{"Larkfield"});
}

// Alt+X closes the window, and closing it ends the event loop, as the end of
// the program.
TEST(Selector, AltXClosesTheWindowAndEndsTheProgram)
{
    TForm1 Form;
    Form.show();
    QApplication::setActiveWindow(&Form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Form));
    bool GaveUp = false;
    QTimer::singleShot(0, &Form, [&] { QTest::keyClick(&Form, Qt::Key_X, Qt::AltModifier); });
    QTimer::singleShot(10000, qApp, [&] {
        GaveUp = true;
        QCoreApplication::quit();
    });
    QApplication::exec();
    EXPECT_FALSE(Form.isVisible());
    EXPECT_FALSE(GaveUp);
}

// Without the programs beside the selector nothing starts and nothing is
// shown, also when the current directory holds programs of those names and
// PATH names the current directory; the panels come up again.
class SelectorWithoutPrograms : public testing::TestWithParam<bool> {};

TEST_P(SelectorWithoutPrograms, StartsNothing)
{
    Folders Programs;
    if (GetParam())
        Install(Programs.Current(), AllPrograms);
    TForm1 Form;
    Form.show();
    QApplication::setActiveWindow(&Form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Form));
    const int WindowsBefore = QApplication::topLevelWidgets().size();

    QTest::mouseClick(Form.Image1, Qt::LeftButton, {}, {300, 100});
    QTest::mouseClick(Form.Image2, Qt::LeftButton, {}, {150, 90});
    int Clicks = 0;
    QObject::connect(Form.Button2, &QPushButton::clicked, [&] { ++Clicks; });
    QTest::mouseClick(Form.Button2, Qt::LeftButton);
    QTest::keyClick(&Form, Qt::Key_C, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Clicks == 2; }));

    EXPECT_EQ(Form.Panel1->BevelOuter(), bvRaised);
    EXPECT_EQ(Form.Panel2->BevelOuter(), bvRaised);
    EXPECT_TRUE(Form.isVisible());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(QApplication::topLevelWidgets().size(), WindowsBefore);
    Programs.ExpectNothingStarted();
}

INSTANTIATE_TEST_SUITE_P(Folders, SelectorWithoutPrograms, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool> &Info) {
                             return Info.param ? "ProgramsInCurrentDirectoryOnly"
                                               : "NoProgramsAnywhere";
                         });
