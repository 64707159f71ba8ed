// The setup programs' supporter: SetSup's values, the card descriptions
// from the real simulated driver, and a whole start-up with its windows,
// menus and the start of the tour.

#include "setup/mainform.h"

#include "setupctrls/boardhighlight.h"
#include "setupctrls/helpform.h"
#include "setupctrls/pciform.h"
#include "setupctrls/popupform.h"
#include "setupctrls/setupsupporter.h"
#include "setupctrls/techform.h"
#include "support/eventloop.h"
#include "support/painttesting.h"
#include "support/simdriverenv.h"

#include "platform/application.h"
#include "platform/fonts.h"
#include "platform/messagebox.h"

#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Descriptions separate their three lines with CR LF.
const char *const CRLF = "\r\n";

// One simulated card and what each variant returns for it as card 0.
struct CardCase {
    const char *Name;
    // A SimDriverEnv card line of three hex fields; the second and third come back as the D/A and
    // calibration base addresses, for example 0xE800 as "E800", and the first decides which model,
    // if any, is named.
    const char *CardLine;
    // Expected description for each variant; an empty string means that variant does not describe
    // this card.
    QString Wrenfield; // the description each program gives; empty for none
    QString Larkfield;
};

void PrintTo(const CardCase &Case, std::ostream *Out) { *Out << Case.Name; }

// Builds the expected three-line text: model, D/A base, calibration base.
QString Description(const char *Model, const char *Base, const char *CalBase)
{
    return QString::fromLatin1(Model) + CRLF + "D/A Base Address: " + Base + CRLF
        + "Calibration Base Address: " + CalBase;
}

class CardDescription : public testing::TestWithParam<CardCase> {
protected:
    static void SetUpTestSuite() { RegisterFontSubstitutions(); }
};

// Each program describes its own models only, with both addresses in
// upper-case hexadecimal of at least four digits.
TEST_P(CardDescription, EachProgramNamesItsOwnModels)
{
    const CardCase &Case = GetParam();
    // The driver environment is set up before the forms are built, so both query this single card.
    SimDriverEnv Driver({QString::fromLatin1(Case.CardLine)});
    TMainForm Wrenfield(WrenfieldForm());
    TMainForm Larkfield(LarkfieldForm());
    // For every known model exactly one variant gives a description; an unknown first field gives
    // none from either.
    EXPECT_EQ(Wrenfield.SetSupGetCardString(Wrenfield.SetSup, 0), Case.Wrenfield);
    EXPECT_EQ(Larkfield.SetSupGetCardString(Larkfield.SetSup, 0), Case.Larkfield);
    // Index 1 is past the only card, so the query fails and the text is empty.
    EXPECT_EQ(Wrenfield.SetSupGetCardString(Wrenfield.SetSup, 1), "") << "no second card";
}

// All use the same two addresses, so the expected descriptions differ only in the model line.
const QString Vrx2 = Description("PCI-VRX-2", "E800", "EC00");
const QString Vrx4 = Description("PCI-VRX-4", "E800", "EC00");
const QString Vrx6 = Description("PCI-VRX-6", "E800", "EC00");
const QString Vrx8 = Description("PCI-VRX-8", "E800", "EC00");
const QString Vrx8V = Description("PCI-VRX-8V", "E800", "EC00");
const QString Vrx16 = Description("PCI-VRX-16", "E800", "EC00");
const QString Vrx16V = Description("PCI-VRX-16V", "E800", "EC00");
// 0x300 and 0x3F0 are padded to four digits, "0300" and "03F0".
const QString Short = Description("PCI-VRX-4", "0300", "03F0");

INSTANTIATE_TEST_SUITE_P(Driver, CardDescription,
                         testing::Values(CardCase{"Vrx2", "0x6C90 0xE800 0xEC00", Vrx2, ""},
                                         CardCase{"Vrx4", "0x6C98 0xE800 0xEC00", Vrx4, ""},
                                         CardCase{"Vrx6", "0x6CA0 0xE800 0xEC00", Vrx6, ""},
                                         CardCase{"Vrx8", "0x6CA8 0xE800 0xEC00", "", Vrx8},
                                         CardCase{"Vrx8V", "0x6CA9 0xE800 0xEC00", "", Vrx8V},
                                         CardCase{"Vrx16", "0x6CB0 0xE800 0xEC00", "", Vrx16},
                                         CardCase{"Vrx16V", "0x6CB1 0xE800 0xEC00", "", Vrx16V},
                                         CardCase{"Unknown", "0x1234 0xE800 0xEC00", "", ""},
                                         CardCase{"ThreeDigitAddresses", "0x6C98 0x300 0x3F0",
                                                  Short, ""}));

// What the driver is asked for a card: its identity, then register 3.
TEST(CardDescriptionCalls, AskCardInfoThenRegisterThree)
{
    RegisterFontSubstitutions();
    SimDriverEnv Driver({"0x6C98 0xE800 0xEC00"});
    TMainForm Form(WrenfieldForm());
    // Drops calls made while the form was built, so the trace holds only the two requests below.
    Driver.ClearTrace();
    Form.SetSupGetCardString(Form.SetSup, 0);
    // Card 3 does not exist: QueryCardInfo returns 0 and no QueryBARBase follows. For card 0,
    // register 3 supplies the calibration base, 0xEC00.
    Form.SetSupGetCardString(Form.SetSup, 3);
    EXPECT_EQ(Driver.TraceCalls(),
              QStringList({"QueryCardInfo(0) -> 1 DeviceID=0x6C98 Base=0xE800",
                           "QueryBARBase(0, 3) -> 1 BarBase=0xEC00", "QueryCardInfo(3) -> 0"}))
        << "a failing QueryCardInfo ends the description before QueryBARBase";
}

TEST(SetSup, HoldsTheProgramsValues)
{
    const struct {
        const TMainFormVariant &(*Form)();
        const char *CardNameA;
        const char *CardNameB;
    } Cases[] = {{WrenfieldForm, "PCI-VRX-2/4/6", "PCI-KTM-2/4/6"},
                 {LarkfieldForm, "PCI-VRX-8/16", "PCI-KTM-8/16"}};
    // Both variants share every setting except the two card names.
    for (const auto &C : Cases) {
        TMainForm Form(C.Form());
        TSetupSupporter *Sup = Form.SetSup;
        ASSERT_NE(Sup, nullptr);
        EXPECT_EQ(Sup->objectName(), "SetSup");
        EXPECT_EQ(Sup->parent(), &Form);
        EXPECT_EQ(Sup->CompanyName(), "NORVEX");
        EXPECT_EQ(Sup->CardNameA(), C.CardNameA);
        EXPECT_EQ(Sup->CardNameB(), C.CardNameB);
        EXPECT_FALSE(Sup->UseCardNameB());
        EXPECT_TRUE(Sup->CallHow().contains("555-01")) << "a number kept for fiction";
        EXPECT_TRUE(Sup->MultiPort());
        EXPECT_TRUE(Sup->ChangeButtons());
        EXPECT_EQ(Sup->Channels(), 8);
        EXPECT_TRUE(Sup->bSeries());
        // Card descriptions come through the OnGetCardString handler; neither calibration hook is
        // set.
        EXPECT_TRUE(static_cast<bool>(Sup->OnGetCardString));
        EXPECT_FALSE(Sup->Calibration().OnGetCalibString || Sup->Calibration().OnBeginCalib());
        // Checked straight after construction, with no show or event loop, so the idle hook is set
        // while the form is being built.
        EXPECT_TRUE(platform::Application()->HasOnIdle()) << "FormCreate hooks the idle event";
    }
}

// ---- A whole start-up -----------------------------------------------------

// A card file with one board of each program and an unknown device; the
// program's window as the main window, shown, and run until the help window
// opens.
class StartUp : public testing::Test {
protected:
    static void SetUpTestSuite() { RegisterFontSubstitutions(); }
    // The destructor body runs before the Form member is destroyed, so the application no longer
    // points at the form or its idle hook when it goes, and the next test starts clean.
    ~StartUp() override
    {
        platform::Application()->SetMainForm(nullptr);
        platform::Application()->SetOnIdle(nullptr);
    }

    // Replaces any earlier form, destroying it, makes the new one the main window, shows it, then
    // runs the event loop until the supporter's help window exists and is visible; a timeout fails
    // the test.
    void Start(const TMainFormVariant &Variant)
    {
        Form = std::make_unique<TMainForm>(Variant);
        platform::Application()->SetMainForm(Form.get());
        ASSERT_TRUE(ShowAndSettle(*Form));
        ASSERT_TRUE(RunEventLoopUntil([&] { return Help() && Help()->isVisible(); }));
    }

    // Null until the supporter has created its windows.
    THelpForm *Help() const { return Form->SetSup->HelpForm(); }
    // Needs the cards window to exist; its memo text split into lines.
    QStringList CardLines() const
    {
        return Form->SetSup->PCIForm()->PCIMemo->toPlainText().split(u'\n');
    }

    // The first card belongs to one variant, the second to the other and the third to neither, so
    // each start-up lists exactly one card.
    SimDriverEnv Driver{{"0x6C98 0xE800 0xEC00", "0x6CB1 0xD000 0xD400", "0x1234 0xC000 0xC400"}};
    std::unique_ptr<TMainForm> Form;
    QStringList Messages;
    platform::ScopedMessageBoxHandler Boxes{[this](const QString &Text, const QString &, unsigned) {
        Messages << Text;
        return platform::IDOK;
    }};
};

TEST_F(StartUp, EachProgramShowsItsHeadingItsOwnCardAndTheHelp)
{
    const struct {
        const TMainFormVariant &(*Form)();
        const char *Heading;
        QStringList Cards;
        const char *MenuItem;
    } Cases[] = {
        {WrenfieldForm,
         "PCI-VRX-2/4/6 Series Settings Program",
         {"PCI-VRX-4", "D/A Base Address: E800", "Calibration Base Address: EC00"},
         "Display PCI-VRX-2/4/6 Cards Installed"},
        {LarkfieldForm,
         "PCI-VRX-8/16 Series Settings Program",
         {"PCI-VRX-16V", "D/A Base Address: D000", "Calibration Base Address: D400"},
         "Display PCI-VRX-8/16 Cards Installed"},
    };
    // Start runs twice in one test; the second call replaces the first variant's form.
    for (const auto &C : Cases) {
        Start(C.Form());
        EXPECT_EQ(Form->SetSup->HeaderLabel()->text(), C.Heading);
        EXPECT_EQ(Form->SetSup->HeaderLabel()->parentWidget(), Form->centralWidget());
        EXPECT_TRUE(Form->SetSup->PCIForm()->isVisible());
        EXPECT_EQ(CardLines(), C.Cards);
        // After start-up the Display item comes first and Exit second.
        EXPECT_EQ(Form->File1->actions().value(0)->text(), C.MenuItem);
        EXPECT_EQ(Form->File1->actions().value(1), Form->Exit2);
        // The help text names the program's first card name.
        EXPECT_TRUE(Help()->HelpRich->toPlainText().contains(
            QStringLiteral("To see a list of %1 cards installed").arg(Form->SetSup->CardNameA())));
    }
    EXPECT_TRUE(Messages.isEmpty()) << Messages.join('\n').toStdString();
}

TEST_F(StartUp, NoCardOfTheProgramGivesTheNotFoundHeading)
{
    // Built after the fixture's Driver, this one-card environment is the one the form sees: a card
    // of the other variant only, hence the not-found heading and memo.
    SimDriverEnv Other({"0x6CB1 0xD000 0xD400"});
    Start(WrenfieldForm());
    EXPECT_EQ(Form->SetSup->HeaderLabel()->text(), "No PCI-VRX-2/4/6 Series Card Found");
    EXPECT_EQ(CardLines(), QStringList{"No Card Found"});
}

// The Help menu shows the help and support windows; the cards window comes
// back through its File-menu item; the two unwired handlers work too.
TEST_F(StartUp, MenusShowTheWindowsAgain)
{
    Start(WrenfieldForm());
    TSetupSupporter *Sup = Form->SetSup;

    Help()->hide();
    Form->Howtousethisprogram1->trigger();
    EXPECT_TRUE(Help()->isVisible());
    Form->Howtousethisprogram1->trigger();
    EXPECT_TRUE(Help()->isVisible()) << "a visible help window stays as it is";
    // The close handler hides the help window that the menu command showed.
    Form->Closehelpdialog1Click(Form.get());
    EXPECT_FALSE(Help()->isVisible());

    EXPECT_FALSE(Sup->TechForm()->isVisible());
    Form->TechnicalSupport1->trigger();
    EXPECT_TRUE(Sup->TechForm()->isVisible());

    // Closing through its own button hides the cards window; both the File item and DisplayClick
    // bring it back.
    QTest::mouseClick(Sup->PCIForm()->CloseButton, Qt::LeftButton);
    EXPECT_FALSE(Sup->PCIForm()->isVisible());
    Form->File1->actions().value(0)->trigger();
    EXPECT_TRUE(Sup->PCIForm()->isVisible());
    Sup->PCIForm()->hide();
    Form->DisplayClick(Form.get());
    EXPECT_TRUE(Sup->PCIForm()->isVisible());
}

// A minimized window comes back from the program's own commands: shown,
// restored, raised and active.
TEST_F(StartUp, MenuCommandsBringBackMinimizedWindows)
{
    Start(WrenfieldForm());
    TSetupSupporter *Sup = Form->SetSup;
    // Each command paired with the window it must bring back, run in turn against the same
    // start-up.
    const struct {
        const char *Command;
        TSupportForm *Window;
        std::function<void()> Choose;
    } Cases[] = {
        {"Help > How to use this program", Sup->HelpForm(),
         [&] { Form->Howtousethisprogram1->trigger(); }},
        {"Help > Technical Support", Sup->TechForm(), [&] { Form->TechnicalSupport1->trigger(); }},
        {"File > Display ... Cards Installed", Sup->PCIForm(),
         [&] { Form->File1->actions().value(0)->trigger(); }},
        {"DisplayClick", Sup->PCIForm(), [&] { Form->DisplayClick(Form.get()); }},
    };
    for (const auto &C : Cases) {
        SCOPED_TRACE(C.Command);
        // The window is shown and exposed, minimised, then the main window is activated, so the
        // command must restore, raise and activate the window rather than find it already active.
        C.Window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(C.Window));
        C.Window->showMinimized();
        Settle();
        ASSERT_TRUE(C.Window->isMinimized());
        Form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));

        C.Choose();
        EXPECT_TRUE(C.Window->isVisible());
        EXPECT_FALSE(C.Window->isMinimized());
        EXPECT_TRUE(QTest::qWaitForWindowActive(C.Window));
    }
}

// No Start: the supporter never creates its windows, so each command and handler must do nothing,
// and the help window stays null.
TEST_F(StartUp, MenuCommandsBeforeTheWindowsExistDoNothing)
{
    Form = std::make_unique<TMainForm>(WrenfieldForm());
    Form->Howtousethisprogram1->trigger();
    Form->TechnicalSupport1->trigger();
    Form->Closehelpdialog1Click(Form.get());
    Form->DisplayClick(Form.get());
    EXPECT_EQ(Form->SetSup->HelpForm(), nullptr);
}

// Start hides the help window and opens the popup of the board's First
// highlight (Output Mode), pinned.
TEST_F(StartUp, StartOpensTheFirstHighlightsPopupPinned)
{
    // Each pass calls Start, which replaces the previous variant's form.
    for (auto Variant : {WrenfieldForm, LarkfieldForm}) {
        Start(Variant());
        TBoardHighlight *First = Form->Highlight("ModeHighlight1");
        // The help window's Start button hides the help and opens the first highlight's popup.
        QTest::mouseClick(Help()->StartButton, Qt::LeftButton);
        Settle();
        EXPECT_FALSE(Help()->isVisible());
        ASSERT_NE(First->Popup(), nullptr);
        EXPECT_TRUE(First->Popup()->isVisible());
        EXPECT_TRUE(First->Pinned());
        EXPECT_EQ(First->Popup()->windowTitle(), "Output Mode");
    }
}

} // namespace
