// The setup programs' highlights as a user meets them: real pointer moves and
// clicks on the real windows open, keep, pin and close the popups, the
// "&Settings" menu follows, Previous and Next walk the groups, and the
// option controls keep the drawn switches and jumper in step.

// Mouse input goes through the window system's queue, as a real pointer's
// does, so that widgets get their enter and leave events.
#define QTEST_QPA_MOUSE_HANDLING

#include "setup/mainform.h"

#include "setupctrls/boardhighlight.h"
#include "setupctrls/boardimage.h"
#include "setupctrls/dipswitch.h"
#include "setupctrls/popupform.h"
#include "setupctrls/radiopanel.h"
#include "setupctrls/setupsupporter.h"
#include "setupctrls/threejumper.h"
#include "support/painttesting.h"

#include "platform/combobox.h"
#include "platform/fonts.h"
#include "platform/menuitem.h"
#include "platform/messagebox.h"
#include "platform/messages.h"

#include <gtest/gtest.h>

#include <functional>

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>

namespace {

class Highlights : public testing::Test {
protected:
    static void SetUpTestSuite() { RegisterFontSubstitutions(); }

    // Opens the program's window; with a size, restored at that size, so
    // that the board image stands where a test needs it.
    void Open(const TMainFormVariant &Variant, QSize Restored = {})
    {
        Form = std::make_unique<TMainForm>(Variant);
        if (Restored.isValid()) {
            Form->setWindowState(Qt::WindowNoState);
            Form->resize(Restored);
        }
        ASSERT_TRUE(ShowAndSettle(*Form));
        Form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
        // The window system drops a move to where the pointer already is,
        // which may be where the previous test left it.
        MoveTo(Form->centralWidget(), QPoint(1, 1));
    }

    TBoardHighlight *H(const char *Name) const { return Form->Highlight(QLatin1String(Name)); }

    // The Range popup: its panel's 225 pixels, or wider where its title needs
    // it to read in full.
    static int RangeWidth()
    {
        return std::max(225, TPopupForm::TitleFitWidth(QStringLiteral("Output Voltage Range")));
    }

    // Pointer moves as the window system reports them.
    static void MoveTo(QWidget *Widget, QPoint Pos)
    {
        QTest::mouseMove(Widget, Pos);
        Settle();
    }
    void MoveOff() const
    {
        MoveTo(Form->BoardImage1, QPoint(300, Form->BoardImage1->height() - 3));
    }
    static void MoveOnto(TBoardHighlight *Highlight)
    {
        MoveTo(Highlight, Highlight->rect().center());
    }
    static void ClickOn(QWidget *Widget)
    {
        QTest::mouseClick(Widget, Qt::LeftButton, {}, Widget->rect().center());
        Settle();
    }
    // Points at a highlight and clicks it, as a user pins its popup; the
    // popup once it is the active window, else null.
    static TPopupForm *PinByClick(TBoardHighlight *Highlight)
    {
        MoveOnto(Highlight);
        ClickOn(Highlight);
        TPopupForm *Popup = Highlight->Popup();
        return Popup && QTest::qWaitForWindowActive(Popup) ? Popup : nullptr;
    }

    QAction *SettingsItem(const QString &Title) const
    {
        for (QAction *Top : Form->MainMenu1->actions()) {
            if (Top->text() == "&Settings")
                for (QAction *Item : Top->menu()->actions())
                    if (Item->text() == Title)
                        return Item;
        }
        return nullptr;
    }

    // The popup of a highlight's group, whichever member built it.
    TPopupForm *PopupOf(TBoardHighlight *Highlight) const
    {
        for (TBoardHighlight *Member : Form->Highlights)
            if (Member->Popup() && Member->Title() == Highlight->Title())
                return Member->Popup();
        return nullptr;
    }

    std::unique_ptr<TMainForm> Form;
    QStringList Messages;
    platform::ScopedMessageBoxHandler Boxes{[this](const QString &Text, const QString &, unsigned) {
        Messages << Text;
        return platform::IDOK;
    }};
};

TEST_F(Highlights, PointingOpensThePopupAndLeavingToNowhereClosesIt)
{
    Open(WrenfieldForm());
    TBoardHighlight *Range = H("RangeHighlight1");
    MoveOff();
    EXPECT_EQ(Range->Popup(), nullptr) << "built at the first pointing, not before";

    MoveOnto(Range);
    TPopupForm *Popup = Range->Popup();
    ASSERT_NE(Popup, nullptr);
    EXPECT_TRUE(Popup->isVisible());
    EXPECT_EQ(Popup->windowTitle(), "Output Voltage Range");
    EXPECT_TRUE(Popup->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(Popup->windowType(), Qt::Tool);
    // A title and a close box only.
    EXPECT_EQ(Popup->windowFlags()
                  & (Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                     | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint),
              Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    EXPECT_TRUE(Range->MouseIn());
    EXPECT_FALSE(Range->Pinned());
    EXPECT_FALSE(SettingsItem("Output Voltage &Range")->isChecked());
    EXPECT_EQ(H("ModeHighlight1")->Popup(), nullptr) << "another group stays closed";

    MoveOff();
    EXPECT_FALSE(Popup->isVisible());
    EXPECT_FALSE(Range->MouseIn());
    EXPECT_EQ(Range->Popup(), Popup) << "hidden, not destroyed";
    EXPECT_TRUE(Messages.isEmpty());
}

TEST_F(Highlights, LeavingIntoThePopupKeepsItUntilThePointerLeavesThePopup)
{
    Open(WrenfieldForm());
    TBoardHighlight *Mode = H("ModeHighlight1");
    MoveOnto(Mode);
    TPopupForm *Popup = Mode->Popup();
    ASSERT_NE(Popup, nullptr);

    MoveTo(Popup->StatusMemo, QPoint(20, 20));
    EXPECT_TRUE(Popup->isVisible()) << "entered";
    EXPECT_TRUE(Popup->FEntered);
    EXPECT_TRUE(SettingsItem("Output &Mode")->isChecked());

    MoveTo(Popup->DoneButton, QPoint(5, 5));
    MoveTo(Popup->NextButton, QPoint(5, 5));
    MoveTo(Popup, QPoint(2, Popup->height() - 30));
    EXPECT_TRUE(Popup->isVisible()) << "moving between its own controls is no leave";

    MoveOff();
    EXPECT_FALSE(Popup->isVisible());
    EXPECT_FALSE(Popup->FEntered);
    EXPECT_FALSE(SettingsItem("Output &Mode")->isChecked());
    EXPECT_FALSE(Mode->MouseIn());
}

TEST_F(Highlights, AClickPinsDoneClosesAndTheNextPointingShowsItUnpinnedWhereTheUserLeftIt)
{
    Open(WrenfieldForm());
    TBoardHighlight *Range = H("RangeHighlight1");
    MoveOnto(Range);
    ClickOn(Range);
    TPopupForm *Popup = Range->Popup();
    ASSERT_NE(Popup, nullptr);
    EXPECT_TRUE(Range->Pinned());
    EXPECT_TRUE(SettingsItem("Output Voltage &Range")->isChecked());
    EXPECT_TRUE(QTest::qWaitForWindowActive(Popup)) << "a pinned popup has the focus";
    EXPECT_TRUE(Range->PopupActive());

    MoveOff();
    EXPECT_TRUE(Popup->isVisible()) << "pinned";

    Popup->move(Popup->pos() + QPoint(-40, 25));
    Popup->resize(Popup->width() + 30, Popup->height() + 40);
    const QRect LeftAt = Popup->geometry();
    ClickOn(Popup->DoneButton);
    EXPECT_FALSE(Popup->isVisible());
    EXPECT_FALSE(SettingsItem("Output Voltage &Range")->isChecked());
    EXPECT_FALSE(Range->MouseIn());

    MoveOnto(Range);
    EXPECT_EQ(Range->Popup(), Popup) << "not rebuilt";
    EXPECT_TRUE(Popup->isVisible());
    EXPECT_FALSE(Range->Pinned());
    EXPECT_EQ(Popup->geometry(), LeftAt) << "not placed again";

    // The close box closes it like Done.
    ClickOn(Range);
    Popup->close();
    Settle();
    EXPECT_FALSE(SettingsItem("Output Voltage &Range")->isChecked());
}

// The three looks: normal, lit while only hovered or only active, hot while
// both.
TEST_F(Highlights, TheGroupShowsHotWhileItsPopupIsActiveAndLitOtherwise)
{
    Open(WrenfieldForm());
    TBoardHighlight *Range = H("RangeHighlight1");
    const auto Shows = [&](const TBitmap &Look) {
        return Range->grab().toImage().convertToFormat(QImage::Format_RGB32) == Look.Image();
    };
    EXPECT_TRUE(Shows(Range->NormalImage()));
    MoveOnto(Range);
    ClickOn(Range);
    ASSERT_NE(Range->Popup(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(Range->Popup()));
    Settle();
    EXPECT_TRUE(Shows(Range->HotImage()));

    Form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    Settle();
    EXPECT_FALSE(Range->PopupActive());
    EXPECT_TRUE(Shows(Range->LitImage()));

    Range->Popup()->close();
    Settle();
    EXPECT_TRUE(Shows(Range->NormalImage()));
}

TEST_F(Highlights, LarkfieldPointingAtEitherCopyLightsBothAndShowsOnePopup)
{
    Open(LarkfieldForm());
    for (const char *Name : {"ModeHighlight1", "ModeHighlight2"}) {
        SCOPED_TRACE(Name);
        MoveOnto(H(Name));
        EXPECT_TRUE(H("ModeHighlight1")->MouseIn());
        EXPECT_TRUE(H("ModeHighlight2")->MouseIn());
        EXPECT_FALSE(H("RangeHighlight1")->MouseIn());
        TPopupForm *Popup = PopupOf(H(Name));
        ASSERT_NE(Popup, nullptr);
        EXPECT_TRUE(Popup->isVisible());
        int Popups = 0;
        for (QWidget *W : platform::ScreenForms())
            Popups += qobject_cast<TPopupForm *>(W) != nullptr;
        EXPECT_EQ(Popups, 1);
        MoveOff();
        EXPECT_FALSE(Popup->isVisible());
        EXPECT_FALSE(H("ModeHighlight2")->MouseIn());
    }
    // Closing through the menu item, which belongs to the copy without the popup.
    MoveOnto(H("ModeHighlight1"));
    ClickOn(H("ModeHighlight1"));
    QAction *Item = SettingsItem("Output &Mode");
    ASSERT_TRUE(Item->isChecked());
    Item->trigger();
    Settle();
    EXPECT_FALSE(PopupOf(H("ModeHighlight1"))->isVisible());
    EXPECT_FALSE(Item->isChecked());

    QMenu *Settings = nullptr;
    for (QAction *Top : Form->MainMenu1->actions())
        if (Top->text() == "&Settings")
            Settings = Top->menu();
    ASSERT_NE(Settings, nullptr);
    ASSERT_EQ(Settings->actions().size(), 2) << "each title once";
    EXPECT_EQ(Settings->actions()[0]->objectName(), "OutputMode1");
    EXPECT_EQ(Settings->actions()[1]->objectName(), "OutputVoltageRange1");
}

TEST_F(Highlights, TwoGroupsOpenAtOnce)
{
    Open(WrenfieldForm());
    MoveOnto(H("RangeHighlight1"));
    ClickOn(H("RangeHighlight1"));
    MoveOnto(H("ModeHighlight1"));
    EXPECT_TRUE(H("RangeHighlight1")->Popup()->isVisible());
    EXPECT_TRUE(H("ModeHighlight1")->Popup()->isVisible());
    MoveOff();
    EXPECT_TRUE(H("RangeHighlight1")->Popup()->isVisible());
    EXPECT_FALSE(H("ModeHighlight1")->Popup()->isVisible());
}

// The worked positions: the panel's stored place shifted by the board
// image's move from its stored place (166, 122).
TEST_F(Highlights, PopupsOpenBesideTheBoardAtTheirPanelsPlaces)
{
    struct Case {
        const char *Highlight;
        QSize Window;
        QPoint Offset; // from the board image's place
        QSize Client;
    } Cases[] = {{"RangeHighlight1", {680, 520}, {499, 14}, {RangeWidth(), 206}},
                 {"ModeHighlight1", {920, 560}, {-151, 30}, {194, 158}}};
    for (const Case &C : Cases) {
        SCOPED_TRACE(C.Highlight);
        Open(WrenfieldForm(), C.Window);
        MoveOnto(H(C.Highlight));
        TPopupForm *Popup = H(C.Highlight)->Popup();
        ASSERT_NE(Popup, nullptr);
        EXPECT_EQ(Popup->pos(), Form->BoardImage1->pos() + C.Offset);
        EXPECT_EQ(Popup->size(), C.Client);
        EXPECT_EQ(Popup->minimumSize(), C.Client);
        EXPECT_EQ(Popup->Tag(), int(htSettings));
        MoveOff();
    }
}

TEST_F(Highlights, PopupsAreClampedToTheScreen)
{
    const QSize Screen = QGuiApplication::primaryScreen()->geometry().size();
    // Maximized on the test screen the Range popup would end beyond the right
    // edge and the Mode popup start left of it.
    Open(WrenfieldForm());
    MoveOnto(H("RangeHighlight1"));
    ASSERT_GT(Form->BoardImage1->x() + 499 + RangeWidth(), Screen.width());
    EXPECT_EQ(H("RangeHighlight1")->Popup()->x(), Screen.width() - RangeWidth());
    MoveOff();
    MoveOnto(H("ModeHighlight1"));
    ASSERT_LT(Form->BoardImage1->x() - 151, 0);
    EXPECT_EQ(H("ModeHighlight1")->Popup()->x(), 0);
    MoveOff();

    Open(WrenfieldForm(), {700, 2 * Screen.height() + 500});
    MoveOnto(H("RangeHighlight1"));
    ASSERT_GT(Form->BoardImage1->y() + 14 + 206, Screen.height());
    EXPECT_EQ(H("RangeHighlight1")->Popup()->y(), Screen.height() - 206);
}

TEST_F(Highlights, APopupGrowsItsMemoAndKeepsItsButtonsAtTheBottom)
{
    Open(WrenfieldForm());
    MoveOnto(H("RangeHighlight1"));
    TPopupForm *P = H("RangeHighlight1")->Popup();
    ASSERT_NE(P, nullptr);
    EXPECT_EQ(P->findChild<TRadioPanel *>(), Form->RangePanel);
    EXPECT_EQ(Form->RangePanel->geometry(), QRect(0, 0, 225, 97));
    EXPECT_TRUE(Form->RangePanel->isVisible());
    const int W = RangeWidth();
    EXPECT_EQ(P->StatusMemo->geometry(), QRect(6, 98, W - 12, 58));
    EXPECT_TRUE(P->StatusMemo->isReadOnly());
    EXPECT_EQ(P->StatusMemo->toPlainText(), Form->RangePanel->Lines().join('\n'));
    EXPECT_EQ(P->PreviousButton->geometry(), QRect(6, 162, 58, 25));
    EXPECT_EQ(P->NextButton->geometry(), QRect((W - 58) / 2, 162, 58, 25));
    EXPECT_EQ(P->DoneButton->geometry(), QRect(W - 64, 162, 58, 25));
    EXPECT_EQ(P->PopupStatus->geometry(), QRect(0, 187, W, 19));
    EXPECT_EQ(P->PopupStatus->objectName(), "PopupStatus");

    P->resize(325, 306);
    Settle();
    EXPECT_EQ(P->StatusMemo->geometry(), QRect(6, 98, 313, 158));
    EXPECT_EQ(P->PreviousButton->geometry(), QRect(6, 262, 58, 25));
    // Next keeps its centre at its fraction of the width: exactly half of an
    // even width, 162.5 of 325, which rounds up; a little less of an odd one.
    EXPECT_EQ(P->NextButton->geometry(), QRect(W % 2 == 0 ? 134 : 133, 262, 58, 25))
        << "stays centred";
    EXPECT_EQ(P->DoneButton->geometry(), QRect(261, 262, 58, 25));
    EXPECT_EQ(P->PopupStatus->geometry(), QRect(0, 287, 325, 19));
    EXPECT_EQ(Form->RangePanel->geometry(), QRect(0, 0, 225, 97));

    P->resize(100, 100);
    Settle();
    EXPECT_EQ(P->size(), QSize(W, 206)) << "never below its built size";
}

TEST_F(Highlights, NextAndPreviousWalkTheSettingsMenuAndWrap)
{
    Open(WrenfieldForm());
    TBoardHighlight *Mode = H("ModeHighlight1");
    TBoardHighlight *Range = H("RangeHighlight1");
    MoveOnto(Range);
    ClickOn(Range);
    ClickOn(Range->Popup()->NextButton);
    EXPECT_FALSE(Range->Popup()->isVisible());
    ASSERT_NE(Mode->Popup(), nullptr);
    EXPECT_TRUE(Mode->Popup()->isVisible());
    EXPECT_TRUE(Mode->Pinned());
    EXPECT_TRUE(SettingsItem("Output &Mode")->isChecked());
    EXPECT_FALSE(SettingsItem("Output Voltage &Range")->isChecked());

    ClickOn(Mode->Popup()->PreviousButton);
    EXPECT_FALSE(Mode->Popup()->isVisible());
    EXPECT_TRUE(Range->Popup()->isVisible());
    EXPECT_TRUE(Range->Pinned());
    ASSERT_NE(Range->Popup(), nullptr);
    EXPECT_TRUE(QTest::qWaitForWindowActive(Range->Popup()));
}

TEST_F(Highlights, ACheckedMenuItemClosesAnUncheckedOneOpensPinned)
{
    Open(WrenfieldForm());
    QAction *Item = SettingsItem("Output Voltage &Range");
    ASSERT_NE(Item, nullptr);
    EXPECT_EQ(Item->objectName(), "OutputVoltageRange1");
    Item->trigger();
    Settle();
    TPopupForm *Popup = H("RangeHighlight1")->Popup();
    ASSERT_NE(Popup, nullptr);
    EXPECT_TRUE(Popup->isVisible());
    EXPECT_TRUE(Item->isChecked());
    MoveOnto(H("RangeHighlight1"));
    MoveOff();
    EXPECT_TRUE(Popup->isVisible()) << "pinned";

    Item->trigger();
    Settle();
    EXPECT_FALSE(Popup->isVisible());
    EXPECT_FALSE(Item->isChecked());
    Item->trigger();
    Settle();
    EXPECT_TRUE(Popup->isVisible());
    EXPECT_TRUE(Item->isChecked());
}

// The supporter's tour request, as the help window's Start button raises it.
// The tour starts from the supporter's signal, or from the start message
// sent to the board image.
TEST_F(Highlights, TheTourStartOpensFirstsPopupPinned)
{
    const std::function<void(TMainForm &)> Starts[] = {
        [](TMainForm &F) { emit F.SetSup->TourRequested(); },
        [](TMainForm &F) { platform::Perform(F.BoardImage1, WM_STARTTOUR); },
    };
    for (const auto &Start : Starts) {
        Open(WrenfieldForm());
        ASSERT_EQ(Form->BoardImage1->First(), H("ModeHighlight1"));
        Start(*Form);
        Settle();
        TPopupForm *Popup = H("ModeHighlight1")->Popup();
        ASSERT_NE(Popup, nullptr);
        EXPECT_TRUE(Popup->isVisible());
        EXPECT_TRUE(H("ModeHighlight1")->Pinned());
        EXPECT_TRUE(SettingsItem("Output &Mode")->isChecked());
        EXPECT_TRUE(QTest::qWaitForWindowActive(Popup));
        EXPECT_EQ(QApplication::focusWidget(), Form->ModeBox) << "the panel has the focus";

        Open(LarkfieldForm());
        Form->BoardImage1->SetFirst(nullptr);
        Start(*Form);
        Settle();
        for (TBoardHighlight *Highlight : Form->Highlights)
            EXPECT_EQ(Highlight->Popup(), nullptr) << "nothing without First";
    }
}

// Choosing a range flips the drawn switches; no selection reads as "000".
TEST_F(Highlights, TheRangeBoxSetsTheSwitches)
{
    Open(WrenfieldForm());
    const char *Switches[] = {"001", "000", "010", "101", "100", "110"};
    for (int I = 0; I < 6; ++I) {
        SCOPED_TRACE(I);
        Form->RangeBox->setCurrentIndex(I);
        emit Form->RangeBox->activated(I);
        EXPECT_EQ(Form->RangeDips->BinaryValueStr(), Switches[I]);
    }
    Form->RangeBox->setCurrentIndex(-1);
    Form->RangeBox->lineEdit()->setText("");
    emit Form->RangeBox->lineEdit()->textEdited("");
    EXPECT_EQ(Form->RangeDips->BinaryValueStr(), "000");
    EXPECT_EQ(Form->RangeDips->Value(), 0u);
}

TEST_F(Highlights, TheModeBoxAndTheJumperFollowEachOther)
{
    Open(LarkfieldForm());
    MoveOnto(H("ModeHighlight2"));
    ClickOn(H("ModeHighlight2"));
    TThreeJumper *Jumper = Form->ModeJumper;
    ASSERT_TRUE(Jumper->isVisible());
    EXPECT_EQ(Form->ModeBox->currentIndex(), 0) << "entering the panel shows item 0";
    for (auto [State, Item] : {std::pair{jsRight, 1}, {jsLeft, 0}, {jsRight, 1}}) {
        ClickOn(Jumper);
        EXPECT_EQ(Jumper->JumperState(), State) << "never left open";
        EXPECT_EQ(Form->ModeBox->currentIndex(), Item);
    }

    // Choosing an item with the keyboard, as a user does.
    Form->ModeBox->setFocus();
    QTest::keyClick(Form->ModeBox, Qt::Key_Up);
    Settle();
    EXPECT_EQ(Form->ModeBox->currentIndex(), 0);
    EXPECT_EQ(Jumper->JumperState(), jsLeft);

    // A write in code raises nothing.
    Form->ModeBox->setCurrentIndex(1);
    Settle();
    EXPECT_EQ(Jumper->JumperState(), jsLeft);
    Form->ModeBox->setCurrentIndex(-1);
    emit Form->ModeBox->lineEdit()->textEdited("");
    EXPECT_EQ(Jumper->JumperState(), jsRight) << "no selection reads as voltage";
}

// Entering a panel resets its combo box to item 0; the drawing keeps the
// last choice.
TEST_F(Highlights, EnteringThePanelResetsTheComboBoxButNotTheDrawing)
{
    Open(WrenfieldForm());
    MoveOnto(H("RangeHighlight1"));
    ClickOn(H("RangeHighlight1"));
    TPopupForm *Popup = H("RangeHighlight1")->Popup();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Popup));
    EXPECT_EQ(Form->RangeBox->currentIndex(), 0);
    Form->RangeBox->setCurrentIndex(5);
    emit Form->RangeBox->activated(5);
    EXPECT_EQ(Form->RangeDips->BinaryValueStr(), "110");

    // Away to another window and back: no entering.
    Form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    Popup->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Popup));
    Settle();
    EXPECT_EQ(Form->RangeBox->currentIndex(), 5);

    // From the Done button back into the panel, by a click on its text.
    Popup->DoneButton->setFocus();
    Settle();
    QTest::mouseClick(Form->RangeBox, Qt::LeftButton, {}, QPoint(10, 10));
    Settle();
    ASSERT_TRUE(Form->RangePanel->isAncestorOf(QApplication::focusWidget()));
    EXPECT_EQ(Form->RangeBox->currentIndex(), 0);
    EXPECT_EQ(Form->RangeDips->BinaryValueStr(), "110");
}

} // namespace

// Typing into a box with real key presses: the completer may complete the
// text, even back to the item already chosen, and the drawing always shows
// the setting of the item the box then reads; text that is no item reads as
// no selection.
TEST_F(Highlights, TypedTextShowsTheSettingOfTheItemTheBoxEndsUpWith)
{
    struct Case {
        const char *Program;
        const char *Highlight;
        int Chosen;
        const char *Typed;
        const char *Reads;
        const char *Drawing;
    };
    const Case Cases[] = {
        {"Wrenfield", "RangeHighlight1", 0, "0", "0v to 2.5v unipolar", "001"},
        {"Wrenfield", "RangeHighlight1", 0, "0v to 2", "0v to 2.5v unipolar", "001"},
        {"Wrenfield", "RangeHighlight1", 5, "-2", "-2.5v to +2.5v bipolar", "101"},
        {"Wrenfield", "RangeHighlight1", 2, "0v to 10.v unipolar", "0v to 10.v unipolar", "010"},
        {"Wrenfield", "RangeHighlight1", 0, "x", "x", "000"},
        {"Larkfield", "RangeHighlight2", 0, "0", "0v to 2.5v unipolar", "001"},
        {"Larkfield", "ModeHighlight2", 0, "C", "Current", "I"},
        {"Larkfield", "ModeHighlight2", 1, "c", "current", "I"},
        {"Wrenfield", "ModeHighlight1", 0, "V", "Voltage", "V"},
        {"Wrenfield", "ModeHighlight1", 0, "Vx", "Vx", "V"},
    };
    for (const Case &C : Cases) {
        SCOPED_TRACE(std::string(C.Program) + " " + C.Highlight + " typed " + C.Typed);
        Open(QLatin1String(C.Program) == "Wrenfield" ? WrenfieldForm() : LarkfieldForm());
        TBoardHighlight *Highlight = H(C.Highlight);
        ASSERT_NE(PinByClick(Highlight), nullptr);
        const bool Range = Highlight->Title() == "Output Voltage &Range";
        TComboBox *Box = Range ? Form->RangeBox : Form->ModeBox;
        const auto Drawing = [&]() -> QString {
            if (Range)
                return Form->RangeDips->BinaryValueStr();
            return Form->ModeJumper->JumperState() == jsLeft ? "I" : "V";
        };

        Box->setFocus();
        Box->showPopup();
        Settle();
        QAbstractItemView *List = Box->view();
        List->setCurrentIndex(List->model()->index(C.Chosen, 0));
        QTest::keyClick(List, Qt::Key_Return);
        Settle();
        ASSERT_EQ(Box->currentIndex(), C.Chosen);

        // Keys go where the window system sends them: to the focused box.
        ASSERT_EQ(QApplication::focusWidget(), Box);
        QTest::keyClick(Box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(Box, QLatin1String(C.Typed));
        Settle();
        EXPECT_EQ(Box->currentText(), C.Reads);
        EXPECT_EQ(Drawing(), C.Drawing);

        QTest::keyClick(Box, Qt::Key_Tab);
        Settle();
        EXPECT_EQ(Drawing(), C.Drawing) << "after Tab";
        Form.reset();
    }
}

// What a window manager's frame does to a popup: the pointer on the frame has
// left the popup's own window, and from there on the popup hears nothing,
// not even when the pointer leaves the frame. Installed on the application
// after the mouse messages' filter, it keeps every enter and leave of the
// popup and its controls from that filter.
class FrameSilence : public QObject {
public:
    explicit FrameSilence(QWidget *Popup) : Popup(Popup) { qApp->installEventFilter(this); }
    ~FrameSilence() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        const bool Crossing = Event->type() == QEvent::Enter || Event->type() == QEvent::Leave;
        auto *Widget = qobject_cast<QWidget *>(Watched);
        return Crossing && Widget && (Widget == Popup || Popup->isAncestorOf(Widget));
    }

private:
    QWidget *Popup;
};

TEST_F(Highlights, AnEnteredPopupLeftOverTheWindowManagersFrameCloses)
{
    Open(WrenfieldForm());
    TBoardHighlight *Mode = H("ModeHighlight1");
    MoveOnto(Mode);
    TPopupForm *Popup = Mode->Popup();
    ASSERT_NE(Popup, nullptr);
    MoveTo(Popup->StatusMemo, QPoint(20, 20));
    ASSERT_TRUE(Popup->FEntered);

    // Onto the frame, just left of the client area: the window system tells
    // the controls under the pointer, up to the window, that it left them.
    const QMargins Frame = Popup->windowHandle()->frameMargins();
    ASSERT_GT(Frame.left(), 0) << "the test platform draws no frame";
    MoveTo(Popup, QPoint(-1, 40));
    for (QWidget *W : {Popup->StatusMemo->viewport(), static_cast<QWidget *>(Popup->StatusMemo),
                       static_cast<QWidget *>(Popup)}) {
        QEvent Leave(QEvent::Leave);
        QCoreApplication::sendEvent(W, &Leave);
    }
    Settle();
    EXPECT_TRUE(Popup->isVisible()) << "the frame belongs to the popup";

    // Off the frame, with no word to the popup.
    {
        FrameSilence Silence(Popup);
        MoveOff();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !Popup->isVisible(); }, 2000));
    }
    EXPECT_FALSE(SettingsItem("Output &Mode")->isChecked());
    EXPECT_FALSE(Mode->MouseIn());
}

// A hover popup shows with the focus; once it closes, the focus is back
// where it was: in the pinned popup, on the control that had it.
TEST_F(Highlights, AHoverPopupHandsTheFocusBackWhenItCloses)
{
    Open(WrenfieldForm());
    TBoardHighlight *Range = H("RangeHighlight1");
    TPopupForm *Pinned = PinByClick(Range);
    ASSERT_NE(Pinned, nullptr);
    Pinned->DoneButton->setFocus();
    MoveOff();

    TBoardHighlight *Mode = H("ModeHighlight1");
    MoveOnto(Mode);
    ASSERT_TRUE(QTest::qWaitForWindowActive(Mode->Popup()));
    MoveOff();
    EXPECT_FALSE(Mode->Popup()->isVisible());
    EXPECT_TRUE(QTest::qWaitForWindowActive(Pinned));
    EXPECT_EQ(QApplication::focusWidget(), Pinned->DoneButton);

    // Entered on the way, it still is a hover.
    MoveOnto(Mode);
    ASSERT_TRUE(QTest::qWaitForWindowActive(Mode->Popup()));
    MoveTo(Mode->Popup()->StatusMemo, QPoint(20, 20));
    MoveOff();
    EXPECT_FALSE(Mode->Popup()->isVisible());
    EXPECT_TRUE(QTest::qWaitForWindowActive(Pinned));

    // Pinned by a click, a popup keeps the focus it was given: Done leaves
    // it to the window system.
    ASSERT_NE(PinByClick(Mode), nullptr);
    EXPECT_EQ(Mode->Popup()->FReturnFocus, nullptr);
}

// Every window uses the suite's form font; a combo box's list is as wide as
// its longest item, and the box shows the start of a long item.
TEST_F(Highlights, PopupsUseTheFormFontAndListEveryItemInFull)
{
    Open(LarkfieldForm());
    TBoardHighlight *Range = H("RangeHighlight2");
    TPopupForm *Popup = PinByClick(Range);
    ASSERT_NE(Popup, nullptr);
    for (QWidget *W : std::initializer_list<QWidget *>{Popup, Popup->DoneButton, Form->RangeBox,
                                                       Form.get(), Form->MainMenu1}) {
        SCOPED_TRACE(W->objectName().toStdString());
        EXPECT_EQ(W->font().family(), SuiteFormFont().family());
        EXPECT_EQ(W->font().pixelSize(), 11);
    }

    TComboBox *Box = Form->RangeBox;
    Box->showPopup();
    Settle();
    QAbstractItemView *List = Box->view();
    ASSERT_TRUE(List->isVisible());
    for (int Row = 0; Row < Box->count(); ++Row) {
        SCOPED_TRACE(Box->itemText(Row).toStdString());
        EXPECT_LE(List->sizeHintForIndex(List->model()->index(Row, 0)).width(),
                  List->viewport()->width());
    }
    QTest::keyClick(List, Qt::Key_Escape);
    Settle();

    for (int Row : {1, 5}) {
        Box->setCurrentIndex(Row);
        EXPECT_EQ(Box->lineEdit()->cursorPosition(), 0) << "the text shows from its start";
    }
}
