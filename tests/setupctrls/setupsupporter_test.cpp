// The setup supporter's windows: what it builds on a host main window, the
// help text byte for byte and as shown, the card list from the real
// simulated driver, and the timer that shows the help window.

#include "setupctrls/helpform.h"
#include "setupctrls/pciform.h"
#include "setupctrls/setupsupporter.h"
#include "setupctrls/techform.h"

#include "driver/lltessdrv.h"
#include "support/eventloop.h"
#include "support/simdriverenv.h"

#include "platform/application.h"
#include "platform/colors.h"
#include "platform/fonts.h"
#include "platform/messagebox.h"
#include "platform/timerwindow.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QThread>
#include <QWindow>

#include <gtest/gtest.h>

#include <climits>
#include <initializer_list>
#include <memory>
#include <string>

using platform::Application;

namespace {

// Makes Form the application's main window for as long as the object lives.
class ScopedMainForm {
public:
    // The previous main form is held in a QPointer, so if that window is deleted meanwhile, the
    // destructor restores null rather than a dangling pointer.
    explicit ScopedMainForm(QWidget *Form) : FPrevious(Application()->MainForm())
    {
        Application()->SetMainForm(Form);
    }
    // The main form is restored when the object goes out of scope, including when an ASSERT ends
    // the case early.
    ~ScopedMainForm() { Application()->SetMainForm(FPrevious); }

private:
    QPointer<QWidget> FPrevious;
};

// A main window as the setup programs have it: a client area and a menu bar
// whose "&File" menu holds "&Exit".
std::unique_ptr<QMainWindow> MakeHost(const QString &FileCaption = QStringLiteral("&File"))
{
    // The tests below expect these values: the 889 x 645 size and the central widget are where the
    // heading is placed, and "&Exit" is the item that the supporter's "DisplayPCI" item goes in
    // front of.
    auto Host = std::make_unique<QMainWindow>();
    Host->setCentralWidget(new QWidget(Host.get()));
    Host->resize(889, 645);
    // The supporter finds this menu by its caption: the case that passes "File" without the
    // ampersand gets no "DisplayPCI" item, although its cards window is still built.
    QMenu *File = Host->menuBar()->addMenu(FileCaption);
    File->addAction(QStringLiteral("&Exit"));
    Host->menuBar()->addMenu(QStringLiteral("&Help"));
    return Host;
}

// An empty memo gives a list with one empty string, not an empty list, because split keeps empty
// parts.
QStringList MemoLines(const QPlainTextEdit *Memo) { return Memo->toPlainText().split(u'\n'); }

// Every message box is recorded and answered with OK; the idle hook is
// cleared after each case.
class Supporter : public testing::Test {
protected:
    // Called once for the suite, before any case builds a form whose font family the tests check.
    static void SetUpTestSuite() { RegisterFontSubstitutions(); }
    // The idle hook captures the supporter's raw pointer, and the supporter goes away with Host
    // when the case ends; clearing the hook keeps a hook that was never unhooked from reaching
    // that object in a later case.
    void TearDown() override { Application()->SetOnIdle(nullptr); }

    // Hooks the supporter to the idle event, as the main window's OnCreate does.
    void HookIdle()
    {
        // The lambda copies the pointer as it is when the hook is set, so reassigning Sup later
        // does not redirect a hook that is already set.
        Application()->SetOnIdle(
            [S = Sup](platform::TApplication *Sender, bool &Done) { S->AppIdle(Sender, Done); },
            Sup);
    }
    void DescribeCards(QStringList Descriptions)
    {
        // Descriptions is captured by value, so the handler outlives the caller's list. Each asked
        // index is recorded in Asked, in order. QStringList::value gives an empty string for an
        // index out of range, and the card list treats an empty string as a card that is not
        // described.
        Sup->OnGetCardString = [this, Descriptions](QObject *Sender, int CardIndex) {
            EXPECT_EQ(Sender, Sup);
            Asked << CardIndex;
            return Descriptions.value(CardIndex);
        };
    }

    // Members are built in declaration order: the host first, then the supporter with the host as
    // its parent, then Main, which makes the host the main form. In reverse order, Main restores
    // the previous main form before the host is destroyed.
    std::unique_ptr<QMainWindow> Host = MakeHost();
    TSetupSupporter *Sup = new TSetupSupporter(Host.get());
    ScopedMainForm Main{Host.get()};
    QList<int> Asked;
    QStringList Boxes;
    // Every box is answered with OK, and only its text is kept for the checks.
    platform::ScopedMessageBoxHandler Handler{
        [this](const QString &Text, const QString &, unsigned) {
            Boxes << Text;
            return platform::IDOK;
        }};
};

TEST_F(Supporter, StartsWithTheConstructorsValues)
{
    EXPECT_EQ(Sup->CompanyName(), "");
    EXPECT_EQ(Sup->CardNameA(), "");
    EXPECT_EQ(Sup->CardNameB(), "");
    EXPECT_FALSE(Sup->UseCardNameB());
    EXPECT_EQ(Sup->CallHow(), "");
    EXPECT_FALSE(Sup->MultiPort());
    EXPECT_EQ(Sup->Channels(), 8);
    // The default comes from the constructor here, not from the stored property default.
    EXPECT_TRUE(Sup->ChangeButtons()) << "stored default False, constructor value True";
    EXPECT_TRUE(Sup->bSeries());
    EXPECT_FALSE(Sup->OnGetCardString || Sup->Calibration().OnGetCalibString
                 || Sup->Calibration().OnBeginCalib() || Sup->Calibration().OnStartButtonClick
                 || Sup->Calibration().OnStopButtonClick);
    EXPECT_FALSE(Sup->Calibration().Calibrating());
    EXPECT_FALSE(Sup->ShowHelpPending());
    EXPECT_FALSE(Sup->WindowHandle()->TimerRunning(TSetupSupporter::TimerId));
    EXPECT_EQ(Sup->HelpForm(), nullptr);
    EXPECT_EQ(Sup->TechForm(), nullptr);
    EXPECT_EQ(Sup->PCIForm(), nullptr);
    EXPECT_EQ(Sup->Calibration().CalibDisplayCount(), 0);
    // Reading through the Qt property system shows that Channels is a declared property that
    // returns the same 8.
    EXPECT_EQ(Sup->property("Channels").toInt(), 8);
}

// ---- The help text ------------------------------------------------------

const QByteArray HelpHead
    = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fswiss\\fprq2\\fcharset0 "
      "Verdana;}}{\\colortbl\\red64\\green64\\blue64;\\red255\\green255\\blue64;\\red64\\green64"
      "\\blue255;\\red255\\green64\\blue64;}\\viewkind4\\uc1\\pard\\f0\\fs32\\cf0\r\n{\\b ";
// This fixed middle of the document follows the title. In RTF, \fs counts half-points, so the
// \fs24 here is 12 points and the \fs32 in the head is 16 points.
const QByteArray HelpBody
    = " Settings Program}\\par\\par\\fs24\r\n"
      "This program will help you configure the option jumpers and settings associated with this "
      "product. You should have the product in-hand when first using this program.\\par\\par\r\n"
      "{\\cf1\\fs24\\b Yellow circles} provide information on configuring jumpers and "
      "switches.\\par\\par\r\n"
      "{\\cf2\\fs24\\b Blue circles} are informational only. They provide information on standard "
      "and optional features of the product family.\\par\\par\r\n"
      "{\\cf3\\fs24\\b Red circles} handle calibration and types of configuration that require "
      "actually controlling the hardware device. Run this settings program again once the card is "
      "installed. Repeat the {\\cf1 setup circles} (using the same settings) to configure this "
      "program, then perform the {\\cf3 calibration circles}.\\par\\par\r\n"
      "Mouse over the highlight circles to see configuration or information popups for {\\cf1 "
      "setup}, {\\cf2 features}, and {\\cf3 calibration}. Click a highlight circle to make its popup "
      "remain on-screen. You can have all or as many of these popups onscreen at the same time as "
      "you desire.\\par\\par\r\n";
// The note paragraph is inserted only when MultiPort is set, between the body and the card-list
// paragraph.
const QByteArray HelpNote
    = "{\\fs32\\b Note:} Make sure to set the jumpers for each option group \\emdash  the "
      "configuration options for each port are handled identically; this program only shows the "
      "setup once, but you need to perform this setup for each group of options on your "
      "device.\\par\\par\r\n";

struct HelpCase {
    const char *Name;
    const char *CompanyName;
    bool UseCardNameB;
    bool bSeries;
    bool MultiPort;
    // The case only decides whether OnGetCardString is assigned; the card-list paragraph appears
    // in exactly the cases where this is set.
    bool ListsCards;
    QByteArray Title;    // between "{\b " and " Settings Program}"
    QByteArray CardList; // the "To see a list of" paragraph, or empty
};

// This gives GoogleTest the case name to print in failure messages, instead of a byte dump of the
// struct.
void PrintTo(const HelpCase &Case, std::ostream *Out) { *Out << Case.Name; }

class HelpText : public testing::TestWithParam<HelpCase> {};

TEST_P(HelpText, IsAssembledByteForByte)
{
    const HelpCase &Case = GetParam();
    // The help text depends only on the properties, so a supporter with no parent and no main
    // window is enough here.
    TSetupSupporter Sup;
    Sup.SetCompanyName(QString::fromUtf8(Case.CompanyName));
    Sup.SetCardNameA("PCI-VRX-2/4/6");
    Sup.SetCardNameB("PCI-KTM-2/4/6");
    Sup.SetUseCardNameB(Case.UseCardNameB);
    Sup.SetbSeries(Case.bSeries);
    Sup.SetMultiPort(Case.MultiPort);
    // A handler that returns nothing is enough, because only whether the handler is assigned
    // matters to the text.
    if (Case.ListsCards)
        Sup.OnGetCardString = [](QObject *, int) { return QString(); };

    // The document is put together in this order: head, title, body, optional note, optional card
    // list, and then the brace that closes the RTF group opened by the head.
    const QByteArray Expected = HelpHead + Case.Title + HelpBody + (Case.MultiPort ? HelpNote : "")
        + Case.CardList + "}";
    // The texts are compared as std::string, so a mismatch prints both documents in full.
    EXPECT_EQ(Sup.HelpText().toStdString(), Expected.toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    Properties, HelpText,
    testing::Values(
        HelpCase{"SetupPrograms", "NORVEX", false, true, true, true, "NORVEX PCI-VRX-2/4/6 Series",
                 "To see a list of PCI-VRX-2/4/6 cards installed, click \"Display PCI-VRX-2/4/6 "
                 "Cards Installed\" under the File menu.\\par\\par\r\n"},
        HelpCase{"CardNameB", "NORVEX", true, true, true, true, "NORVEX PCI-KTM-2/4/6 Series",
                 "To see a list of PCI-KTM-2/4/6 cards installed, click \"Display PCI-KTM-2/4/6 "
                 "Cards Installed\" under the File menu.\\par\\par\r\n"},
        HelpCase{"NoSeriesNoNoteNoList", "NORVEX", false, false, false, false,
                 "NORVEX PCI-VRX-2/4/6", ""},
        HelpCase{"CardNameBWithoutSeriesOrList", "NORVEX", true, false, true, false,
                 "NORVEX PCI-KTM-2/4/6", ""},
        HelpCase{"ListWithoutNote", "NORVEX", false, true, false, true,
                 "NORVEX PCI-VRX-2/4/6 Series",
                 "To see a list of PCI-VRX-2/4/6 cards installed, click \"Display PCI-VRX-2/4/6 "
                 "Cards Installed\" under the File menu.\\par\\par\r\n"},
        // RTF's own characters in a name are escaped, anything beyond ASCII
        // is a Unicode escape: the name cannot break the document.
        HelpCase{"NameWithRtfCharacters", "A{B}\\C Caf\xc3\xa9", false, true, false, false,
                 "A\\{B\\}\\\\C Caf\\u233? PCI-VRX-2/4/6 Series", ""}));

// One run of text as shown: its characters and their look.
struct TextRun {
    QString Text;
    bool Bold;
    QColor Color;
    double Points;
};

// Each block is walked fragment by fragment. A fragment is a stretch of text with a single
// character format, so each differently styled phrase, such as a coloured or bold span, comes out
// as its own run.
QList<TextRun> TextRuns(const QTextDocument *Document)
{
    QList<TextRun> Result;
    for (QTextBlock Block = Document->begin(); Block.isValid(); Block = Block.next()) {
        for (auto It = Block.begin(); !It.atEnd(); ++It) {
            const QTextCharFormat Format = It.fragment().charFormat();
            // fontPointSize() is 0 when a fragment's format sets no size, so a run that only
            // inherits its size would fail the 12-point checks.
            Result << TextRun{It.fragment().text(), Format.fontWeight() == QFont::Bold,
                              Format.foreground().color(), Format.fontPointSize()};
        }
    }
    return Result;
}

// The first run whose text matches exactly is returned. The pointer points into All, so it stays
// valid only as long as that list lives and is not changed.
const TextRun *FindRun(const QList<TextRun> &All, const QString &Text)
{
    for (const TextRun &R : All) {
        if (R.Text == Text)
            return &R;
    }
    return nullptr;
}

TEST_F(Supporter, HelpWindowShowsTheTextWithItsBoldRunsColoursAndSizes)
{
    Sup->SetCompanyName("NORVEX");
    Sup->SetCardNameA("PCI-VRX-2/4/6");
    Sup->SetMultiPort(true);
    DescribeCards({});
    // A simulated driver with no card lines is enough, because only the help text is examined; the
    // card-list paragraph still appears because OnGetCardString is assigned.
    SimDriverEnv Driver({});
    Sup->CreateSupportWindows();
    ASSERT_NE(Sup->HelpForm(), nullptr);
    const QTextDocument *Document = Sup->HelpForm()->HelpRich->document();

    const QStringList Paragraphs = Document->toPlainText().split(u'\n');
    // Each "\par\par" ends a text paragraph and then an empty one. Eight text paragraphs (title,
    // introduction, yellow, blue, red, mouse-over, note, list) give 16, and the document's
    // trailing empty block makes 17.
    ASSERT_EQ(Paragraphs.size(), 17) << Document->toPlainText().toStdString();
    EXPECT_EQ(Paragraphs[0], "NORVEX PCI-VRX-2/4/6 Series Settings Program");
    EXPECT_EQ(Paragraphs[1], "");
    EXPECT_TRUE(Paragraphs[4].startsWith("Yellow circles provide information"));
    EXPECT_TRUE(Paragraphs[8].endsWith("then perform the calibration circles."));
    // In the RTF, "\emdash" is followed by two spaces: the first ends the control word, and the
    // second is text, so the dash shows with one space on each side.
    EXPECT_TRUE(Paragraphs[12].startsWith(
        QString::fromUtf8("Note: Make sure to set the jumpers for each option group \u2014 the ")));
    EXPECT_EQ(Paragraphs[13], "");
    EXPECT_EQ(Paragraphs[14],
              "To see a list of PCI-VRX-2/4/6 cards installed, click \"Display "
              "PCI-VRX-2/4/6 Cards Installed\" under the File menu.");
    EXPECT_EQ(Paragraphs[15] + Paragraphs[16], "") << "the last paragraph mark";

    const QList<TextRun> All = TextRuns(Document);
    // These match the \colortbl entries in order: \cf0 is dark grey, \cf1 yellow, \cf2 blue and
    // \cf3 red.
    const QColor Grey(64, 64, 64), Yellow(255, 255, 64), Blue(64, 64, 255), Red(255, 64, 64);
    const struct {
        const char *Text;
        bool Bold;
        QColor Color;
        double Points;
    } Expected[] = {
        {"NORVEX PCI-VRX-2/4/6 Series Settings Program", true, Grey, 16},
        {"Yellow circles", true, Yellow, 12},
        {"Blue circles", true, Blue, 12},
        {"Red circles", true, Red, 12},
        {"setup circles", false, Yellow, 12},
        {"calibration circles", false, Red, 12},
        {"setup", false, Yellow, 12},
        {"features", false, Blue, 12},
        {"calibration", false, Red, 12},
        {"Note:", true, Grey, 16},
    };
    for (const auto &E : Expected) {
        const TextRun *R = FindRun(All, E.Text);
        ASSERT_NE(R, nullptr) << E.Text;
        EXPECT_EQ(R->Bold, E.Bold) << E.Text;
        EXPECT_EQ(R->Color, E.Color) << E.Text;
        EXPECT_EQ(R->Points, E.Points) << E.Text;
    }
    // Everything else is plain dark grey 12-point text.
    int Plain = 0;
    // Runs that are neither bold nor coloured count as plain text; requiring more than five of
    // them keeps this check from passing on an empty list.
    for (const TextRun &R : All) {
        if (R.Bold || R.Color != Grey)
            continue;
        EXPECT_EQ(R.Points, 12) << R.Text.toStdString();
        ++Plain;
    }
    EXPECT_GT(Plain, 5);
    // The cursor is checked at position 0, so the window opens at the top of the text and is not
    // scrolled to its end.
    EXPECT_EQ(Sup->HelpForm()->HelpRich->textCursor().position(), 0) << "shown from its start";
}

// ---- The windows ----------------------------------------------------------

TEST_F(Supporter, BuildsHeadingHelpSupportAndCardsWindowsOnTheMainWindow)
{
    Sup->SetCompanyName("NORVEX");
    Sup->SetCardNameA("PCI-VRX-2/4/6");
    Sup->SetCardNameB("PCI-KTM-2/4/6");
    Sup->SetCallHow("weekdays at 555-0142");
    DescribeCards({"Card 0"});
    // One card line gives the simulated driver a single card, which is asked for as index 0 and
    // described as "Card 0".
    SimDriverEnv Driver({"0x6C98 0xE800 0xEC00"});
    Sup->CreateSupportWindows();

    QLabel *Heading = Sup->HeaderLabel();
    ASSERT_NE(Heading, nullptr);
    EXPECT_EQ(Heading->objectName(), "HeaderLabel");
    // The heading sits on the central widget, not on the main window, at its top-left corner and
    // across its full width.
    EXPECT_EQ(Heading->parentWidget(), Host->centralWidget());
    EXPECT_EQ(Heading->text(), "PCI-VRX-2/4/6 Series Settings Program");
    EXPECT_EQ(Heading->font().family(), "Tahoma");
    EXPECT_EQ(Heading->font().pixelSize(), 24);
    EXPECT_TRUE(Heading->font().bold());
    EXPECT_EQ(Heading->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(FromQColor(Heading->palette().color(QPalette::WindowText)), clBlack);
    EXPECT_EQ(Heading->geometry().topLeft(), QPoint(0, 0));
    EXPECT_EQ(Heading->width(), Host->centralWidget()->width());
    Host->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Host.get()));
    // processEvents delivers the resize, so the central widget, and with it the heading, takes the
    // new width of 1000.
    Host->resize(1000, 700);
    QCoreApplication::processEvents();
    EXPECT_EQ(Heading->width(), Host->centralWidget()->width())
        << "the heading stays across the top";
    EXPECT_EQ(Heading->width(), 1000);

    THelpForm *Help = Sup->HelpForm();
    ASSERT_NE(Help, nullptr);
    EXPECT_EQ(Help->objectName(), "HelpForm");
    EXPECT_EQ(Help->parent(), Host.get());
    EXPECT_EQ(Help->windowTitle(), "Instructions for Settings utility");
    EXPECT_EQ(Help->Position(), TSupportForm::poMainFormCenter);
    EXPECT_FALSE(Help->isVisible()) << "the timer shows it, later";
    EXPECT_EQ(Help->HelpLabel->text(), "How to use this program");
    EXPECT_EQ(Help->HelpLabel->font().family(), "Verdana");
    EXPECT_EQ(Help->HelpLabel->font().pixelSize(), 16);
    EXPECT_EQ(Help->HelpLabel->geometry().topLeft(), QPoint(0, 0));
    EXPECT_EQ(Help->HelpLabel->width(), Help->width());
    EXPECT_TRUE(Help->HelpRich->isReadOnly());
    EXPECT_EQ(Help->HelpRich->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(FromQColor(Help->HelpRich->palette().color(QPalette::Base)), TColor(0x00DDDDDD));
    EXPECT_EQ(Help->StartButton->text(), "Start");
    EXPECT_TRUE(Help->StartButton->isDefault());
    // Fitted: 305 wide, the button's bottom (130) plus 8. The offscreen
    // screen (800 x 600) scales by 1.
    EXPECT_EQ(Help->size(), QSize(305, 138));
    // The label takes the top 24 pixels and the rich text runs from 24 to 97, 8 pixels above the
    // button at 105. The button is centred: (305 - 173) / 2 = 66.
    EXPECT_EQ(Help->HelpRich->geometry(), QRect(0, 24, 305, 73));
    EXPECT_EQ(Help->StartButton->geometry(), QRect(66, 105, 173, 25));

    TTechForm *Tech = Sup->TechForm();
    ASSERT_NE(Tech, nullptr);
    EXPECT_EQ(Tech->objectName(), "TechForm");
    EXPECT_EQ(Tech->windowTitle(), "Technical Support");
    EXPECT_FALSE(Tech->isVisible());
    // The memo has three lines. The company name appears in the first and third, and CallHow is
    // inserted after "call us" in the first.
    const QStringList TechLines = MemoLines(Tech->TechMemo);
    ASSERT_EQ(TechLines.size(), 3);
    EXPECT_EQ(TechLines[0],
              "There are several ways to get technical support. First and fastest is to skim the "
              "relevant sections of the manual. However, some questions require personal "
              "assistance, and NORVEX stands ready to provide that help. You can call us weekdays "
              "at 555-0142 for any of your product questions.");
    EXPECT_EQ(TechLines[1], "");
    EXPECT_EQ(TechLines[2],
              "In order to provide the best and fastest support possible, we ask that you be at "
              "your computer when you call, and have the NORVEX product manual and Softlane CD at "
              "hand.");
    EXPECT_TRUE(Tech->TechMemo->isReadOnly());
    // The memo spans 8 to 313 across and 8 to 97 down, so the window is 305 + 16 = 321 wide, and
    // 105 + 25 + 8 = 138 high below Close.
    EXPECT_EQ(Tech->TechMemo->geometry(), QRect(8, 8, 305, 89));
    // Fitted with the controls' 8-pixel margin on all sides, Close centred.
    EXPECT_EQ(Tech->size(), QSize(321, 138));
    // Close is centred in the window: (321 - 73) / 2 = 124.
    EXPECT_EQ(Tech->CloseButton->geometry(), QRect(124, 105, 73, 25));

    TPCIForm *Cards = Sup->PCIForm();
    ASSERT_NE(Cards, nullptr);
    EXPECT_EQ(Cards->objectName(), "PCIForm");
    EXPECT_EQ(Cards->windowTitle(), "PCI-VRX-2/4/6 Cards installed");
    EXPECT_TRUE(Cards->isVisible()) << "shown at once";
    EXPECT_TRUE(Cards->PCIMemo->isVisible() && Cards->CloseButton->isVisible());
    EXPECT_EQ(Cards->PCIMemo->font().family(), "Tahoma");
    EXPECT_EQ(Cards->PCIMemo->font().pixelSize(), 13);
    EXPECT_TRUE(Cards->PCIMemo->font().bold());
    EXPECT_EQ(MemoLines(Cards->PCIMemo), QStringList{"Card 0"});
    EXPECT_EQ(Cards->size(), QSize(321, 138));
    // (320 - 73) / 2 = 123.5 truncates to 123, so this Close sits one pixel left of the support
    // window's Close, which is 124.
    EXPECT_EQ(Cards->CloseButton->geometry(), QRect(123, 105, 73, 25))
        << "centred on the new window's 320 pixels, not again after fitting";

    // The File menu is the menu bar's first action. The supporter puts its item in front of
    // "&Exit", which is why the menu now has two actions.
    QMenu *File = Host->menuBar()->actions().value(0)->menu();
    ASSERT_EQ(File->actions().size(), 2);
    QAction *Display = File->actions().value(0);
    EXPECT_EQ(Display->objectName(), "DisplayPCI");
    EXPECT_EQ(Display->text(), "Display PCI-VRX-2/4/6 Cards Installed");
    EXPECT_EQ(Display->parent(), File);
    EXPECT_EQ(File->actions().value(1)->text(), "&Exit");
}

// Dialogs of the main window: transient for it, so that the window manager
// minimizes, restores and stacks them with it, and never keeps them above
// other programs. They keep the buttons of an ordinary window.
TEST_F(Supporter, WindowsAreDialogsOfTheMainWindow)
{
    DescribeCards({"Card 0"});
    SimDriverEnv Driver({"0x6C98 0xE800 0xEC00"});
    // The host is shown first so that it has a native window, which Host->windowHandle() needs for
    // the transient-parent comparison below.
    Host->show();
    Sup->CreateSupportWindows();
    for (TSupportForm *Form :
         std::initializer_list<TSupportForm *>{Sup->HelpForm(), Sup->TechForm(), Sup->PCIForm()}) {
        SCOPED_TRACE(Form->objectName().toStdString());
        Form->show();
        EXPECT_EQ(Form->windowType(), Qt::Dialog);
        EXPECT_FALSE(Form->windowFlags() & Qt::WindowStaysOnTopHint);
        // The flags are masked and compared for equality, so both the minimize and the maximize
        // buttons must be present, not just one of them.
        EXPECT_EQ(Form->windowFlags() & Qt::WindowMinMaxButtonsHint, Qt::WindowMinMaxButtonsHint);
        ASSERT_NE(Form->windowHandle(), nullptr);
        EXPECT_EQ(Form->windowHandle()->transientParent(), Host->windowHandle());
    }
}

TEST_F(Supporter, CardNameBIsUsedEverywhereWhenChosen)
{
    Sup->SetCardNameA("PCI-VRX-2/4/6");
    Sup->SetCardNameB("PCI-KTM-2/4/6");
    Sup->SetUseCardNameB(true);
    DescribeCards({"Card 0"});
    SimDriverEnv Driver({"0x6C98 0xE800 0xEC00"});
    Sup->CreateSupportWindows();
    EXPECT_EQ(Sup->HeaderLabel()->text(), "PCI-KTM-2/4/6 Series Settings Program");
    EXPECT_EQ(Sup->PCIForm()->windowTitle(), "PCI-KTM-2/4/6 Cards installed");
    EXPECT_EQ(Host->menuBar()->actions().value(0)->menu()->actions().value(0)->text(),
              "Display PCI-KTM-2/4/6 Cards Installed");
    // No "VRX" anywhere in the shown help text means CardNameA is replaced in the help document
    // too, not only in the heading, title and menu.
    EXPECT_FALSE(Sup->HelpForm()->HelpRich->toPlainText().contains("VRX"));
}

TEST_F(Supporter, HelpWindowGrowsWithItsTextAndKeepsStartCentredAtTheBottom)
{
    Sup->CreateSupportWindows();
    THelpForm *Help = Sup->HelpForm();
    ASSERT_EQ(Help->size(), QSize(305, 138));
    Help->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Help));
    // What a 1024 x 768 screen makes of it: 305 x 1.28, 138 x 1.28.
    Help->resize(390, 177);
    QCoreApplication::processEvents();
    ASSERT_EQ(Help->size(), QSize(390, 177));
    // The rich text now runs from 24 to 136, Close sits 8 pixels lower at 144, and 144 + 25 + 8 =
    // 177. Close is centred at (390 - 173) / 2 = 108.5, truncated to 108.
    EXPECT_EQ(Help->HelpRich->geometry(), QRect(0, 24, 390, 112));
    EXPECT_EQ(Help->StartButton->geometry(), QRect(108, 144, 173, 25));
    EXPECT_EQ(Help->HelpLabel->width(), 390);
}

TEST(SupporterScale, FactorFollowsTheSmallerRatioAndNeverShrinks)
{
    const struct {
        int Width, Height;
        double Factor;
    } Cases[] = {{640, 480, 1.0}, {800, 600, 1.0}, {1024, 768, 1.28}, {1920, 1080, 2.4}};
    // Below 800 x 600 the factor stays at 1 and is never lower; 1024 x 768 gives the 1.28 that the
    // resize case above takes as its screen.
    for (const auto &C : Cases)
        EXPECT_DOUBLE_EQ(THelpForm::ScaleFactor(C.Width, C.Height), C.Factor)
            << C.Width << " x " << C.Height;
}

TEST_F(Supporter, WithoutCardDescriptionsNoDriverNoMenuItemNoCardsWindow)
{
    // The driver has a card, but without OnGetCardString the supporter never asks for one. The
    // heading keeps its usual caption instead of a "No ... Found" one, and the trace shows that no
    // GetNumCards call was made.
    SimDriverEnv Driver({"0x6C98 0xE800 0xEC00"});
    Sup->SetCardNameA("PCI-VRX-2/4/6");
    Sup->CreateSupportWindows();
    EXPECT_EQ(Sup->PCIForm(), nullptr);
    EXPECT_EQ(Host->findChild<TPCIForm *>(), nullptr);
    EXPECT_EQ(Host->menuBar()->actions().value(0)->menu()->actions().size(), 1);
    EXPECT_EQ(Sup->HeaderLabel()->text(), "PCI-VRX-2/4/6 Series Settings Program");
    EXPECT_TRUE(Driver.TraceCalls().filter("GetNumCards").isEmpty()) << "the driver is not asked";
    EXPECT_FALSE(Sup->HelpForm()->HelpRich->toPlainText().contains("To see a list of"));
}

TEST_F(Supporter, WithoutAFileMenuTheCardsWindowIsStillBuilt)
{
    // The fixture's window is replaced by one whose menu caption has no ampersand. A new supporter
    // is built on it, and Other makes it the main form for this case.
    Host = MakeHost(QStringLiteral("File"));
    Sup = new TSetupSupporter(Host.get());
    ScopedMainForm Other(Host.get());
    DescribeCards({"Card 0"});
    SimDriverEnv Driver({"0x6C98 0xE800 0xEC00"});
    Sup->CreateSupportWindows();
    EXPECT_EQ(Host->findChild<QAction *>("DisplayPCI"), nullptr);
    ASSERT_NE(Sup->PCIForm(), nullptr);
    EXPECT_TRUE(Sup->PCIForm()->isVisible());
}

TEST_F(Supporter, NothingIsBuiltWithoutAMainWindowOrASecondTime)
{
    // With no main form the build does nothing, and it leaves no help window pending.
    Application()->SetMainForm(nullptr);
    Sup->CreateSupportWindows();
    EXPECT_EQ(Sup->HelpForm(), nullptr);
    EXPECT_FALSE(Sup->ShowHelpPending());

    Application()->SetMainForm(Host.get());
    Sup->CreateSupportWindows();
    THelpForm *First = Sup->HelpForm();
    // A second call finds the windows already built and returns; the checks count one help form
    // and one heading on the host.
    Sup->CreateSupportWindows();
    EXPECT_EQ(Sup->HelpForm(), First);
    EXPECT_EQ(Host->findChildren<THelpForm *>().size(), 1);
    EXPECT_EQ(Host->centralWidget()->findChildren<QLabel *>("HeaderLabel").size(), 1);
}

// Close buttons, Escape and the close box hide the windows; the menu item
// brings the cards window back, as it was.
TEST_F(Supporter, ClosingHidesTheWindowsAndTheMenuItemShowsTheCardsAgain)
{
    DescribeCards({"Card 0"});
    SimDriverEnv Driver({"0x6C98 0xE800 0xEC00"});
    Sup->CreateSupportWindows();
    TPCIForm *Cards = Sup->PCIForm();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Cards));

    // Close hides the window rather than deleting it, so the menu item can show the same window
    // again with its list unchanged.
    QTest::mouseClick(Cards->CloseButton, Qt::LeftButton);
    EXPECT_FALSE(Cards->isVisible());
    Host->findChild<QAction *>("DisplayPCI")->trigger();
    EXPECT_TRUE(Cards->isVisible());
    EXPECT_EQ(MemoLines(Cards->PCIMemo), QStringList{"Card 0"});

    // Keys go to the focused Close button, which leaves Escape to its window.
    QTest::keyClick(Cards->CloseButton, Qt::Key_Escape);
    EXPECT_FALSE(Cards->isVisible());

    TTechForm *Tech = Sup->TechForm();
    Tech->show();
    // Return in the read-only memo leaves the window open, because no button is pressed by it.
    QTest::keyClick(Tech->TechMemo, Qt::Key_Return);
    EXPECT_TRUE(Tech->isVisible()) << "the support window has no default button";
    QTest::keyClick(Tech->TechMemo, Qt::Key_Escape);
    EXPECT_FALSE(Tech->isVisible());
    Tech->show();
    // close() only hides the window; the supporter keeps pointing at the same object.
    Tech->close();
    EXPECT_FALSE(Tech->isVisible());
    EXPECT_EQ(Sup->TechForm(), Tech) << "closed windows are kept, not rebuilt";
    // The driver's cards were asked for once, at build time; showing the window again does not ask
    // for them again.
    EXPECT_EQ(Asked, QList<int>{0}) << "the card list is never refreshed";
}

// The cards window opens with the focus on Close, as the support window
// does. Enter presses the focused button, though neither window has a
// default button.
TEST_F(Supporter, CloseHasTheFocusAndEnterPressesIt)
{
    DescribeCards({"Card 0"});
    SimDriverEnv Driver({"0x6C98 0xE800 0xEC00"});
    Sup->CreateSupportWindows();
    TPCIForm *Cards = Sup->PCIForm();
    // The cards window is shown and activated by the build itself, so waiting for it to become
    // active is enough before the focus is checked.
    ASSERT_TRUE(QTest::qWaitForWindowActive(Cards));
    EXPECT_EQ(QApplication::focusWidget(), Cards->CloseButton);

    const struct {
        TSupportForm *Form;
        QPushButton *Close;
    } Windows[] = {{Cards, Cards->CloseButton}, {Sup->TechForm(), Sup->TechForm()->CloseButton}};
    for (const auto &W : Windows) {
        // Return and the keypad's Enter are both checked on each window, since they are separate
        // keys.
        for (Qt::Key Key : {Qt::Key_Return, Qt::Key_Enter}) {
            SCOPED_TRACE(W.Form->objectName().toStdString() + " " + std::to_string(Key));
            W.Form->show();
            // The focus is set again each time, so the key reaches Close even though the window
            // was hidden and shown again.
            W.Close->setFocus();
            QTest::keyClick(W.Close, Key);
            EXPECT_FALSE(W.Form->isVisible());
        }
    }
}

// Enter and Escape both press Start; without a board image Start only hides.
TEST_F(Supporter, EnterAndEscapePressStartWhichHidesTheHelpWindow)
{
    Sup->CreateSupportWindows();
    THelpForm *Help = Sup->HelpForm();
    for (Qt::Key Key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        int Presses = 0;
        // The lambda captures Presses, a variable inside the loop, by reference, so the connection
        // is removed before that variable is destroyed at the end of the iteration.
        const auto Connection = QObject::connect(Help->StartButton, &QPushButton::clicked,
                                                 [&] { ++Presses; });
        for (QWidget *Focused :
             {static_cast<QWidget *>(Help->StartButton), static_cast<QWidget *>(Help->HelpRich)}) {
            Presses = 0;
            Help->show();
            QTest::keyClick(Focused, Key);
            EXPECT_EQ(Presses, 1) << Key << " on " << Focused->objectName().toStdString();
            EXPECT_FALSE(Help->isVisible()) << Key;
        }
        QObject::disconnect(Connection);
    }
    // No board image is set, so Start only hides the window and no message box opens.
    EXPECT_TRUE(Boxes.isEmpty());
}

// ---- The card list --------------------------------------------------------

struct CardListCase {
    const char *Name;
    QStringList CardLines;
    QStringList Descriptions; // by card index; empty: not one of ours
    bool bSeries;
    QList<int> Asked;
    QStringList Shown;
    const char *Heading;
};

void PrintTo(const CardListCase &Case, std::ostream *Out) { *Out << Case.Name; }

class CardList : public Supporter, public testing::WithParamInterface<CardListCase> {};

TEST_P(CardList, ListsTheDescribedCardsInDriverOrder)
{
    const CardListCase &Case = GetParam();
    // Each string in CardLines describes one card for the simulated driver, and the supporter asks
    // for the cards by index in the order the driver reports them.
    SimDriverEnv Driver(Case.CardLines);
    Sup->SetCardNameA("PCI-VRX-2/4/6");
    Sup->SetbSeries(Case.bSeries);
    DescribeCards(Case.Descriptions);
    Sup->CreateSupportWindows();
    EXPECT_EQ(Asked, Case.Asked);
    // A description's "\r\n" splits it into separate memo lines. Undescribed cards leave no line;
    // with none described, the memo shows "No Card Found".
    EXPECT_EQ(MemoLines(Sup->PCIForm()->PCIMemo), Case.Shown);
    EXPECT_EQ(Sup->HeaderLabel()->text(), Case.Heading);
    EXPECT_TRUE(Boxes.isEmpty()) << "no message box";
}

// In TwoDescribedCards all three cards are asked for, but card 1 has an empty description and is
// left out, so five lines come from cards 0 and 2. Without bSeries, the no-card heading drops
// "Series Card".
INSTANTIATE_TEST_SUITE_P(
    Driver, CardList,
    testing::Values(
        CardListCase{"TwoDescribedCards",
                     {"0x6C98 0xE800 0xEC00", "0x6CB0 0xD000 0xD400", "0x6C90 0xC000 0xC400"},
                     {"First\r\nline 2\r\nline 3", "", "Third\r\nline 2"},
                     true,
                     {0, 1, 2},
                     {"First", "line 2", "line 3", "Third", "line 2"},
                     "PCI-VRX-2/4/6 Series Settings Program"},
        CardListCase{
            "NoCard", {}, {}, true, {}, {"No Card Found"}, "No PCI-VRX-2/4/6 Series Card Found"},
        CardListCase{
            "NoCardWithoutSeries", {}, {}, false, {}, {"No Card Found"}, "No PCI-VRX-2/4/6 Found"},
        CardListCase{"NoneDescribed",
                     {"0x6CB0 0xD000 0xD400", "0x1234 0xC000 0xC400"},
                     {"", ""},
                     true,
                     {0, 1},
                     {"No Card Found"},
                     "No PCI-VRX-2/4/6 Series Card Found"}));

TEST(SupporterCards, ListedCountIsNeverNegativeNorHuge)
{
    const struct {
        int32_t Reported;
        int Listed;
    } Cases[] = {{INT32_MIN, 0}, {-1, 0}, {0, 0}, {1, 1}, {256, 256}, {257, 256}, {INT32_MAX, 256}};
    for (const auto &C : Cases)
        EXPECT_EQ(TSetupSupporter::ListedCardCount(C.Reported), C.Listed) << C.Reported;
}

// A binding without GetNumCards never calls it: no card.
TEST_F(Supporter, UnboundCardCountMeansNoCard)
{
    SimDriverEnv Driver({"0x6C98 0xE800 0xEC00"});
    // The library is loaded first so that the real binding exists and can be saved, cleared for
    // the build, and then restored.
    LLTESSDRV::LoadDriverLibrary();
    ASSERT_TRUE(LLTESSDRV::DriverLoaded);
    const LLTESSDRV::TGetNumCards Bound = LLTESSDRV::GetNumCards;
    LLTESSDRV::GetNumCards = nullptr;
    DescribeCards({"Card 0"});
    Sup->SetCardNameA("PCI-VRX-2/4/6");
    Sup->CreateSupportWindows();
    // The binding is restored right after the build and before the checks, so a failing EXPECT
    // cannot leave the driver without it for later cases.
    LLTESSDRV::GetNumCards = Bound;
    EXPECT_TRUE(Asked.isEmpty());
    EXPECT_EQ(MemoLines(Sup->PCIForm()->PCIMemo), QStringList{"No Card Found"});
    EXPECT_EQ(Sup->HeaderLabel()->text(), "No PCI-VRX-2/4/6 Series Card Found");
}

// ---- Idle and timer -------------------------------------------------------

TEST_F(Supporter, FirstIdleBuildsAndTheFirstTickShowsHelpOnce)
{
    HookIdle();
    // A single processEvents pass is not an idle moment for the supporter, so nothing is built
    // yet.
    QCoreApplication::processEvents();
    EXPECT_EQ(Sup->HelpForm(), nullptr) << "nothing before the first idle moment";

    QElapsedTimer Clock;
    Clock.start();
    ASSERT_TRUE(RunEventLoopUntil([&] { return Sup->HelpForm() != nullptr; }));
    EXPECT_FALSE(Application()->HasOnIdle()) << "the supporter unhooks itself";
    EXPECT_FALSE(Sup->HelpForm()->isVisible()) << "not before the first tick";
    EXPECT_TRUE(Sup->ShowHelpPending());
    EXPECT_TRUE(Sup->WindowHandle()->TimerRunning(TSetupSupporter::TimerId));

    ASSERT_TRUE(RunEventLoopUntil([&] { return Sup->HelpForm()->isVisible(); }));
    // The help window waits for a timer tick after the build, not less than 90 ms after the hook,
    // instead of opening with the build itself.
    EXPECT_GE(Clock.elapsed(), 90);
    EXPECT_FALSE(Sup->ShowHelpPending());
    EXPECT_FALSE(Sup->WindowHandle()->TimerRunning(TSetupSupporter::TimerId))
        << "the timer stops once the help window is shown";

    // Hidden again, it stays hidden: no second idle build, no second tick.
    THelpForm *Help = Sup->HelpForm();
    Help->hide();
    // 250 ms of event loop gives any second build or tick time to happen; the window staying
    // hidden shows that neither occurs.
    RunEventLoop(250);
    EXPECT_FALSE(Help->isVisible());
    EXPECT_EQ(Sup->HelpForm(), Help);
    EXPECT_EQ(Host->findChildren<THelpForm *>().size(), 1);
}

// An idle moment before the shown main window has painted its first frame
// builds the heading, with the caption the card list gives, and nothing
// else, and keeps the hook; the first idle moment after that paint builds
// the rest around the same heading.
TEST_F(Supporter, BuildsOnlyTheHeadingBeforeTheShownMainWindowsFirstPaint)
{
    Sup->SetCardNameA("PCI-VRX-2/4/6");
    DescribeCards({"Card 0"});
    SimDriverEnv Driver({"0x6C98 0xE800 0xEC00"});
    Host->show();
    // The window has been shown, but its expose event has not been handled yet, so no first frame
    // has been painted.
    ASSERT_FALSE(Host->windowHandle()->isExposed()) << "the expose is still queued";
    HookIdle();
    bool Done = false;
    // AppIdle is called directly, so that this idle moment falls before the expose; Done is passed
    // only because the hook's signature needs it.
    Sup->AppIdle(Application(), Done);
    QLabel *Heading = Sup->HeaderLabel();
    ASSERT_NE(Heading, nullptr);
    // The caption already says "Series Settings Program", so the card list was read for this
    // heading; one GetNumCards call in all shows that the later build reuses that list.
    EXPECT_EQ(Heading->text(), "PCI-VRX-2/4/6 Series Settings Program");
    EXPECT_TRUE(Heading->isVisible());
    EXPECT_EQ(Sup->HelpForm(), nullptr);
    EXPECT_EQ(Sup->TechForm(), nullptr);
    EXPECT_EQ(Sup->PCIForm(), nullptr);
    EXPECT_EQ(Host->menuBar()->actions().first()->menu()->actions().size(), 1) << "no menu item";
    EXPECT_TRUE(Application()->HasOnIdle());

    ASSERT_TRUE(RunEventLoopUntil([&] { return Sup->HelpForm() != nullptr; }));
    EXPECT_TRUE(Host->windowHandle()->isExposed());
    EXPECT_FALSE(Application()->HasOnIdle());
    EXPECT_EQ(Sup->HeaderLabel(), Heading) << "not built again";
    EXPECT_EQ(Host->findChildren<QLabel *>(QStringLiteral("HeaderLabel")).size(), 1);
    ASSERT_NE(Sup->PCIForm(), nullptr);
    EXPECT_EQ(MemoLines(Sup->PCIForm()->PCIMemo), QStringList{"Card 0"});
    EXPECT_EQ(Driver.TraceCalls().filter("GetNumCards").size(), 1) << "the cards are asked once";
}

// The idle build also loads what the first popup would load at its hover,
// through a window that is never shown: none is left behind, and no window's
// cursor changes.
TEST_F(Supporter, IdleBuildLeavesNoWindowOfItsOwnAndNoCursorChanged)
{
    DescribeCards({"Card 0"});
    SimDriverEnv Driver({"0x6C98 0xE800 0xEC00"});
    Host->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Host.get()));
    HookIdle();
    ASSERT_TRUE(RunEventLoopUntil([&] { return Sup->HelpForm() != nullptr; }));
    for (const QWindow *Each : QGuiApplication::allWindows()) {
        // Every window still open belongs to a widget, so the hidden window used to load ahead of
        // time is gone.
        EXPECT_TRUE(Each->inherits("QWidgetWindow")) << "a window of no widget is left";
        EXPECT_EQ(Each->cursor().shape(), Qt::ArrowCursor);
    }
    // The host has no cursor set on it, so nothing the build changed is left over.
    EXPECT_FALSE(Host->testAttribute(Qt::WA_SetCursor));
}

// Each window opens centred by its frame on the main window's frame, below
// the menu bar, and keeps the place the user gives it.
TEST_F(Supporter, WindowsOpenCentredOnTheMainWindowAndKeepTheirPlace)
{
    DescribeCards({"Card 0"});
    SimDriverEnv Driver({"0x6C98 0xE800 0xEC00"});
    Host->setGeometry(100, 80, 889, 645);
    Host->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Host.get()));
    HookIdle();
    ASSERT_TRUE(RunEventLoopUntil([&] { return Sup->HelpForm() && Sup->HelpForm()->isVisible(); }));
    Sup->TechForm()->show();
    const QRect Owner = Host->frameGeometry();
    const int MenuBottom = Host->menuBar()->mapToGlobal(QPoint(0, Host->menuBar()->height())).y();
    for (TSupportForm *Form :
         std::initializer_list<TSupportForm *>{Sup->HelpForm(), Sup->PCIForm(), Sup->TechForm()}) {
        SCOPED_TRACE(Form->objectName().toStdString());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Form));
        const QRect Frame = Form->frameGeometry();
        // A frame larger than the client area proves that the centring below is done by frame, not
        // by client size.
        EXPECT_NE(Frame.size(), Form->size()) << "the test platform reports frames";
        EXPECT_NEAR(Frame.center().x(), Owner.center().x(), 1);
        EXPECT_NEAR(Frame.center().y(), Owner.center().y(), 1);
        // The top of the frame, in global coordinates, must lie below the bottom edge of the menu
        // bar.
        EXPECT_GT(Frame.top(), MenuBottom);

        // Shown again later, it keeps the place the user gave it.
        Form->hide();
        // Centring happens only at the first show; moving the window and showing it again keeps
        // the new place.
        Form->move(10, 10);
        Form->show();
        EXPECT_EQ(Form->pos(), QPoint(10, 10));
    }
}

// With a run in progress the tick that shows the help window makes no pass,
// and the timer keeps running for the run.
TEST_F(Supporter, HelpTickMakesNoPassAndLeavesARunsTimerRunning)
{
    int Passes = 0;
    Sup->Calibration().SetOnBeginCalib([&](QObject *) { ++Passes; });
    Sup->Calibration().OnGetCalibString = [](QObject *, uint8_t, bool &ItsAllBad) {
        ItsAllBad = false;
        return QString();
    };
    Sup->CreateSupportWindows();
    Sup->Calibration().SetCalibrating(true);
    // The tick is called directly while a run is active. It shows the help window but makes no
    // pass, and the run keeps the timer running.
    Sup->TimerTick();
    EXPECT_TRUE(Sup->HelpForm()->isVisible());
    EXPECT_EQ(Passes, 0);
    EXPECT_TRUE(Sup->WindowHandle()->TimerRunning(TSetupSupporter::TimerId));
    ASSERT_TRUE(RunEventLoopUntil([&] { return Passes >= 2; }));
    // The run is stopped before the case ends, because OnBeginCalib counts into the local Passes
    // by reference and later ticks must not reach it.
    Sup->Calibration().SetCalibrating(false);
}

// A timer that cannot be started ends the build with the out-of-resources
// error, shown by the application's handler; the windows exist, but the
// help window does not open by itself.
TEST_F(Supporter, TimerThatCannotStartIsReportedAndHelpStaysHidden)
{
    QThread NotRunning;
    // Qt cannot start a timer on an object whose thread is another thread, here one that never
    // runs, so starting the supporter's timer fails during the idle build.
    Sup->WindowHandle()->moveToThread(&NotRunning);
    HookIdle();
    ASSERT_TRUE(RunEventLoopUntil([&] { return !Boxes.isEmpty(); }));
    EXPECT_EQ(Boxes, QStringList{"Not enough timers available"});
    ASSERT_NE(Sup->HelpForm(), nullptr);
    ASSERT_NE(Sup->TechForm(), nullptr);
    // 250 ms gives any tick time to arrive; the help window stays hidden because no timer is
    // running.
    RunEventLoop(250);
    EXPECT_FALSE(Sup->HelpForm()->isVisible());
}

} // namespace
