// The driver's configuration file: where it is looked for, each key, bad
// lines and the environment's override.

#include "tessbus/driverconfig.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using tessbus::Backend;
using tessbus::ConfigEnvironment;
using tessbus::DriverConfig;

// One row of the table: the file's text, the backend override from the environment, and what Read
// must give back. Name becomes the test's suffix.
struct ConfigCase {
    const char *Name;
    const char *Text;
    // nullopt stands for an unset override.
    std::optional<std::string> EnvBackend;
    Backend Expected;
    std::vector<uint16_t> Vendors;
    // nullopt means no base-bar value was accepted.
    std::optional<int> BaseBar;
    // What the messages must say; empty: no message.
    std::vector<std::string> Messages;
};

class DriverConfigTable : public testing::TestWithParam<ConfigCase> {};

TEST_P(DriverConfigTable, ReadsKeysAndReportsBadLinesWithFileAndLine)
{
    const ConfigCase &Case = GetParam();
    QTemporaryDir Temp;
    // Messages are matched as substrings, so the temporary folder in front of "tessdrv.conf:" does
    // not matter.
    const std::string Path = Temp.filePath("tessdrv.conf").toStdString();
    QFile File(QString::fromStdString(Path));
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(Case.Text);
    File.close();

    std::string Errors;
    // XDG and home are left unset, so only the explicit path is read.
    const DriverConfig Config = DriverConfig::Read(
        {Path, Case.EnvBackend, std::nullopt, std::nullopt}, Errors);
    EXPECT_EQ(Config.File, Path);
    EXPECT_EQ(Config.Choice, Case.Expected);
    EXPECT_EQ(Config.Vendors, Case.Vendors);
    EXPECT_EQ(Config.BaseBar, Case.BaseBar);
    if (Case.Messages.empty()) {
        EXPECT_EQ(Errors, "");
    }
    for (const std::string &Message : Case.Messages)
        EXPECT_NE(Errors.find(Message), std::string::npos) << Errors;
    // Each message ends in a newline, so the newline count must equal the number of expected
    // messages. BadVendors, for example, needs exactly four; an extra or duplicated message fails
    // the case.
    EXPECT_EQ(std::count(Errors.begin(), Errors.end(), '\n'),
              static_cast<long>(Case.Messages.size()))
        << Errors;
}

// Expected results by case: an empty file keeps Simulated. Comments after a value are dropped, and
// vendors are taken with or without 0x and in either case. A rejected backend falls back to
// Simulated while the other lines still count. Rejected vendor or base-bar lines add nothing, and
// control bytes and invalid UTF-8 come out as \x escapes.
INSTANTIATE_TEST_SUITE_P(
    Lines, DriverConfigTable,
    testing::Values(
        ConfigCase{"Empty", "", {}, Backend::Simulated, {}, {}, {}},
        ConfigCase{"Pci", "backend = pci\n", {}, Backend::Pci, {}, {}, {}},
        ConfigCase{"AutoWithVendors",
                   "# boards\nbackend=auto   # the boards if present\npci-vendor = 0x10b5, 1A2b\n",
                   {},
                   Backend::Auto,
                   {0x10B5, 0x1A2B},
                   {},
                   {}},
        ConfigCase{"BaseBar", "base-bar = 2", {}, Backend::Simulated, {}, 2, {}},
        ConfigCase{"LaterLineWins",
                   "backend = pci\nbackend = simulated\n",
                   {},
                   Backend::Simulated,
                   {},
                   {},
                   {}},
        // A misspelt backend never selects the hardware.
        ConfigCase{"MisspeltBackend",
                   "pci-vendor = 10b5\nbackend = PCI\n",
                   {},
                   Backend::Simulated,
                   {0x10B5},
                   {},
                   {"tessdrv.conf:2: backend = \"PCI\" is not simulated, pci or auto"}},
        ConfigCase{"BadVendors",
                   "pci-vendor = 0x1ffff\npci-vendor = ffff\npci-vendor = 12g4\npci-vendor =\n",
                   {},
                   Backend::Simulated,
                   {},
                   {},
                   {"tessdrv.conf:1: pci-vendor", "tessdrv.conf:2: pci-vendor",
                    "tessdrv.conf:3: pci-vendor", "tessdrv.conf:4: pci-vendor"}},
        ConfigCase{
            "BadBaseBars",
            "base-bar = 3\nbase-bar = 6\nbase-bar = 02\n",
            {},
            Backend::Simulated,
            {},
            {},
            {"tessdrv.conf:1: base-bar", "tessdrv.conf:2: base-bar", "tessdrv.conf:3: base-bar"}},
        ConfigCase{"UnknownKeyAndNoEquals",
                   "backend = auto\ncolour = blue\njust words\n",
                   {},
                   Backend::Auto,
                   {},
                   {},
                   {"tessdrv.conf:2: unknown key \"colour\"",
                    "tessdrv.conf:3: \"just words\" is not key = value"}},
        ConfigCase{"ControlBytesAreEscaped",
                   "backend = \x1b[2J\n",
                   {},
                   Backend::Simulated,
                   {},
                   {},
                   {"\"\\x1B[2J\" is not"}},
        // An 8-bit CSI and bytes that are not UTF-8 reach no terminal either.
        ConfigCase{"C1AndBrokenUtf8AreEscaped",
                   "backend = \x9b[2J\xc3\n",
                   {},
                   Backend::Simulated,
                   {},
                   {},
                   {"\"\\x9B[2J\\xC3\" is not"}},
        ConfigCase{
            "EnvironmentOverrides", "backend = simulated\n", "pci", Backend::Pci, {}, {}, {}},
        ConfigCase{"BadEnvironmentIgnored",
                   "backend = auto\n",
                   "hardware",
                   Backend::Auto,
                   {},
                   {},
                   {"TESSDRV_BACKEND=hardware is not simulated, pci or auto; ignored"}}),
    [](const testing::TestParamInfo<ConfigCase> &Info) { return Info.param.Name; });

// Creates the parent folders. An ASSERT here returns only from this helper, so the calling test
// carries on after a failure.
void WriteFile(const QString &Path, const QByteArray &Text)
{
    QDir().mkpath(QFileInfo(Path).path());
    QFile File(Path);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(Text);
}

TEST(DriverConfig, FileIsLookedForInTheEnvironmentsOrder)
{
    QTemporaryDir Temp;
    const std::string Dir = Temp.path().toStdString();
    const std::string Xdg = Dir + "/xdg", Home = Dir + "/home";
    WriteFile(QString::fromStdString(Xdg + "/tessdrv/tessdrv.conf"), "backend = pci\n");
    WriteFile(QString::fromStdString(Home + "/.config/tessdrv/tessdrv.conf"), "backend = auto\n");

    // The explicit path wins even though mine.conf was never written.
    EXPECT_EQ(DriverConfig::FilePath({Dir + "/mine.conf", {}, Xdg, Home}), Dir + "/mine.conf");
    EXPECT_EQ(DriverConfig::FilePath({{}, {}, Xdg, Home}), Xdg + "/tessdrv/tessdrv.conf");
    // Empty or relative XDG_CONFIG_HOME is ignored.
    EXPECT_EQ(DriverConfig::FilePath({{}, {}, "", Home}), Home + "/.config/tessdrv/tessdrv.conf");
    // A relative XDG folder counts as unset, so the home folder's file is taken.
    EXPECT_EQ(DriverConfig::FilePath({{}, {}, "xdg", Home}),
              Home + "/.config/tessdrv/tessdrv.conf");
    // No user file: the system's, if there is one.
    const std::string Neither = DriverConfig::FilePath({{}, {}, Dir + "/none", Dir + "/none"});
    // The result depends on the machine: the system file if it exists, else empty.
    EXPECT_TRUE(Neither.empty() || Neither == DriverConfig::SystemFile) << Neither;

    std::string Errors;
    // With both user files present, the XDG one (backend = pci) is read.
    EXPECT_EQ(DriverConfig::Read({{}, {}, Xdg, Home}, Errors).Choice, Backend::Pci);
    EXPECT_EQ(Errors, "");
}

TEST(DriverConfig, AnUnreadableFileIsReportedAndTheDefaultsHold)
{
    QTemporaryDir Temp;
    // Both a missing file and a directory are unreadable.
    for (const std::string &Path :
         {Temp.filePath("missing.conf").toStdString(), Temp.path().toStdString()}) {
        std::string Errors;
        const DriverConfig Config = DriverConfig::Read({Path, {}, {}, {}}, Errors);
        EXPECT_EQ(Config.Choice, Backend::Simulated);
        EXPECT_TRUE(Config.Vendors.empty());
        // The report names the file after "tessdrv: ".
        EXPECT_NE(Errors.find("tessdrv: " + Path + ": "), std::string::npos) << Errors;
        EXPECT_NE(Errors.find("the defaults hold"), std::string::npos) << Errors;
    }
}

TEST(DriverConfig, AFileOver64KBIsRefusedWholeNotReadCutShort)
{
    // Cut at 64 KB, the last line would read "backend = pci".
    QTemporaryDir Temp;
    const QString Path = Temp.filePath("tessdrv.conf");
    const QByteArray Last = "backend = pcie\n";
    // Cut is MaxFileSize minus 13, the offset of "e\n" in Last. Last then starts at Cut, so the
    // byte at the limit is its final 'e'.
    const auto Cut = static_cast<qsizetype>(DriverConfig::MaxFileSize) - Last.indexOf("e\n");
    QByteArray Text = "pci-vendor = 0x1a2b\n#";
    // The header line plus 21 bytes, then padding of '#' and a newline, fill the text up to Cut
    // exactly.
    Text += QByteArray(Cut - Text.size() - 1, '#') + '\n' + Last;
    ASSERT_EQ(Text.left(static_cast<qsizetype>(DriverConfig::MaxFileSize)).right(13),
              "backend = pci");
    QFile File(Path);
    ASSERT_TRUE(File.open(QIODevice::WriteOnly));
    File.write(Text);
    File.close();

    std::string Errors;
    const DriverConfig Config = DriverConfig::Read({Path.toStdString(), {}, {}, {}}, Errors);
    // The valid vendor line on the first line is dropped too: the file is refused as a whole.
    EXPECT_EQ(Config.Choice, Backend::Simulated);
    EXPECT_TRUE(Config.Vendors.empty());
    EXPECT_NE(Errors.find("longer than 64 KB, so not a configuration; the defaults hold"),
              std::string::npos)
        << Errors;
}

TEST(DriverConfig, AUserFileThatCannotBeReachedIsReportedNotPassedOver)
{
    // The system's file must not take over (it may select the boards) when
    // the user's exists but cannot be read.
    QTemporaryDir Temp;
    const std::string Xdg = Temp.path().toStdString() + "/xdg";
    const std::string UserFile = Xdg + "/tessdrv/tessdrv.conf";
    QDir().mkpath(QString::fromStdString(Xdg + "/tessdrv"));
    // A link to itself loops and a link to a missing target dangles; in both cases the path exists
    // but cannot be read.
    for (const char *Target : {"tessdrv.conf", "missing.conf"}) {
        SCOPED_TRACE(Target);
        QFile::remove(QString::fromStdString(UserFile));
        ASSERT_TRUE(QFile::link(Target, QString::fromStdString(UserFile)));
        // The user file is still chosen, so the system file is never consulted.
        EXPECT_EQ(DriverConfig::FilePath({{}, {}, Xdg, {}}), UserFile);
        std::string Errors;
        // Read falls back to the built-in Simulated default and reports the user file.
        EXPECT_EQ(DriverConfig::Read({{}, {}, Xdg, {}}, Errors).Choice, Backend::Simulated);
        EXPECT_NE(Errors.find("tessdrv: " + UserFile + ": cannot read"), std::string::npos)
            << Errors;
    }
}

} // namespace
