// Calib's calibration history: the lines a Zero, Full Scale and Done run
// appends, and that keeping it costs no port access.

#include "calibfixture.h"

#include "driver/tessdrv.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>

namespace {

class CalibHistoryTest : public CalibTest {
protected:
    // A whole calibration of the 4-channel card, channel 2 on +/-10V: zero
    // codes of channels 0 and 2 trimmed, channel 1's typed back to what it
    // was, the full-scale code of channel 3 trimmed, Done. Before it opens
    // the window, Prepare may set up the state folder. Returns the run's
    // driver calls without the output timer's, whose count follows the clock.
    QStringList Calibrate(const std::function<void()> &Prepare = {})
    {
        Frm.reset();
        Env.reset();
        Start({Card4}, [&] {
            OutPortB(0xECF2, 5);
            if (Prepare)
                Prepare();
        });
        SetEveryRange();
        Click(Frm->ZeroButton);
        Type(Frm->ChanSpins[0], 10);
        Type(Frm->ChanSpins[2], 130);
        Type(Frm->ChanSpins[1], 0);
        Click(Frm->FSVButton);
        Type(Frm->ChanSpins[3], 4090);
        Click(Frm->DoneButton);
        return Calls().filter(QRegularExpression("^(?!OutPort\\()"));
    }

    QString HistoryFolder() const { return Env->StateDir() + "/history"; }

    QStringList HistoryLines() const
    {
        QFile History(HistoryFolder() + "/6C98-E800-EC00.log");
        if (!History.open(QIODevice::ReadOnly | QIODevice::Text))
            return {};
        return QString::fromUtf8(History.readAll()).split('\n', Qt::SkipEmptyParts);
    }
};

TEST_F(CalibHistoryTest, ListsExactlyTheChangedBytesAndAddsNoPortAccess)
{
    const QStringList Trace = Calibrate();
    const QStringList Lines = HistoryLines();
    const QStringList Expected{"Calib ch=0 range=0 zero byte=0->10 code=0->10",
                               "Calib ch=2 range=5 zero byte=128->130 code=2048->2050",
                               "Calib ch=3 range=0 full-scale byte=0->5 code=4095->4090"};
    ASSERT_EQ(Lines.size(), Expected.size()) << Lines.join('\n').toStdString();
    const QRegularExpression Time(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z $)");
    for (qsizetype Line = 0; Line < Lines.size(); ++Line) {
        EXPECT_TRUE(Lines[Line].endsWith(" " + Expected[Line])) << Lines[Line].toStdString();
        EXPECT_TRUE(Time.match(Lines[Line].chopped(Expected[Line].size())).hasMatch())
            << Lines[Line].toStdString();
    }
    EXPECT_TRUE(Boxes.empty());

    // Without a history folder (a file stands in its place) the run makes
    // the same driver calls, reports the history once, and stores the codes.
    const QStringList Unwritable = Calibrate([this] {
        ASSERT_TRUE(QDir().mkpath(Env->StateDir()));
        QFile Blocker(HistoryFolder());
        ASSERT_TRUE(Blocker.open(QIODevice::WriteOnly));
    });
    EXPECT_EQ(Unwritable, Trace);
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Caption, "Calibration History");
    EXPECT_TRUE(Boxes[0].Text.contains(HistoryFolder())) << Boxes[0].Text.toStdString();
    EXPECT_EQ(Boxes[0].Flags, platform::MB_OK | platform::MB_ICONWARNING);
    EXPECT_EQ(Env->CalBlock(0x6C98, 0xE800, 0xEC00)[164], 130);
    EXPECT_EQ(Env->CalBlock(0x6C98, 0xE800, 0xEC00)[7], 5);
}

} // namespace
