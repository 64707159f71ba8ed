// The setup programs' main window as both variants build it: window, board
// picture kept centred, menu, and the two hidden option panels with every
// child and text.

#include "setup/mainform.h"

#include "setupctrls/boardhighlight.h"
#include "setupctrls/boardimage.h"
#include "setupctrls/dipswitch.h"
#include "setupctrls/radiopanel.h"
#include "setupctrls/threejumper.h"
#include "support/painttesting.h"

#include "platform/colors.h"
#include "platform/combobox.h"
#include "platform/fonts.h"
#include "platform/messagebox.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QTest>

namespace {

// One parameter per program variant: the form factory, the expected board picture size, and the
// text of the one range-box item the variants disagree on.
struct VariantCase {
    const char *Name;
    // Returns the variant description that TMainForm is built from; each test calls it afresh for
    // its own window.
    const TMainFormVariant &(*Form)();
    // Expected pixel size of the loaded picture, used also as the image widget's expected size and
    // in the centring arithmetic.
    QSize Picture;
    // The text expected at RangeBox index 1; all other items are the same for both variants.
    const char *RangeItem1;
};

// gtest prints the parameter in failure output through this, so a case shows up by its Name.
void PrintTo(const VariantCase &Case, std::ostream *Out) { *Out << Case.Name; }

// Every message box the window shows is answered and recorded; none is
// expected.
class MainForm : public testing::TestWithParam<VariantCase> {
protected:
    // Runs once before the suite's first test, so every window built below is created after the
    // substitutions exist.
    static void SetUpTestSuite() { RegisterFontSubstitutions(); }
    void TearDown() override
    {
        // After each test, any recorded box text fails the test, one message per line.
        EXPECT_TRUE(Messages.isEmpty()) << Messages.join("\n").toStdString();
    }

    // Texts of the message boxes shown during one test, in the order shown.
    QStringList Messages;
    // Each box shown is answered here: its text is recorded, the title and flags are ignored, and
    // IDOK is returned so the window carries on without blocking.
    platform::ScopedMessageBoxHandler Boxes{[this](const QString &Text, const QString &, unsigned) {
        Messages << Text;
        return platform::IDOK;
    }};
};

// Item texts in index order; an empty box gives an empty list.
QStringList Items(const QComboBox *Box)
{
    QStringList Result;
    for (int i = 0; i < Box->count(); ++i)
        Result << Box->itemText(i);
    return Result;
}

// Restored, the window's outer bounds, frame included, are the stored ones.
TEST_P(MainForm, StartsMaximizedWithItsRestoredBounds)
{
    TMainForm Form(GetParam().Form());
    // The remaining checks need a shown, realised window, so a failed show stops the test here.
    ASSERT_TRUE(ShowAndSettle(Form));
    EXPECT_EQ(Form.objectName(), "MainForm");
    EXPECT_EQ(Form.windowTitle(), "Setup");
    EXPECT_TRUE(Form.isMaximized());
    // The central widget's window colour, converted back through FromQColor, is white.
    EXPECT_EQ(FromQColor(Form.centralWidget()->palette().color(QPalette::Window)), clWhite);

    Form.showNormal();
    // Restoring may take effect asynchronously, so this polls until the frame reaches the stored
    // 889 x 645 at 354, 188; on timeout the actual frame is printed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form.frameGeometry() == QRect(354, 188, 889, 645); }))
        << "frame " << Form.frameGeometry().width() << " x " << Form.frameGeometry().height()
        << " at " << Form.frameGeometry().x() << ", " << Form.frameGeometry().y();
    // With no frame reported, size and frame size would match and the check above would not show
    // that the stored bounds include the frame.
    EXPECT_NE(Form.size(), Form.frameGeometry().size()) << "the test platform reports frames";

    // Resized by the user, it keeps the size when maximized and restored again.
    Form.resize(700, 500);
    Settle();
    // Maximising and restoring again must bring back the user's 700 x 500, not the stored bounds;
    // each step is settled first so the next acts on the new state.
    Form.showMaximized();
    Settle();
    Form.showNormal();
    Settle();
    EXPECT_EQ(Form.size(), QSize(700, 500));
}

// The picture is drawn one to one, centred on the window's outer size, and
// follows the window when it is restored and resized.
TEST_P(MainForm, BoardPictureStaysCentredBelowTheMenuBar)
{
    const VariantCase &Case = GetParam();
    TMainForm Form(Case.Form());
    TBoardImage *Image = Form.BoardImage1;
    // An unloaded picture would have an empty size and make every later position check
    // meaningless, so this is an assertion.
    ASSERT_EQ(Image->Picture().size(), Case.Picture) << "the board picture did not load";
    EXPECT_EQ(Image->size(), Case.Picture);
    // Stretch on, AutoSize off and a widget the same size as the picture together give one-to-one
    // drawing.
    EXPECT_TRUE(Image->Stretch());
    EXPECT_FALSE(Image->AutoSize());

    ASSERT_TRUE(ShowAndSettle(Form));
    // Position recorded at the first paint; it is checked again after the resize and must not
    // move.
    EXPECT_EQ(Image->DesignLeft(), 166);
    EXPECT_EQ(Image->DesignTop(), 122);
    // Centres on the frame size, not the client size, with integer division: an outer width of
    // 1101 and a 600-wide picture give x = 250.
    const auto Centred = [&] {
        const QSize Outer = Form.frameGeometry().size();
        return QPoint((Outer.width() - Case.Picture.width()) / 2,
                      (Outer.height() - Case.Picture.height()) / 2);
    };
    EXPECT_EQ(Image->pos(), Centred());

    Form.showNormal();
    Settle();
    // resize sets the client size, so the outer size Centred uses is larger by the frame.
    Form.resize(1100, 900);
    Settle();
    EXPECT_EQ(Image->pos(), Centred());
    // Mapped into the form's coordinates, the picture's top must not be above the menu bar's
    // bottom, even though centring uses the whole outer height.
    EXPECT_GE(Image->mapTo(&Form, QPoint(0, 0)).y(), Form.menuBar()->geometry().bottom())
        << "the picture starts below the menu bar";
    EXPECT_EQ(Image->DesignLeft(), 166) << "the first paint's position stays";

    // The picture one to one, with each highlight's normal look over it.
    QImage Expected = Image->Picture().convertToFormat(QImage::Format_RGB32);
    // Each highlight's normal image is painted at its position straight onto a copy of the
    // picture. Both images are compared as RGB32, so only pixels matter and not the source format.
    QPainter Painter(&Expected);
    for (TBoardHighlight *Highlight : Form.Highlights)
        Painter.drawImage(Highlight->pos(), Highlight->NormalImage().Image());
    // Ends the painter before the comparison, so all drawing is complete in Expected.
    Painter.end();
    // grab renders the image widget with its highlight children, which is what Expected
    // reproduces.
    EXPECT_EQ(Image->grab().toImage().convertToFormat(QImage::Format_RGB32), Expected);
}

TEST_P(MainForm, MenuAsStoredAndExitCloses)
{
    TMainForm Form(GetParam().Form());
    ASSERT_TRUE(ShowAndSettle(Form));
    QMenuBar *Bar = Form.menuBar();
    EXPECT_EQ(Bar, Form.MainMenu1);
    EXPECT_EQ(Bar->objectName(), "MainMenu1");
    // The highlights add their Settings menu to this bar, which is why it sits between File and
    // Help.
    EXPECT_EQ(Form.BoardImage1->Menu(), Bar) << "the highlights list themselves in it";
    const QList<QAction *> Top = Bar->actions();
    ASSERT_EQ(Top.size(), 3);
    EXPECT_EQ(Top[0]->text(), "&File");
    EXPECT_EQ(Top[0]->menu(), Form.File1);
    EXPECT_EQ(Top[1]->text(), "&Settings") << "the highlights' menu, before Help";
    EXPECT_EQ(Top[1]->menu()->objectName(), "Settings1");
    EXPECT_EQ(Top[2]->text(), "&Help");
    EXPECT_EQ(Top[2]->menu(), Form.Help1);
    // Before the supporter creates its windows, File holds Exit only; after a start-up the Display
    // item comes first (see StartUp).
    ASSERT_EQ(Form.File1->actions().size(), 1);
    EXPECT_EQ(Form.File1->actions()[0], Form.Exit2);
    EXPECT_EQ(Form.Exit2->text(), "&Exit");
    const QList<QAction *> Help = Form.Help1->actions();
    ASSERT_EQ(Help.size(), 2);
    EXPECT_EQ(Help[0]->objectName(), "Howtousethisprogram1");
    EXPECT_EQ(Help[0]->text(), "H&ow to use this program");
    EXPECT_EQ(Help[1]->objectName(), "TechnicalSupport1");
    EXPECT_EQ(Help[1]->text(), "&Technical Support");

    Form.Exit2->trigger();
    // The close is processed through events, so the visibility check waits for Settle.
    Settle();
    EXPECT_FALSE(Form.isVisible());
}

TEST_P(MainForm, RangePanelAsStored)
{
    TMainForm Form(GetParam().Form());
    ASSERT_TRUE(ShowAndSettle(Form));
    TRadioPanel *Panel = Form.RangePanel;
    EXPECT_EQ(Panel->objectName(), "RangePanel");
    // Both panels are built hidden; geometry and contents are still checked as stored.
    EXPECT_FALSE(Panel->isVisible());
    EXPECT_EQ(Panel->geometry(), QRect(665, 136, 225, 97));
    EXPECT_EQ(Panel->BevelOuter(), bvNone);
    EXPECT_EQ(Panel->MemoHeight(), 58);
    EXPECT_EQ(
        Panel->Lines(),
        QStringList({"Output voltages are selectable and may span a variety of ranges. Unipolar "
                     "outputs may range from zero volts to the maximum positive range voltage. "
                     "Bipolar outputs may range between the positive and negative full scale "
                     "limits of the selected range.",
                     "",
                     "For each channel, select the desired voltage range from the drop-down box. "
                     "Then configure that channel's range switch like the one on the right."}));

    EXPECT_EQ(Form.RangeDips->parentWidget(), Panel);
    EXPECT_EQ(Form.RangeDips->geometry(), QRect(160, 24, 53, 43));
    EXPECT_EQ(Form.RangeDips->NumSwitches(), 3);
    // The switch string and the numeric value describe the same setting, value 1.
    EXPECT_EQ(Form.RangeDips->BinaryValueStr(), "001");
    EXPECT_EQ(Form.RangeDips->Value(), 1u);

    // The four panel labels with name, caption and position, checked under SCOPED_TRACE so a
    // failure names the label.
    const struct {
        QLabel *Label;
        const char *Name, *Caption;
        QPoint Pos;
    } Labels[] = {{Form.Label21, "Label21", "1", {168, 68}},
                  {Form.Label1, "Label1", "2", {183, 68}},
                  {Form.Label2, "Label2", "3", {199, 68}},
                  {Form.Label3, "Label3", "S0", {160, 8}}};
    for (const auto &L : Labels) {
        SCOPED_TRACE(L.Name);
        EXPECT_EQ(L.Label->objectName(), L.Name);
        EXPECT_EQ(L.Label->parentWidget(), Panel);
        EXPECT_EQ(L.Label->text(), L.Caption);
        EXPECT_EQ(L.Label->pos(), L.Pos);
        // The label is at least as wide as its caption in its own font, so no text is clipped.
        EXPECT_GE(L.Label->width(), L.Label->fontMetrics().horizontalAdvance(L.Caption))
            << "sized to its caption";
    }

    QComboBox *Box = Form.RangeBox;
    EXPECT_EQ(Box->objectName(), "RangeBox");
    EXPECT_EQ(Box->geometry(), QRect(17, 40, 131, 21));
    EXPECT_TRUE(Box->isEditable());
    // Editable but with nothing chosen: index -1 and empty text.
    EXPECT_EQ(Box->currentIndex(), -1);
    EXPECT_EQ(Box->currentText(), "");
    EXPECT_EQ(Items(Box),
              QStringList({"0v to 2.5v unipolar", GetParam().RangeItem1, "0v to 10.v unipolar",
                           "-2.5v to +2.5v bipolar", "-5.0v to +5.0v bipolar",
                           "-10.v to +10.v bipolar"}));
}

TEST_P(MainForm, ModePanelAsStored)
{
    TMainForm Form(GetParam().Form());
    ASSERT_TRUE(ShowAndSettle(Form));
    TRadioPanel *Panel = Form.ModePanel;
    EXPECT_EQ(Panel->objectName(), "ModePanel");
    EXPECT_FALSE(Panel->isVisible());
    EXPECT_EQ(Panel->geometry(), QRect(15, 152, 194, 49));
    EXPECT_EQ(Panel->Lines(),
              QStringList({"The PCI-VRX-X varies either voltage or current of each "
                           "channel, depending on this jumper's setting."}));

    EXPECT_EQ(Form.ModeJumper->parentWidget(), Panel);
    EXPECT_EQ(Form.ModeJumper->geometry(), QRect(139, 7, 43, 18));
    EXPECT_EQ(Form.ModeJumper->JumperState(), jsLeft);

    EXPECT_EQ(Form.Label13->text(), "I");
    EXPECT_EQ(Form.Label13->pos(), QPoint(138, 30));
    // Label13 carries its own font, while Label14 keeps the form's.
    EXPECT_EQ(Form.Label13->font().family(), "MS Serif") << "its own font";
    EXPECT_EQ(Form.Label13->font().pixelSize(), 11);
    EXPECT_EQ(Form.Label14->text(), "V");
    // QRect::right is left + width - 1, so the stored left of 174 and width of 7 give 180; right
    // justification keeps that edge when the label sizes itself.
    EXPECT_EQ(Form.Label14->geometry().right(), 174 + 7 - 1)
        << "right-justified keeps its right edge";
    EXPECT_EQ(Form.Label14->y(), 30);
    EXPECT_EQ(Form.Label14->font().family(), "MS Sans Serif") << "the form's font";

    EXPECT_EQ(Form.ModeBox->geometry(), QRect(12, 13, 109, 21));
    EXPECT_EQ(Form.ModeBox->currentIndex(), -1);
    EXPECT_EQ(Items(Form.ModeBox), QStringList({"Current", "Voltage"}));
}

// Two variants; the name generator uses Name, so each test is listed once per variant, and the
// picture sizes differ (600 x 445 and 600 x 232).
INSTANTIATE_TEST_SUITE_P(
    Variants, MainForm,
    testing::Values(VariantCase{"Wrenfield", &WrenfieldForm, {600, 445}, "0v to 5.0v unipolar"},
                    VariantCase{
                        "Larkfield", &LarkfieldForm, {600, 232}, "0v to 5.0v unipolar (4-20mA)"}),
    [](const testing::TestParamInfo<VariantCase> &Info) { return Info.param.Name; });

} // namespace
