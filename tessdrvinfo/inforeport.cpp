/*
 * Prints tessdrv-info's report and its udev rule. Write reads the configuration and the backend
 * choice and prints both. With the PCI backend in use it lists only the PCI scan, counting cards
 * whose two resource files the driver could use. Otherwise it lists the simulated cards, then the
 * PCI devices found in sysfs for information. Finish flushes the report, then the messages
 * collected along the way, and turns the usable count into the exit status. WriteUdevRule checks
 * the group name, then the configured vendors, before printing the rule.
 */
#include "inforeport.h"

#include "boardfacts/models.h"
#include "boardfacts/registermap.h"
#include "libtessdrv/backendchoice.h"
#include "libtessdrv/simulatedcards.h"
#include "pcidriver/udevrule.h"
#include "tessbus/driverconfig.h"
#include "tessbus/printable.h"

#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString Hex(uint64_t Value, int Digits = 4)
{
    // Zero-padded hex with a 0x prefix: Hex(0x1a) gives "0x001a". A value wider than Digits is
    // printed in full.
    return QStringLiteral("0x%1").arg(Value, Digits, 16, QLatin1Char('0'));
}

QString ModelName(uint32_t DeviceID)
{
    const boardfacts::Model *Model = boardfacts::FindModel(DeviceID);
    // A device ID that FindModel does not know is shown as "unknown model" instead of failing.
    return Model ? QString::fromUtf8(Model->Name) : QStringLiteral("unknown model");
}

// What the driver will make of a card's resource file, as this program's
// effective user; the file is not opened. The driver opens only a regular
// file, never through a symbolic link.
QString ResourceState(const std::string &Path)
{
    struct stat Info {};
    // lstat, not stat, so a symbolic link is seen as itself and reported as not a regular file
    // rather than followed. Any lstat failure reads as "missing".
    if (lstat(Path.c_str(), &Info) != 0)
        return QStringLiteral("missing");
    if (!S_ISREG(Info.st_mode))
        return QStringLiteral("not a regular file, so the driver refuses it");
    // AT_EACCESS makes the check use the effective user and group IDs rather than the real ones.
    // Read and write access are both required.
    if (faccessat(AT_FDCWD, Path.c_str(), R_OK | W_OK, AT_EACCESS) != 0)
        return QStringLiteral("not writable by this user (see tessdrv-info --udev-rule)");
    // An empty text means the driver can use the file, and ResourceFiles tests exactly that.
    return {};
}

QString Register(const pcidriver::PciDevice &Device, int Bar)
{
    const pcidriver::PciBar &Register = Device.Bars[Bar];
    // A zero-length BAR is reported as unused rather than with a start address.
    if (Register.Length() == 0)
        return QStringLiteral("BAR%1 unused").arg(Bar);
    return QStringLiteral("BAR%1 %2 %3 (%4 bytes)")
        .arg(Bar)
        .arg(Register.IsIo() ? "I/O" : "memory")
        .arg(Hex(Register.Start))
        .arg(Register.Length());
}

void FlushErrors(const std::string &Errors, QTextStream &Err)
{
    // The collected messages are in the local 8-bit encoding and are flushed at once, so they
    // reach standard error before the caller goes on.
    Err << QString::fromLocal8Bit(Errors.c_str());
    Err.flush();
}

// "resource files: readable and writable", or what is wrong with the first
// of the card's two files that the driver cannot use.
QString ResourceFiles(const pcidriver::PciCard &Card, bool &Usable)
{
    // The base BAR is checked before the calibration BAR, and only the first problem is reported.
    // When both files are missing, the line names the base one.
    for (const int Bar : {Card.BaseBar, boardfacts::CalBlockBar}) {
        const QString State = ResourceState(Card.Device.ResourceFile(Bar));
        if (!State.isEmpty()) {
            Usable = false;
            return QStringLiteral("resource files: resource%1 is %2").arg(Bar).arg(State);
        }
    }
    Usable = true;
    return QStringLiteral("resource files: readable and writable");
}

// The cards of the configured vendors, numbered as the driver numbers them
// (under Heading), then the devices of a known model of other vendors.
int ListPciCards(const pcidriver::PciScan &Scan, const QString &Heading, QTextStream &Out)
{
    // Only configured-vendor cards whose two files both pass are counted. Foreign devices never
    // add to the exit status.
    int Usable = 0;
    // An empty Heading drops the heading line and its " none" as well.
    if (!Heading.isEmpty())
        Out << Heading << ":" << (Scan.Cards.empty() ? " none" : "") << "\n";
    for (size_t Index = 0; Index < Scan.Cards.size(); ++Index) {
        const pcidriver::PciCard &Card = Scan.Cards[Index];
        bool Writable = false;
        const QString Files = ResourceFiles(Card, Writable);
        Usable += Writable ? 1 : 0;
        Out << "  " << Index << ": " << ModelName(Card.Device.DeviceID) << " at "
            << QString::fromStdString(Card.Device.Address) << ", vendor " << Hex(Card.Device.Vendor)
            << ", device " << Hex(Card.Device.DeviceID) << "\n"
            << "     base " << Register(Card.Device, Card.BaseBar) << ", calibration "
            << Register(Card.Device, boardfacts::CalBlockBar) << "\n"
            << "     " << Files << "\n";
    }
    // Foreign devices are listed without an index and without a resource check.
    if (!Scan.Foreign.empty()) {
        Out << "Devices of a known model whose vendor is not configured (not used; add the "
               "vendor to pci-vendor to use them):\n";
        for (const pcidriver::PciDevice &Device : Scan.Foreign)
            Out << "  " << ModelName(Device.DeviceID) << " at "
                << QString::fromStdString(Device.Address) << ", vendor " << Hex(Device.Vendor)
                << ", device " << Hex(Device.DeviceID) << "\n";
    }
    return Usable;
}

int ListSimulatedCards(std::string &Errors, QTextStream &Out)
{
    // Only whether TESSDRV_CARDS is set chooses the heading. The cards come from SimulatedCards,
    // which adds its problems to Errors.
    const char *CardFile = std::getenv("TESSDRV_CARDS");
    const std::vector<simdriver::CardInfo> Cards = libtessdrv::SimulatedCards(Errors);
    Out << "Cards (simulated" << (CardFile ? ", from TESSDRV_CARDS" : ", the demo set")
        << "):" << (Cards.empty() ? " none" : "") << "\n";
    for (size_t Index = 0; Index < Cards.size(); ++Index)
        Out << "  " << Index << ": " << ModelName(Cards[Index].DeviceID) << ", device "
            << Hex(Cards[Index].DeviceID) << ", base " << Hex(Cards[Index].Base) << ", calibration "
            << Hex(Cards[Index].Bar3Base) << "\n";
    // Every simulated card counts as usable.
    return static_cast<int>(Cards.size());
}

} // namespace

int TInfoReport::Write(QTextStream &Out, QTextStream &Err)
{
    std::string Errors;
    tessbus::DriverConfig Config;
    // The backend actually in use can differ from the configured one, and both are printed when
    // they differ.
    const libtessdrv::BackendChoice Choice = libtessdrv::BackendChoice::FromProcess(Config, Errors);
    const std::string &Root = Choice.SysfsRoot;

    Out << "Configuration file: "
        << (Config.File.empty() ? QStringLiteral("none (the defaults hold)")
                                : QString::fromStdString(Config.File))
        << "\n";
    Out << "Backend in use: " << tessbus::BackendName(Choice.InUse);
    if (Config.Choice != Choice.InUse)
        Out << " (configured: " << tessbus::BackendName(Config.Choice) << ")";
    Out << "\n";
    // The vendors and the sysfs root are shown whenever the configuration does not ask for
    // simulation, even if the simulation ends up in use.
    if (Config.Choice != tessbus::Backend::Simulated) {
        Out << "PCI vendors: ";
        for (const uint16_t Vendor : Config.Vendors)
            Out << Hex(Vendor) << " ";
        // An empty vendor list prints "PCI vendors: none".
        Out << (Config.Vendors.empty() ? "none" : "") << "\n";
        Out << "PCI devices read from: " << QString::fromStdString(Root) << "\n";
    }
    if (Choice.InUse == tessbus::Backend::Pci)
        return Finish(ListPciCards(*Choice.Scan, QStringLiteral("Cards"), Out), Errors, Out, Err);
    const int Usable = ListSimulatedCards(Errors, Out);
    // The boards in the machine are shown all the same (never touched), so
    // that a new user sees the vendor ID to configure.
    const pcidriver::PciScan Scan = Choice.Scan ? *Choice.Scan
                                                : pcidriver::PciScan::Run(Root, Config, Errors);
    // With no configured-vendor cards the heading is empty, so nothing about them is printed,
    // though foreign devices still are.
    ListPciCards(Scan,
                 Scan.Cards.empty()
                     ? QString()
                     : QStringLiteral("PCI cards (not used: the simulation is in use)"),
                 Out);
    return Finish(Usable, Errors, Out, Err);
}

int TInfoReport::Finish(int Usable, const std::string &Errors, QTextStream &Out, QTextStream &Err)
{
    Out.flush();
    FlushErrors(Errors, Err);
    // Exit status 0 needs at least one usable card; zero usable gives 1.
    return Usable > 0 ? 0 : 1;
}

int TInfoReport::WriteUdevRule(const QString &Group, QTextStream &Out, QTextStream &Err)
{
    const std::string Name = Group.toStdString();
    // The name is checked before the configuration is read, so a bad name gives 2 even when no
    // vendor is configured. Printable is used to show the rejected name.
    if (!pcidriver::IsSafeGroupName(Name)) {
        Err << "tessdrv-info: \"" << QString::fromStdString(tessbus::Printable(Name))
            << "\" is no group name (letters, digits, '_' and '-', at most 32)\n";
        return 2;
    }
    std::string Errors;
    const tessbus::DriverConfig Config = tessbus::DriverConfig::Read(
        tessbus::ConfigEnvironment::FromProcess(), Errors);
    // Configuration messages are flushed before the vendor check, so they appear ahead of its
    // error.
    FlushErrors(Errors, Err);
    if (Config.Vendors.empty()) {
        // The configuration file is named only when one was read.
        Err << "tessdrv-info: no pci-vendor is configured"
            << (Config.File.empty() ? QString() : " in " + QString::fromStdString(Config.File))
            << "; put a line \"pci-vendor = ID\" into the configuration file first "
               "(tessdrv-info lists the boards it sees with their vendor IDs)\n";
        return 1;
    }
    Out << QString::fromStdString(pcidriver::UdevRule(Config.Vendors, Name));
    return 0;
}
