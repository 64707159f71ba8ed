// The PCI backend through the driver's entry points, on a fake sysfs tree:
// discovery and order, the registers' addresses, where each access lands,
// and what is never performed.

#include "support/fakesysfs.h"
#include "support/unprivileged.h"

#include "driver/entrypoints.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

#include <gtest/gtest.h>

#include <unistd.h>

// Expands the driver's entry point list into extern "C" declarations, so the tests can call
// GetNumCards, OutPort and the rest directly by name.
#define TESS_DECLARE_ENTRY(Name, Result, Params) extern "C" Result Name Params;
TESS_DRIVER_ENTRY_POINTS(TESS_DECLARE_ENTRY)
#undef TESS_DECLARE_ENTRY

namespace {

// VendorA and VendorB are the two ids Config lists, in lowercase hex. Unconfigured is in no list,
// so its card must never be counted.
constexpr uint16_t VendorA = 0x1A2B, VendorB = 0x3C4D, Unconfigured = 0x5E6F;
using Bar = FakeSysfs::Bar;

// Four cards of two vendors, an unknown model of a configured vendor and a
// known model of another vendor. Card 0000:01:00.0 has its base in
// register 2, after a memory register 0.
void AddBench(const FakeSysfs &Sys)
{
    // Each register maps an index to its start and size. A third field of false marks a memory
    // register, as register 0 of 0000:01:00.0 shows.
    Sys.AddDevice("0000:05:00.0", VendorA, 0x6CB0, {{0, {0xD000, 32}}, {3, {0xD400, 256}}});
    Sys.AddDevice("0001:00:01.0", VendorA, 0x6C90, {{0, {0xC000, 16}}, {3, {0xC400, 256}}});
    Sys.AddDevice("0000:0a:00.0", VendorA, 0x6CA0, {{0, {0xB000, 16}}, {3, {0xB400, 256}}});
    Sys.AddDevice("0000:01:00.0", VendorB, 0x6C98,
                  {{0, {0xFE000000, 4096, false}}, {2, {0xE800, 16}}, {3, {0xEC00, 256}}});
    // 0xA000 and 0x9000, the ports of these two hidden cards, are probed later and must reach
    // nothing.
    Sys.AddDevice("0000:02:00.0", VendorA, 0x1234, {{0, {0xA000, 16}}, {3, {0xA400, 256}}});
    Sys.AddDevice("0000:03:00.0", Unconfigured, 0x6C98, {{0, {0x9000, 16}}, {3, {0x9400, 256}}});
}

const QString Config = "backend = pci\npci-vendor = 0x1a2b 0x3c4d\n";

class PciBackend : public testing::Test {
protected:
    // Sys is a member built from Config before this body runs, so the devices are added to a tree
    // that already has its configuration.
    PciBackend() { AddBench(Sys); }
    FakeSysfs Sys{Config};
};

TEST_F(PciBackend, ListsTheCardsOfConfiguredVendorsInAddressOrder)
{
    // Found through links to the device folders, as in the kernel's tree.
    ASSERT_TRUE(QFileInfo(Sys.Root() + "/0000:05:00.0").isSymLink());
    // Six devices, four counted: 0000:02:00.0 (model 0x1234) and 0000:03:00.0 (unconfigured
    // vendor) are not listed.
    ASSERT_EQ(GetNumCards(), 4);
    struct Expected {
        uint32_t DeviceID, Base, Bar3;
    };
    // Cards come in address order, not the order AddDevice used: 0000:0a follows 0000:05 as hex,
    // and the 0001 domain comes last.
    const Expected Cards[] = {
        {0x6C98, 0xE800, 0xEC00}, // 0000:01:00.0, base in register 2
        {0x6CB0, 0xD000, 0xD400}, // 0000:05:00.0
        {0x6CA0, 0xB000, 0xB400}, // 0000:0a:00.0
        {0x6C90, 0xC000, 0xC400}, // 0001:00:01.0
    };
    for (int Card = 0; Card < 4; ++Card) {
        uint32_t DeviceID = 0, Base = 0, Bar3 = 0;
        // Base is the card's first I/O register. For 0000:01:00.0 that is register 2, because its
        // register 0 is memory. The null out-parameters are ones the test does not ask for.
        EXPECT_EQ(QueryCardInfo(Card, &DeviceID, &Base, nullptr, nullptr), 1);
        EXPECT_EQ(QueryBARBase(Card, 3, &Bar3), 1);
        EXPECT_EQ(DeviceID, Cards[Card].DeviceID) << Card;
        EXPECT_EQ(Base, Cards[Card].Base) << Card;
        EXPECT_EQ(Bar3, Cards[Card].Bar3) << Card;
    }
    // One variable serves both out-parameters. Only the 0 result is checked, for card 4 (one past
    // the last) and for -1.
    uint32_t Value = 0x5A5A;
    EXPECT_EQ(QueryCardInfo(4, &Value, &Value, nullptr, nullptr), 0);
    EXPECT_EQ(QueryCardInfo(-1, &Value, &Value, nullptr, nullptr), 0);
}

TEST_F(PciBackend, QueryBARBaseAnswersOnlyIoRegisters)
{
    struct Case {
        int Card, Bar;
        int32_t Result;
        uint32_t Start;
    };
    // A 0 result must leave Start at the 0 it was given. Register 0 of card 0 is memory, and
    // register 1 does not exist. 6 and -1 are no register index. Card 1, 0000:05:00.0, has its
    // register 0 at 0xD000.
    for (const Case &Row :
         {Case{0, 2, 1, 0xE800}, Case{0, 3, 1, 0xEC00}, Case{0, 0, 0, 0}, Case{0, 1, 0, 0},
          Case{0, 6, 0, 0}, Case{0, -1, 0, 0}, Case{1, 0, 1, 0xD000}, Case{4, 0, 0, 0}}) {
        uint32_t Start = 0;
        EXPECT_EQ(QueryBARBase(Row.Card, Row.Bar, &Start), Row.Result)
            << Row.Card << ", " << Row.Bar;
        EXPECT_EQ(Start, Row.Start) << Row.Card << ", " << Row.Bar;
    }
}

// Every file of the tree after the writes: only the listed bytes changed.
void ExpectOnlyChanged(const std::map<QString, QByteArray> &Before,
                       const std::map<QString, QByteArray> &After, const QString &File,
                       const std::map<int, uint8_t> &Bytes)
{
    // Both snapshots must name the same files. Each file is compared whole, in hex, with its old
    // bytes after the listed offsets are overwritten. So a stray byte, or a write into the wrong
    // file, fails with that file's path.
    ASSERT_EQ(Before.size(), After.size());
    for (const auto &[Path, Data] : Before) {
        QByteArray Wanted = Data;
        if (Path == File)
            for (const auto &[Offset, Byte] : Bytes)
                Wanted[Offset] = static_cast<char>(Byte);
        EXPECT_EQ(After.at(Path).toHex(), Wanted.toHex()) << Path.toStdString();
    }
}

TEST_F(PciBackend, WritesLandLittleEndianAtTheirOffsetInTheRightFileOnly)
{
    ASSERT_EQ(GetNumCards(), 4);
    // Port 0xE800 plus n is offset n in register 2's file. Port 0xEC00 plus n is offset n in
    // register 3's file.
    const QString Base = Sys.ResourceFile("0000:01:00.0", 2);
    const QString Cal = Sys.ResourceFile("0000:01:00.0", 3);
    struct Case {
        const char *Name;
        std::function<void()> Write;
        QString File;
        std::map<int, uint8_t> Bytes;
    };
    // For example, OutPort(0xE804, 0x0ABC) puts 0xBC at offset 4 and 0x0A at offset 5.
    // RelOutPort(1, 6, ...) names card 1 (0000:05:00.0) by index, at offset 6 from its register 0.
    const Case Cases[] = {
        {"OutPort", [] { OutPort(0xE804, 0x0ABC); }, Base, {{4, 0xBC}, {5, 0x0A}}},
        {"OutPortB", [] { OutPortB(0xECF1, 5); }, Cal, {{0xF1, 5}}},
        {"OutPortL",
         [] { OutPortL(0xEC20, 0x44332211); },
         Cal,
         {{0x20, 0x11}, {0x21, 0x22}, {0x22, 0x33}, {0x23, 0x44}}},
        // Unaligned: split into byte accesses, as on the bus.
        {"UnalignedOutPort", [] { OutPort(0xE805, 0x1234); }, Base, {{5, 0x34}, {6, 0x12}}},
        {"RelOutPort",
         [] { RelOutPort(1, 6, 0x0FFF); },
         Sys.ResourceFile("0000:05:00.0", 0),
         {{6, 0xFF}, {7, 0x0F}}},
    };
    for (const Case &Row : Cases) {
        SCOPED_TRACE(Row.Name);
        const auto Before = Sys.Snapshot();
        Row.Write();
        ExpectOnlyChanged(Before, Sys.Snapshot(), Row.File, Row.Bytes);
    }
    // The trace shows the port in hex and the value in decimal: 0x0ABC is 2748.
    EXPECT_TRUE(Sys.TraceCalls().contains("OutPort(0xE804, 2748)"));
}

TEST_F(PciBackend, ReadsComeFromTheirOffset)
{
    // Register 3 of 0000:05:00.0 starts at 0xD400, so offset 0x20 is port 0xD420. Register 0 at
    // 0xD000 puts 0x77 and 0x88 at ports 0xD00E and 0xD00F.
    Sys.SetBytes("0000:05:00.0", 3, 0x20, QByteArray::fromHex("1122334455"));
    Sys.SetBytes("0000:05:00.0", 0, 0x0E, QByteArray::fromHex("7788"));
    EXPECT_EQ(InPortB(0xD420), 0x11u);
    EXPECT_EQ(InPortB(0xD424), 0x55u);
    EXPECT_EQ(InPort(0xD420), 0x2211u);
    EXPECT_EQ(InPort(0xD421), 0x3322u);
    EXPECT_EQ(InPortL(0xD420), 0x44332211u);
    // An unaligned four-byte read at 0xD421 takes bytes 0x22 to 0x55, lowest first.
    EXPECT_EQ(InPortDWord(0xD421), 0x55443322u);
    EXPECT_EQ(InPort(0xD00E), 0x8877u);
    EXPECT_EQ(RelInPortB(1, 0x0F), 0x88u);
    // 17 is 0x11, the byte read, again in decimal.
    EXPECT_TRUE(Sys.TraceCalls().contains("InPortB(0xD420) -> 17"));
}

TEST_F(PciBackend, AnAccessOutsideEveryRegisterIsNeverPerformed)
{
    ASSERT_EQ(GetNumCards(), 4);
    struct Case {
        uint32_t Port;
        int Width;
        const char *Why;
    };
    // Register 2 of card 0 covers 0xE800 to 0xE80F, and register 3 covers 0xEC00 to 0xECFF. Two
    // bytes at 0xE80F, or four at 0xECFE, start inside a register but end outside it, which gives
    // the second reason.
    const Case Cases[] = {
        {0xE900, 1, "no card's I/O register"}, // between two cards
        {0xE810, 2, "no card's I/O register"}, // just past a base register
        {0x9000, 1, "no card's I/O register"}, // the unconfigured vendor's card
        {0xA000, 1, "no card's I/O register"}, // the unknown model
        {0xE80F, 2, "runs past the end"},      // last byte and one beyond
        {0xECFE, 4, "runs past the end"},
    };
    const auto Before = Sys.Snapshot();
    for (const Case &Row : Cases) {
        SCOPED_TRACE(Row.Port);
        // Width 1 gives 0xFF, width 2 gives 0xFFFF, and width 4 shifts by 0 to give 0xFFFFFFFF.
        const uint32_t AllOnes = 0xFFFFFFFFu >> (32 - 8 * Row.Width);
        if (Row.Width == 1) {
            EXPECT_EQ(InPortB(Row.Port), AllOnes);
            OutPortB(Row.Port, 0);
        } else if (Row.Width == 2) {
            EXPECT_EQ(InPort(Row.Port), AllOnes);
            OutPort(Row.Port, 0);
        } else {
            EXPECT_EQ(InPortL(Row.Port), AllOnes);
            OutPortL(Row.Port, 0);
        }
        // The write is the last traced call, so it is the one checked for the reason. The read is
        // checked by its all-ones result.
        const QString Last = Sys.TraceCalls().last();
        EXPECT_TRUE(Last.contains("[not performed: ") && Last.contains(Row.Why))
            << Last.toStdString();
    }
    // Across every case, no byte of any file changed.
    EXPECT_EQ(Sys.Snapshot(), Before);
}

struct LeftOutCase {
    const char *Name;
    std::map<int, Bar> Bars;
    const char *Config;
    const char *Why;
};

class PciCardLeftOut : public testing::TestWithParam<LeftOutCase> {};

TEST_P(PciCardLeftOut, WithOneMessageNamingItsAddress)
{
    const LeftOutCase &Case = GetParam();
    // Each case's own configuration lines follow the vendor line, which is written without 0x.
    // Only the last case sets base-bar.
    FakeSysfs Sys(QString("backend = pci\npci-vendor = 1a2b\n") + Case.Config);
    Sys.AddDevice("0000:07:00.0", VendorA, 0x6C98, Case.Bars);
    // A valid card with an extra I/O register 1. Since the count is 1 and card 0 is this one, the
    // card at 0000:07:00.0 is the only one dropped.
    Sys.AddDevice("0000:08:00.0", VendorA, 0x6CB0,
                  {{0, {0xD000, 32}}, {1, {0xD800, 32}}, {3, {0xD400, 256}}});
    // Only discovery's output is captured. It must be exactly one line, naming the left-out card's
    // address, vendor and device in lowercase hex, followed by the case's reason.
    testing::internal::CaptureStderr();
    const int32_t Count = GetNumCards();
    const std::string Messages = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Count, 1);
    uint32_t DeviceID = 0, Base = 0;
    QueryCardInfo(0, &DeviceID, &Base, nullptr, nullptr);
    EXPECT_EQ(DeviceID, 0x6CB0u);
    EXPECT_NE(Messages.find("tessdrv: PCI card 0000:07:00.0 (vendor 0x1a2b, device 0x6c98) left "
                            "out: "
                            + std::string(Case.Why)),
              std::string::npos)
        << Messages;
    EXPECT_EQ(std::count(Messages.begin(), Messages.end(), '\n'), 1) << Messages;
}

// Each case breaks one rule the reasons state: register 3 must be an I/O register of at least 256
// ports. A base register other than 3 must be I/O too. Neither may start at port 0, and they may
// not overlap. base-bar names which register is the base.
INSTANTIATE_TEST_SUITE_P(
    Registers, PciCardLeftOut,
    testing::Values(LeftOutCase{"MemoryBar3",
                                {{0, {0xE800, 16}}, {3, {0xF0000000, 256, false}}},
                                "",
                                "its base address register 3 is not an I/O port register"},
                    LeftOutCase{"ShortBar3",
                                {{0, {0xE800, 16}}, {3, {0xEC00, 128}}},
                                "",
                                "its base address register 3 holds 128 ports, fewer than the 256"},
                    LeftOutCase{"MemoryBaseBar",
                                {{0, {0xF0000000, 4096, false}}, {3, {0xEC00, 256}}},
                                "",
                                "it has no I/O port register other than register 3"},
                    LeftOutCase{"UnassignedBaseBar",
                                {{0, {0x0000, 16}}, {3, {0xEC00, 256}}},
                                "",
                                "its base address register 0 is unassigned (it starts at port 0)"},
                    LeftOutCase{"UnassignedBar3",
                                {{0, {0xE800, 16}}, {3, {0x0000, 256}}},
                                "",
                                "its base address register 3 is unassigned (it starts at port 0)"},
                    LeftOutCase{"OwnRegistersOverlap",
                                {{0, {0xEC00, 16}}, {3, {0xEC00, 256}}},
                                "",
                                "its base address registers 0 and 3 overlap"},
                    LeftOutCase{
                        "ConfiguredBaseBarIsMemory",
                        {{0, {0xE800, 16}}, {1, {0xF0000000, 4096, false}}, {3, {0xEC00, 256}}},
                        "base-bar = 1\n",
                        "its base address register 1 (base-bar) is not an I/O port register"}),
    [](const testing::TestParamInfo<LeftOutCase> &Info) { return Info.param.Name; });

// tessdrv_poke in a process of its own, as a user without write permission
// on the resource files. Folder must be reachable by everyone.
QProcess *StartPoke(QProcess &Process, const QString &Folder, const QStringList &Args)
{
    // No trace: the user may not write into the test's folder.
    QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
    Env.remove("TESSDRV_TRACE");
    Process.setProcessEnvironment(Env);
    StartUnprivileged(Process, TESSDRV_POKE, Args, Folder);
    return &Process;
}

TEST(PciPermissions, ReadOnlyResourceFilesListTheCardAndTellTheFixOnce)
{
    FakeSysfs Sys(Config);
    Sys.AddDevice("0000:05:00.0", VendorA, 0x6CB0, {{0, {0xD000, 32}}, {3, {0xD400, 256}}});
    Sys.SetBytes("0000:05:00.0", 3, 0xF0, QByteArray::fromHex("05"));
    const QString Cal = Sys.ResourceFile("0000:05:00.0", 3);
    // Readable by all, writable by its owner only.
    QFile::setPermissions(Sys.Dir(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                              | QFile::ExeOther);
    // Both of the card's files, as the kernel makes them: one message for the card.
    for (const QString &File : {Cal, Sys.ResourceFile("0000:05:00.0", 0)})
        QFile::setPermissions(File, QFile::ReadOwner | QFile::ReadOther);
    const auto Before = Sys.Snapshot();

    QProcess Poke;
    StartPoke(Poke, Sys.Dir(), {"serve"});
    ASSERT_TRUE(Poke.waitForStarted());
    const auto Ask = [&Poke](const char *Command) {
        Poke.write(Command);
        Poke.waitForReadyRead(10000);
        return QString::fromLocal8Bit(Poke.readLine()).trimmed();
    };
    // tessdrv_poke takes one command a line, r for a read and w for a write, and answers each with
    // one line. A write that the permissions refuse still answers ok. So the unchanged value read
    // back, and the snapshot, are what show the write was not done.
    EXPECT_EQ(Ask("r 0xD4F0\n"), "5");
    EXPECT_EQ(Ask("w 0xD4F0 3\n"), "ok");
    EXPECT_EQ(Ask("w 0xD4F1 3\n"), "ok");
    EXPECT_EQ(Ask("r 0xD4F0\n"), "5");
    EXPECT_EQ(Ask("w 0xD000 7\n"), "ok");
    // Register 0's file was never written, so 0xD000 still reads 0.
    EXPECT_EQ(Ask("r 0xD000\n"), "0");
    Poke.closeWriteChannel();
    ASSERT_TRUE(Poke.waitForFinished(10000));
    const QString Messages = QString::fromLocal8Bit(Poke.readAllStandardError());

    EXPECT_EQ(Sys.Snapshot(), Before);
    // Three refused writes across both read-only files produce a single line. It names register
    // 3's file and points to the udev rule.
    EXPECT_EQ(Messages.count("tessdrv: cannot open " + Cal + " for writing"), 1)
        << Messages.toStdString();
    EXPECT_TRUE(Messages.contains("tessdrv-info --udev-rule GROUP")) << Messages.toStdString();
    EXPECT_EQ(Messages.count('\n'), 1) << Messages.toStdString();
}

TEST(PciHotUnplug, ARemovedDeviceReadsAllOnesAndTakesNoWrites)
{
    FakeSysfs Sys(Config);
    Sys.AddDevice("0000:05:00.0", VendorA, 0x6CB0, {{0, {0xD000, 32}}, {3, {0xD400, 256}}});
    Sys.AddDevice("0000:06:00.0", VendorA, 0x6C98, {{0, {0xE800, 16}}, {3, {0xEC00, 256}}});
    OutPortB(0xD4F0, 2);
    EXPECT_EQ(InPortB(0xD4F0), 2u);
    ASSERT_TRUE(Sys.RemoveDevice("0000:05:00.0"));
    // Past the backend's next look at its open files.
    QThread::msleep(30);

    testing::internal::CaptureStderr();
    // Register 3's file is gone, so a read returns all ones and the write that follows is traced
    // as not performed.
    EXPECT_EQ(InPortB(0xD4F0), 0xFFu);
    OutPortB(0xD4F0, 3);
    // Register 0's file went with the device, so two bytes read 0xFFFF.
    EXPECT_EQ(InPort(0xD000), 0xFFFFu);
    const std::string Messages = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(Sys.TraceCalls().last().contains("[not performed: the card is gone]"));
    // The removed card still counts as one of the two.
    EXPECT_EQ(GetNumCards(), 2);
    EXPECT_NE(Messages.find("tessdrv: card 0000:05:00.0 is gone"), std::string::npos) << Messages;
    // One message for the card, though both its files were found gone.
    EXPECT_EQ(std::count(Messages.begin(), Messages.end(), '\n'), 1) << Messages;

    // The other card works on.
    OutPortB(0xECF0, 4);
    // Register 3 of 0000:06:00.0 starts at 0xEC00, so 0xECF0 is its offset 0xF0. It still holds
    // what was written.
    EXPECT_EQ(InPortB(0xECF0), 4u);
}

} // namespace
