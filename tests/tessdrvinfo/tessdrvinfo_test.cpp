// tessdrv-info against a fake sysfs tree: what it prints, its exit status,
// the udev rule, and that it performs no port access.

#include "support/fakesysfs.h"
#include "support/simdriverenv.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

namespace {

struct TRun {
    int Status = -1;
    QString Out, Err;
};

TRun Info(const QStringList &Args)
{
    QProcess Process;
    Process.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    Process.start(TESSDRV_INFO, Args);
    TRun Result;
    if (!Process.waitForFinished(20000))
        return Result;
    Result.Status = Process.exitCode();
    Result.Out = QString::fromLocal8Bit(Process.readAllStandardOutput());
    Result.Err = QString::fromLocal8Bit(Process.readAllStandardError());
    return Result;
}

void AddCards(const FakeSysfs &Sys)
{
    Sys.AddDevice("0000:05:00.0", 0x1A2B, 0x6CB0, {{0, {0xD000, 32}}, {3, {0xD400, 256}}});
    Sys.AddDevice("0000:01:00.0", 0x1A2B, 0x6C98,
                  {{0, {0xFE000000, 4096, false}}, {2, {0xE800, 16}}, {3, {0xEC00, 256}}});
    Sys.AddDevice("0000:03:00.0", 0x5E6F, 0x6CA9, {{0, {0x9000, 16}}, {3, {0x9400, 256}}});
    Sys.AddDevice("0000:04:00.0", 0x5E6F, 0x1234, {{0, {0x8000, 16}}});
}

TEST(TessdrvInfo, ListsConfigBackendCardsAndForeignDevicesWithoutAPortAccess)
{
    for (const char *Mode : {"pci", "auto"}) {
        SCOPED_TRACE(Mode);
        FakeSysfs Sys(QString("backend = %1\npci-vendor = 0x1a2b\n").arg(Mode));
        AddCards(Sys);
        Sys.SetBytes("0000:05:00.0", 3, 0, QByteArray(256, '\x5A'));
        const auto Before = Sys.Snapshot();

        const TRun Result = Info({});
        EXPECT_EQ(Result.Status, 0) << Result.Err.toStdString();
        const QString &Out = Result.Out;
        EXPECT_TRUE(Out.contains("Configuration file: " + Sys.ConfigFile() + "\n"));
        EXPECT_TRUE(Out.contains("Backend in use: pci")) << Out.toStdString();
        const int First = Out.indexOf("0: PCI-VRX-4 at 0000:01:00.0, vendor 0x1a2b, device 0x6c98");
        const int Second = Out.indexOf("1: PCI-VRX-16 at 0000:05:00.0");
        EXPECT_GE(First, 0) << Out.toStdString();
        EXPECT_GT(Second, First) << Out.toStdString();
        EXPECT_TRUE(Out.contains("base BAR2 I/O 0xe800 (16 bytes), calibration BAR3 I/O 0xec00 "
                                 "(256 bytes)"))
            << Out.toStdString();
        EXPECT_TRUE(Out.contains("resource files: readable and writable"));
        EXPECT_TRUE(Out.contains("PCI-VRX-8V at 0000:03:00.0, vendor 0x5e6f, device 0x6ca9"))
            << Out.toStdString();
        EXPECT_FALSE(Out.contains("0000:04:00.0"));
        // sysfs read only: no file changed and the driver's trace never opened.
        EXPECT_EQ(Sys.Snapshot(), Before);
        EXPECT_FALSE(QFile::exists(Sys.TraceFile()));
    }
}

TEST(TessdrvInfo, ExitsWithOneWhenNoCardIsUsable)
{
    FakeSysfs Sys("backend = pci\npci-vendor = 0x1a2c\n");
    AddCards(Sys);
    const TRun Result = Info({});
    EXPECT_EQ(Result.Status, 1);
    EXPECT_TRUE(Result.Out.contains("Cards: none")) << Result.Out.toStdString();
    EXPECT_TRUE(Result.Out.contains("PCI-VRX-4 at 0000:01:00.0, vendor 0x1a2b"));
}

TEST(TessdrvInfo, ShowsTheBoardsToAUserWhoHasNoVendorConfiguredYet)
{
    for (const char *Mode : {"pci", "auto"}) {
        SCOPED_TRACE(Mode);
        FakeSysfs Sys(QString("backend = %1\n").arg(Mode));
        AddCards(Sys);
        const TRun Result = Info({});
        EXPECT_TRUE(Result.Err.contains("no pci-vendor is configured")) << Result.Err.toStdString();
        for (const char *Device : {"PCI-VRX-4 at 0000:01:00.0, vendor 0x1a2b",
                                   "PCI-VRX-8V at 0000:03:00.0, vendor 0x5e6f"})
            EXPECT_TRUE(Result.Out.contains(Device)) << Device << "\n" << Result.Out.toStdString();
    }
}

TEST(TessdrvInfo, NamesTheSimulationWhenItIsInUse)
{
    SimDriverEnv Simulation({"0x6CA8 0xA800 0xAC00"});
    FakeSysfs Sys("backend = auto\npci-vendor = 0x1a2c\n");
    AddCards(Sys);
    const TRun Result = Info({});
    EXPECT_EQ(Result.Status, 0);
    EXPECT_TRUE(Result.Out.contains("Backend in use: simulated (configured: auto)"))
        << Result.Out.toStdString();
    EXPECT_TRUE(Result.Out.contains("0: PCI-VRX-8, device 0x6ca8, base 0xa800"))
        << Result.Out.toStdString();
    // What auto looked for, so that a new user sees the vendor to configure.
    EXPECT_TRUE(Result.Out.contains("PCI-VRX-16 at 0000:05:00.0, vendor 0x1a2b"));
    // One list of cards: the simulated ones.
    EXPECT_EQ(Result.Out.count("Cards"), 1) << Result.Out.toStdString();
}

TEST(TessdrvInfo, ShowsTheBoardsInTheMachineWithoutAnyConfiguration)
{
    SimDriverEnv Simulation({"0x6CA8 0xA800 0xAC00"});
    FakeSysfs Sys("");
    AddCards(Sys);
    const TRun Result = Info({});
    EXPECT_EQ(Result.Status, 0);
    EXPECT_TRUE(Result.Out.contains("Backend in use: simulated")) << Result.Out.toStdString();
    for (const char *Device :
         {"PCI-VRX-4 at 0000:01:00.0, vendor 0x1a2b", "PCI-VRX-8V at 0000:03:00.0, vendor 0x5e6f"})
        EXPECT_TRUE(Result.Out.contains(Device)) << Device << "\n" << Result.Out.toStdString();
    EXPECT_TRUE(Result.Out.contains("not used")) << Result.Out.toStdString();
}

TEST(TessdrvInfo, AResourceFileTheDriverRefusesIsNotCalledWritable)
{
    const struct {
        const char *Name;
        std::function<bool(const QString &)> Replace;
    } Cases[] = {
        {"FIFO", [](const QString &Path) { return mkfifo(QFile::encodeName(Path), 0666) == 0; }},
        {"folder", [](const QString &Path) { return QDir().mkdir(Path); }},
        {"link", [](const QString &Path) { return QFile::link(Path + ".real", Path); }},
    };
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.Name);
        FakeSysfs Sys("backend = pci\npci-vendor = 0x1a2b\n");
        Sys.AddDevice("0000:05:00.0", 0x1A2B, 0x6CB0, {{0, {0xD000, 32}}, {3, {0xD400, 256}}});
        const QString Cal = Sys.ResourceFile("0000:05:00.0", 3);
        ASSERT_TRUE(QFile::rename(Cal, Cal + ".real"));
        ASSERT_TRUE(Case.Replace(Cal));
        const TRun Result = Info({});
        EXPECT_EQ(Result.Status, 1);
        EXPECT_TRUE(Result.Out.contains(
            "resource files: resource3 is not a regular file, so the driver refuses it"))
            << Result.Out.toStdString();
    }
}

TEST(TessdrvInfo, AVendorFileWithMoreThanFourDigitsIsNoVendorID)
{
    FakeSysfs Sys("backend = pci\npci-vendor = 0x1234\n");
    Sys.AddDevice("0000:05:00.0", 0x1234, 0x6CB0, {{0, {0xD000, 32}}, {3, {0xD400, 256}}});
    QFile Vendor(Sys.Root() + "/0000:05:00.0/vendor");
    ASSERT_TRUE(Vendor.open(QIODevice::WriteOnly | QIODevice::Truncate));
    Vendor.write("0x12345\n");
    Vendor.close();
    const TRun Result = Info({});
    EXPECT_EQ(Result.Status, 1);
    EXPECT_TRUE(Result.Out.contains("Cards: none")) << Result.Out.toStdString();
    EXPECT_TRUE(Result.Err.contains("holds no 16-bit hexadecimal ID")) << Result.Err.toStdString();
}

TEST(TessdrvInfo, HelpAndUsageErrorsAreItsOwn)
{
    const TRun Help = Info({"--help"});
    EXPECT_EQ(Help.Status, 0);
    EXPECT_TRUE(Help.Out.startsWith("Usage: tessdrv-info [--udev-rule GROUP]\n"))
        << Help.Out.toStdString();
    EXPECT_FALSE(Help.Out.contains("Qt")) << Help.Out.toStdString();
    const struct {
        QStringList Arguments;
        const char *Message;
    } Cases[] = {
        {{"--udev-rule"}, "tessdrv-info: --udev-rule needs a GROUP\n"},
        {{"--bogus"}, "tessdrv-info: unknown option '--bogus'\n"},
        {{"cards"}, "tessdrv-info: unexpected argument 'cards'\n"},
    };
    for (const auto &Case : Cases) {
        const TRun Result = Info(Case.Arguments);
        EXPECT_EQ(Result.Status, 2) << Case.Message;
        EXPECT_EQ(Result.Out, "") << Case.Message;
        EXPECT_EQ(Result.Err,
                  QString(Case.Message) + "Try 'tessdrv-info --help' for more information.\n");
    }
}

TEST(TessdrvInfo, PrintsTheUdevRuleOfTheTemplateForTheConfiguredVendors)
{
    FakeSysfs Sys("pci-vendor = 0x1a2b, 0x3c4d\n");
    QFile Template(UDEV_TEMPLATE);
    ASSERT_TRUE(Template.open(QIODevice::ReadOnly));
    QStringList Lines = QString::fromUtf8(Template.readAll()).split('\n');
    // The template's own two lines of instructions, then the rule.
    Lines = Lines.mid(2);
    QString Expected;
    for (QString Line : Lines) {
        if (Line.isEmpty())
            continue;
        Line.replace("GROUP", "tessdrv");
        if (Line.contains("VENDOR"))
            Expected += QString(Line).replace("VENDOR", "0x1a2b") + "\n"
                + QString(Line).replace("VENDOR", "0x3c4d") + "\n";
        else
            Expected += Line + "\n";
    }
    const TRun Result = Info({"--udev-rule", "tessdrv"});
    EXPECT_EQ(Result.Status, 0) << Result.Err.toStdString();
    EXPECT_EQ(Result.Out, Expected);
}

TEST(TessdrvInfo, RefusesAGroupNameTheRuleCannotCarryAndAMissingVendor)
{
    FakeSysfs Sys("pci-vendor = 0x1a2b\n");
    for (const char *Group : {"staff;reboot", "a b", "-x", "1abc", "$(id)", "", "x\x1b[2J\a"}) {
        const TRun Result = Info({"--udev-rule", Group});
        EXPECT_EQ(Result.Status, 2) << Group;
        EXPECT_EQ(Result.Out, "") << Group;
        // The terminal gets no escape sequence or bell from the message.
        EXPECT_FALSE(Result.Err.contains('\x1b') || Result.Err.contains('\a')) << Group;
    }
    Sys.WriteConfig("backend = pci\n");
    const TRun Result = Info({"--udev-rule", "staff"});
    EXPECT_EQ(Result.Status, 1);
    EXPECT_TRUE(Result.Err.contains("no pci-vendor is configured")) << Result.Err.toStdString();
}

} // namespace
