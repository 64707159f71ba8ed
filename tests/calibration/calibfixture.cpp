/*
 * Builds the fixture that every calibration test uses. The constructor installs a message-box
 * handler that records each box in Boxes and answers it with IDOK. Start creates the simulated
 * cards and runs Prepare. It then clears the trace before it opens the window, so the trace holds
 * only the window's own calls. The input helpers send real mouse and key events, and the trace
 * helpers poll the trace lines or parse them into port accesses.
 */
#include "calibfixture.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTest>

CalibTest::CalibTest()
    : Seam([this](const QString &Text, const QString &Caption, unsigned Flags) {
          Boxes.push_back({Text, Caption, Flags});
          // Every box is answered as if OK was pressed, so code that branches on the answer always
          // takes the OK path.
          return platform::IDOK;
      })
{}

CalibTest::~CalibTest()
{
    // Both are reset here, while Seam is still installed. A box shown while the window or the
    // environment is torn down is still recorded rather than shown for real.
    Frm.reset();
    Env.reset();
}

void CalibTest::Start(const QStringList &Cards, const std::function<void()> &Prepare)
{
    Env = std::make_unique<SimDriverEnv>(Cards);
    if (Prepare)
        Prepare();
    // Drops the accesses made by Prepare, so a test sees only what the window does.
    Env->ClearTrace();
    Frm = std::make_unique<TMainFrm>();
    Frm->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Frm.get()));
}

void CalibTest::Click(QWidget *Widget) { QTest::mouseClick(Widget, Qt::LeftButton); }

void CalibTest::Choose(QComboBox *Box, int Index)
{
    QTest::mouseClick(Box, Qt::LeftButton);
    QAbstractItemView *View = Box->view();
    ASSERT_TRUE(View->isVisible());
    // In the open list: to the top, down to the item, Return.
    QTest::keyClick(View, Qt::Key_Home);
    for (int Step = 0; Step < Index; ++Step)
        QTest::keyClick(View, Qt::Key_Down);
    QTest::keyClick(View, Qt::Key_Return);
    ASSERT_FALSE(View->isVisible());
}

void CalibTest::Type(QSpinBox *Spin, int Value)
{
    Spin->setFocus();
    QTest::keyClick(Spin, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(Spin, QString::number(Value));
}

bool CalibTest::WaitForCall(const QString &Line) const
{
    QDeadlineTimer Deadline(2000);
    // qWait processes events while it waits, so the window's timers keep running between the 20 ms
    // polls until the 2000 ms deadline.
    while (!Deadline.hasExpired()) {
        if (Calls().contains(Line))
            return true;
        QTest::qWait(20);
    }
    return false;
}

std::vector<CalibTest::TPortAccess> CalibTest::ByteAccesses() const
{
    // For example, "OutPortB(0xECF1, 5)" gives a write of 5 to port 0xECF1, and "InPortB(0xEC42)
    // -> 0" gives a read of 0. Other lines, such as OutPort or GetNumCards, do not match and are
    // skipped. Only uppercase hex digits match.
    static const QRegularExpression Pattern(
        R"(^(InPortB|OutPortB)\(0x([0-9A-F]+)(?:, (\d+)\)|\) -> (\d+)))");
    std::vector<TPortAccess> Accesses;
    for (const QString &Call : Calls()) {
        const QRegularExpressionMatch Match = Pattern.match(Call);
        if (!Match.hasMatch())
            continue;
        const bool Write = Match.captured(1) == "OutPortB";
        Accesses.push_back({Write, Match.captured(2).toUInt(nullptr, 16),
                            (Write ? Match.captured(3) : Match.captured(4)).toUInt()});
    }
    return Accesses;
}

void CalibTest::SetEveryRange()
{
    // LastChannel is inclusive, so a 4-channel card gets clicks on channels 0 through 3.
    for (int Channel = 0; Channel <= Frm->State().LastChannel; ++Channel)
        Click(Frm->ChanButtons[Channel]);
}
