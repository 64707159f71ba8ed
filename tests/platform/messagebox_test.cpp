/*
 * Tests platform::MessageBox against a real QMessageBox. A zero-delay timer is queued, and once
 * the modal box's event loop runs, it finds the active modal widget and acts on it. The tests map
 * each flag set's clicked button to the returned ID and check text, caption, icon, button count,
 * default button and Escape answers. They also check that an installed handler replaces the box
 * entirely and is restored when its scope ends or when SetMessageBoxHandler swaps it back.
 */
#include "platform/messagebox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace platform;

namespace {

// Runs Act on the message box once it is on screen, then shows the box.
int ShowAndAct(unsigned Flags, std::function<void(QMessageBox *)> Act)
{
    // The queued callback only runs once MessageBox below has started its modal loop, when the box
    // is the active modal widget.
    QTimer::singleShot(0, [Act] {
        auto *Box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(Box, nullptr);
        Act(Box);
    });
    return MessageBox(nullptr, "Text", "Caption", Flags);
}

// One row: the flags for the box, the standard button to click, and the ID MessageBox must return.
struct ButtonCase {
    unsigned Flags;
    QMessageBox::StandardButton Button;
    int Expected;
};

class MessageBoxButtons : public testing::TestWithParam<ButtonCase> {};

TEST_P(MessageBoxButtons, ClickingAButtonAnswersItsId)
{
    const ButtonCase Case = GetParam();
    // Act runs while ShowAndAct is still inside MessageBox, so Case, captured by reference, is
    // still alive.
    const int Result = ShowAndAct(Case.Flags, [&](QMessageBox *Box) {
        QAbstractButton *Button = Box->button(Case.Button);
        ASSERT_NE(Button, nullptr);
        QTest::mouseClick(Button, Qt::LeftButton);
    });
    EXPECT_EQ(Result, Case.Expected);
}

// Six rows, one per button set, each clicking a different standard button, so a mapping that
// always returns the same ID fails.
INSTANTIATE_TEST_SUITE_P(Sets, MessageBoxButtons,
                         testing::Values(ButtonCase{MB_OK, QMessageBox::Ok, IDOK},
                                         ButtonCase{MB_OKCANCEL, QMessageBox::Cancel, IDCANCEL},
                                         ButtonCase{MB_ABORTRETRYIGNORE, QMessageBox::Ignore,
                                                    IDIGNORE},
                                         ButtonCase{MB_YESNOCANCEL, QMessageBox::Yes, IDYES},
                                         ButtonCase{MB_YESNO, QMessageBox::No, IDNO},
                                         ButtonCase{MB_RETRYCANCEL, QMessageBox::Retry, IDRETRY}));

TEST(MessageBox, ShowsTextCaptionIconAndOnlyTheFlagsButtons)
{
    // MB_DEFBUTTON2 makes the second button, No, the default. The returned ID is discarded because
    // only the box's state is checked.
    ShowAndAct(MB_YESNO | MB_ICONERROR | MB_DEFBUTTON2, [](QMessageBox *Box) {
        EXPECT_EQ(Box->text(), "Text");
        EXPECT_EQ(Box->windowTitle(), "Caption");
        EXPECT_EQ(Box->icon(), QMessageBox::Critical);
        EXPECT_EQ(Box->buttons().size(), 2);
        EXPECT_EQ(Box->defaultButton(), Box->button(QMessageBox::No));
        QTest::mouseClick(Box->button(QMessageBox::Yes), Qt::LeftButton);
    });
}

TEST(MessageBox, EscapeAnswersCancelOrNoOrOk)
{
    // With MB_OK, Escape gives IDOK; with MB_YESNO (no Cancel), IDNO; with MB_RETRYCANCEL,
    // IDCANCEL.
    const auto PressEscape = [](QMessageBox *Box) { QTest::keyClick(Box, Qt::Key_Escape); };
    EXPECT_EQ(ShowAndAct(MB_OK, PressEscape), IDOK);
    EXPECT_EQ(ShowAndAct(MB_YESNO, PressEscape), IDNO);
    EXPECT_EQ(ShowAndAct(MB_RETRYCANCEL, PressEscape), IDCANCEL);
}

TEST(MessageBox, HandlerSeesEveryBoxAndIsRestored)
{
    QString SeenText, SeenCaption;
    unsigned SeenFlags = 0;
    {
        // The handler lives only for this block; leaving it restores the previous state, which the
        // real box at the end confirms.
        ScopedMessageBoxHandler Seam(
            [&](const QString &Text, const QString &Caption, unsigned Flags) {
                SeenText = Text;
                SeenCaption = Caption;
                SeenFlags = Flags;
                return IDRETRY;
            });
        // No ShowAndAct here: the handler answers without any box being shown, so nothing has to
        // be clicked.
        EXPECT_EQ(MessageBox(nullptr, "Disk full", "Error", MB_RETRYCANCEL | MB_ICONERROR),
                  IDRETRY);
    }
    EXPECT_EQ(SeenText, "Disk full");
    EXPECT_EQ(SeenCaption, "Error");
    EXPECT_EQ(SeenFlags, MB_RETRYCANCEL | MB_ICONERROR);
    // The seam is gone again: the real box comes up.
    EXPECT_EQ(
        ShowAndAct(MB_OKCANCEL, [](QMessageBox *Box) { Box->button(QMessageBox::Ok)->click(); }),
        IDOK);
}

TEST(MessageBox, SetHandlerReturnsThePreviousOne)
{
    const MessageBoxHandler First = [](const QString &, const QString &, unsigned) {
        return IDYES;
    };
    const MessageBoxHandler Old = SetMessageBoxHandler(First);
    // No handler is installed by default, so the previous one converts to false.
    EXPECT_FALSE(Old);
    // Putting Old back restores the no-handler state for later tests and hands back First.
    const MessageBoxHandler Replaced = SetMessageBoxHandler(Old);
    ASSERT_TRUE(Replaced);
    EXPECT_EQ(Replaced("", "", 0), IDYES);
}

} // namespace
