#include "driver/tessdrv.h"
#include "support/simdriverenv.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <csignal>

namespace {

const QStringList TwoCards = {"# two cards", "0x6C98 0xE800 0xEC00", "", "6CB1 D000 D400  # 16V"};

QString Poke(const QStringList &Args)
{
    QProcess Process;
    Process.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    Process.start(TESSDRV_POKE, Args);
    Process.waitForFinished(10000);
    return QString::fromLocal8Bit(Process.readAllStandardOutput()).trimmed();
}

} // namespace

TEST(SimDriverCards, DemoSetWithoutCardFile)
{
    SimDriverEnv Env({});
    qunsetenv("TESSDRV_CARDS");
    ASSERT_EQ(GetNumCards(), 2);
    uint32_t Id = 0, Base = 0, Bar = 0;
    ASSERT_NE(QueryCardInfo(1, &Id, &Base, nullptr, nullptr), 0);
    ASSERT_NE(QueryBARBase(1, 3, &Bar), 0);
    EXPECT_EQ(Id, 0x6CB0u);
    EXPECT_EQ(Base, 0xD000u);
    EXPECT_EQ(Bar, 0xD400u);
}

TEST(SimDriverCards, CardFileWithBadLinesSkipsThemByName)
{
    SimDriverEnv Env({"0x6C90 0x300 0x320", "nonsense here", "0x6CA0 0xE800", "0x6CA8 0xZZ 0x10",
                      "0x6C98 0x10000 0xEC00", "0x6C98 0xE800 0x12345678", "0x6CB0 0xD000 0xD400"});
    testing::internal::CaptureStderr();
    const int32_t Count = GetNumCards();
    const std::string Errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Count, 2);
    for (int Line : {2, 3, 4, 5, 6})
        EXPECT_NE(Errors.find(Env.CardFile().toStdString() + ":" + std::to_string(Line) + ":"),
                  std::string::npos)
            << Errors;
    EXPECT_EQ(Errors.find(":1:"), std::string::npos);
    EXPECT_NE(Errors.find(":5: base address above 0xFFFF"), std::string::npos) << Errors;
    uint32_t Id = 0, Base = 0;
    QueryCardInfo(1, &Id, &Base, nullptr, nullptr);
    EXPECT_EQ(Id, 0x6CB0u);
}

TEST(SimDriverCards, QueriesForInvalidIndexesTouchNothing)
{
    SimDriverEnv Env(TwoCards);
    for (int32_t Index : {-1, 2, 1000}) {
        uint32_t Id = 0xAAAA, Base = 0xBBBB, Bar = 0xCCCC;
        EXPECT_EQ(QueryCardInfo(Index, &Id, &Base, nullptr, nullptr), 0) << Index;
        EXPECT_EQ(QueryBARBase(Index, 3, &Bar), 0) << Index;
        EXPECT_EQ(Id, 0xAAAAu);
        EXPECT_EQ(Base, 0xBBBBu);
        EXPECT_EQ(Bar, 0xCCCCu);
    }
    EXPECT_EQ(QueryCardInfo(0, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(QueryBARBase(0, 3, nullptr), 0);
}

TEST(SimDriverCards, MissingCardFileMeansNoCards)
{
    SimDriverEnv Env({});
    QFile::remove(Env.CardFile());
    testing::internal::CaptureStderr();
    EXPECT_EQ(GetNumCards(), 0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot read card file"), std::string::npos);
}

TEST(SimDriverPorts, PortMapAndFactoryValues)
{
    SimDriverEnv Env(TwoCards);
    // Factory values: bipolar zero codes 128, everything else 0.
    EXPECT_EQ(InPortB(0xEC00 + 32 * 0 + 2 * 1), 0u);
    EXPECT_EQ(InPortB(0xEC00 + 32 * 3 + 2 * 1), 128u);
    EXPECT_EQ(InPortB(0xEC00 + 32 * 5 + 2 * 15), 128u);
    EXPECT_EQ(InPortB(0xEC00 + 32 * 5 + 2 * 15 + 1), 0u);
    EXPECT_EQ(InPortB(0xEC00 + 32 * 6), 0u);
    EXPECT_EQ(InPortB(0xECF0), 0u);

    // 16-bit D/A register of channel 2 at base + 4, little-endian.
    OutPort(0xE804, 2050);
    EXPECT_EQ(InPortB(0xE804), 2050u & 0xFF);
    EXPECT_EQ(InPortB(0xE805), 2050u >> 8);
    OutPortB(0xECF3, 6);
    EXPECT_EQ(InPortB(0xECF3), 6u);
    // The last calibration byte and the last D/A register of the 16-channel card.
    OutPortB(0xD4FF, 0x5A);
    EXPECT_EQ(InPortB(0xD4FF), 0x5Au);
    OutPort(0xD01E, 4095);
    EXPECT_EQ(InPortB(0xD01F), 0x0Fu);

    // Undecoded ports: past the 4-channel card's base block, past the
    // calibration block, and nowhere near a card.
    for (uint32_t Port : {0xE810u, 0xED00u, 0xD020u, 0x1234u}) {
        OutPortB(Port, 0x12);
        EXPECT_EQ(InPortB(Port), 0xFFu) << std::hex << Port;
    }
    const auto Cal = Env.CalBlock(0x6C98, 0xE800, 0xEC00);
    ASSERT_EQ(Cal.size(), 256u);
    EXPECT_EQ(Cal[0xF3], 6);
}

TEST(SimDriverState, RegistersCrossProcessesAndSurviveKill)
{
    SimDriverEnv Env(TwoCards);
    EXPECT_EQ(Poke({"write", "0xEC21", "77"}), "written");
    EXPECT_EQ(InPortB(0xEC21), 77u) << "written by another process";
    OutPortB(0xEC22, 99);
    EXPECT_EQ(Poke({"read", "0xEC22"}), "99");

    QProcess Writer;
    Writer.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    Writer.start(TESSDRV_POKE, {"write", "0xD410", "201", "hang"});
    ASSERT_TRUE(Writer.waitForReadyRead(10000));
    ::kill(static_cast<pid_t>(Writer.processId()), SIGKILL);
    Writer.waitForFinished(10000);
    EXPECT_EQ(Poke({"read", "0xD410"}), "201");
    EXPECT_EQ(Env.CalBlock(0x6CB1, 0xD000, 0xD400)[0x10], 201);
}

TEST(SimDriverState, UnusableStateFileIsReportedAndLeftUntouched)
{
    SimDriverEnv Env({"0x6C98 0xE800 0xEC00"});
    QDir().mkpath(Env.StateDir());
    const QString File = Env.StateFile(0x6C98, 0xE800, 0xEC00);
    const struct {
        const char *Kind;
        QByteArray Content;
    } Cases[] = {{"wrong size", QByteArray("short file")},
                 {"not a card state file", QByteArray(312, 'x')}};
    for (const auto &Case : Cases) {
        QFile Out(File);
        ASSERT_TRUE(Out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        Out.write(Case.Content);
        Out.close();
        // A new trace name makes the driver read its configuration afresh.
        qputenv("TESSDRV_TRACE", Env.TraceFile().toLocal8Bit() + Case.Kind);
        testing::internal::CaptureStderr();
        OutPortB(0xEC00, 42);
        const std::string Errors = testing::internal::GetCapturedStderr();
        EXPECT_NE(Errors.find(File.toStdString()), std::string::npos) << Case.Kind;
        EXPECT_NE(Errors.find("left untouched"), std::string::npos) << Case.Kind;
        EXPECT_EQ(InPortB(0xEC00), 42u) << "the card runs on registers in memory";
        QFile In(File);
        ASSERT_TRUE(In.open(QIODevice::ReadOnly));
        EXPECT_EQ(In.readAll(), Case.Content) << Case.Kind;
    }
}

TEST(SimDriverTrace, EveryCallIsOneLine)
{
    SimDriverEnv Env(TwoCards);
    uint32_t Id = 0, Base = 0, Bar = 0;
    GetNumCards();
    QueryCardInfo(0, &Id, &Base, nullptr, nullptr);
    QueryBARBase(0, 3, &Bar);
    OutPort(0xE804, 2048);
    OutPortB(0xECF0, 5);
    InPortB(0xECF0);
    QFile Raw(Env.TraceFile());
    ASSERT_TRUE(Raw.open(QIODevice::ReadOnly));
    const QStringList Lines = QString::fromLocal8Bit(Raw.readAll()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(Lines.size(), 6);
    const QRegularExpression Stamp(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} )");
    for (const QString &Line : Lines)
        EXPECT_TRUE(Stamp.match(Line).hasMatch()) << Line.toStdString();
    EXPECT_EQ(Env.TraceCalls(),
              QStringList({"GetNumCards() -> 2", "QueryCardInfo(0) -> 1 DeviceID=0x6C98 Base=0xE800",
                           "QueryBARBase(0, 3) -> 1 BarBase=0xEC00", "OutPort(0xE804, 2048)",
                           "OutPortB(0xECF0, 5)", "InPortB(0xECF0) -> 5"}));
}
