// The outputs library and the card lock: a card open for its outputs cannot
// be calibrated, naming the program that holds it; a card being calibrated
// cannot be opened, naming the calibrating program; a killed holder blocks
// no one.

#include "outputfixture.h"

#include "cardaccess/cardlock.h"
#include "support/stalledtrim.h"

#include <QProcess>
#include <QTest>

#include <unistd.h>

namespace {

const QString Card4Text = QStringLiteral("card 0 (BASE: E800:EC00:4)");

class OutputLockTest : public OutputTest {
protected:
    void SetUp() override
    {
        OutputTest::SetUp();
        ASSERT_EQ(RunTessCal({"backup", "0", Backup()})->exitCode(), 0);
    }
    QString Backup() const { return Env->Dir() + "/card0.json"; }
    static std::unique_ptr<QProcess> RunTessCal(const QStringList &Arguments)
    {
        auto Process = std::make_unique<QProcess>();
        Process->start(TESSCAL_PROGRAM, Arguments);
        Process->waitForFinished(60000);
        return Process;
    }
    // tessao_hold with card 0 open.
    static std::unique_ptr<QProcess> Hold()
    {
        auto Holder = std::make_unique<QProcess>();
        Holder->start(TESSAO_HOLD, {"0"});
        EXPECT_TRUE(Holder->waitForReadyRead(20000));
        EXPECT_EQ(Holder->readLine(), "open 4\n");
        return Holder;
    }
};

TEST_F(OutputLockTest, ACalibrationIsRefusedWhileAProgramDrivesTheOutputs)
{
    const std::unique_ptr<QProcess> Holder = Hold();
    const std::unique_ptr<QProcess> Restore = RunTessCal({"restore", Backup()});
    EXPECT_EQ(Restore->exitCode(), 1);
    EXPECT_EQ(QString::fromLocal8Bit(Restore->readAllStandardError()),
              QStringLiteral("tesscal: %1 is in use by tessao_hold (process %2); nothing "
                             "written\n")
                  .arg(Card4Text)
                  .arg(Holder->processId()));

    // Several programs may drive the outputs at once.
    tessao_card *Second = nullptr;
    EXPECT_EQ(tessao_open("0", &Second), TESSAO_OK) << tessao_error_message(nullptr);
    tessao_close(Second);

    Holder->closeWriteChannel();
    ASSERT_TRUE(Holder->waitForFinished());
    EXPECT_EQ(Holder->exitCode(), 0);
    EXPECT_EQ(RunTessCal({"restore", Backup()})->exitCode(), 0);
}

TEST_F(OutputLockTest, AKilledHolderBlocksNoCalibration)
{
    const std::unique_ptr<QProcess> Holder = Hold();
    Holder->kill();
    ASSERT_TRUE(Holder->waitForFinished());
    const std::unique_ptr<QProcess> Restore = RunTessCal({"restore", Backup()});
    EXPECT_EQ(Restore->exitCode(), 0) << Restore->readAllStandardError().toStdString();
}

TEST_F(OutputLockTest, OpeningFailsAtOnceWhileACalibrationHoldsTheCard)
{
    // tesscal auto holds the card while it waits for a meter that never answers.
    TStalledTrim Stalled;
    ASSERT_TRUE(Stalled.Start(TESSCAL_PROGRAM));
    QProcess &Trim = Stalled.Process();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Stalled.MeterConnected(); }, 20000));

    tessao_card *Opened = nullptr;
    EXPECT_EQ(tessao_open("0", &Opened), TESSAO_E_BUSY);
    EXPECT_EQ(Opened, nullptr);
    EXPECT_EQ(QString(tessao_error_message(nullptr)),
              QStringLiteral("card '0': %1 is being calibrated by tesscal (process %2); try "
                             "again when it is done")
                  .arg(Card4Text)
                  .arg(Trim.processId()));
    Trim.kill();
    Trim.waitForFinished();

    // Calib, holding the card while it stores a calibration, is named alike.
    TCardLock Calib;
    std::string Why;
    ASSERT_EQ(Calib.Take(*TCardItem::ForCard(0x6C98, 0xE800, 0xEC00), TCardLock::lmExclusive,
                         "Calib", &Why),
              TCardLock::lrTaken);
    EXPECT_EQ(tessao_open("0", &Opened), TESSAO_E_BUSY);
    EXPECT_EQ(QString(tessao_error_message(nullptr)),
              QStringLiteral("card '0': %1 is being calibrated by Calib (process %2); try again "
                             "when it is done")
                  .arg(Card4Text)
                  .arg(getpid()));
    Calib.Release();
    EXPECT_EQ(tessao_open("0", &Opened), TESSAO_OK);
    tessao_close(Opened);
}

} // namespace
