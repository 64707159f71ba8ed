#include "fakesysfs.h"

#include "tracecalls.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTextStream>

namespace {

// The kernel's flags: IORESOURCE_IO or IORESOURCE_MEM, with the size-align bit.
constexpr uint64_t IoFlags = 0x40101;
constexpr uint64_t MemoryFlags = 0x40200;
// The kernel writes a line for each of its resources: six registers, the
// ROM and the bridge windows.
constexpr int ResourceLines = 13;

void WriteFile(const QString &Path, const QByteArray &Data)
{
    QFile File(Path);
    if (File.open(QIODevice::WriteOnly | QIODevice::Truncate))
        File.write(Data);
}

} // namespace

FakeSysfs::FakeSysfs(const QString &Config)
{
    QDir().mkpath(Root());
    WriteConfig(Config);
}

QString FakeSysfs::ResourceFile(const QString &Address, int Bar) const
{
    return Root() + "/" + Address + "/resource" + QString::number(Bar);
}

QString FakeSysfs::DeviceFolder(const QString &Address) const
{
    // The kernel's folder of a device below its host bridge, "pci0000:05".
    return DeviceTree() + "/pci" + Address.left(7) + "/" + Address;
}

void FakeSysfs::WriteConfig(const QString &Text) const { WriteFile(ConfigFile(), Text.toUtf8()); }

void FakeSysfs::AddDevice(const QString &Address, uint16_t Vendor, uint16_t Device,
                          const std::map<int, Bar> &Bars) const
{
    const QString Folder = DeviceFolder(Address);
    QDir().mkpath(Folder);
    QFile::link(QDir(Root()).relativeFilePath(Folder), Root() + "/" + Address);
    const auto Id = [](uint16_t Value) {
        return QStringLiteral("0x%1\n").arg(Value, 4, 16, QLatin1Char('0')).toLatin1();
    };
    WriteFile(Folder + "/vendor", Id(Vendor));
    WriteFile(Folder + "/device", Id(Device));
    QByteArray Resource;
    for (int Line = 0; Line < ResourceLines; ++Line) {
        const auto Found = Bars.find(Line);
        uint64_t Start = 0, End = 0, Flags = 0;
        if (Found != Bars.end() && Found->second.Length > 0) {
            Start = Found->second.Start;
            End = Start + Found->second.Length - 1;
            Flags = Found->second.Io ? IoFlags : MemoryFlags;
            if (Found->second.Io)
                WriteFile(ResourceFile(Address, Line),
                          QByteArray(static_cast<int>(Found->second.Length), '\0'));
        }
        Resource += QStringLiteral("0x%1 0x%2 0x%3\n")
                        .arg(Start, 16, 16, QLatin1Char('0'))
                        .arg(End, 16, 16, QLatin1Char('0'))
                        .arg(Flags, 16, 16, QLatin1Char('0'))
                        .toLatin1();
    }
    WriteFile(Folder + "/resource", Resource);
}

bool FakeSysfs::RemoveDevice(const QString &Address) const
{
    return QFile::remove(Root() + "/" + Address) && QDir(DeviceFolder(Address)).removeRecursively();
}

void FakeSysfs::Rescan()
{
    // The same path, spelt differently: a value set before may get its old
    // entry back, which the driver would not see as a change.
    Slashed = !Slashed;
    SysfsRoot.Set((Root() + (Slashed ? "/" : "")).toLocal8Bit());
}

QByteArray FakeSysfs::Bytes(const QString &Address, int Bar) const
{
    QFile File(ResourceFile(Address, Bar));
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

void FakeSysfs::SetBytes(const QString &Address, int Bar, int Offset, const QByteArray &Data) const
{
    QFile File(ResourceFile(Address, Bar));
    if (File.open(QIODevice::ReadWrite) && File.seek(Offset))
        File.write(Data);
}

std::map<QString, QByteArray> FakeSysfs::Snapshot() const
{
    std::map<QString, QByteArray> Files;
    QDirIterator It(DeviceTree(), QDir::Files, QDirIterator::Subdirectories);
    while (It.hasNext()) {
        QFile File(It.next());
        // Named as the driver names it, through the link: "pci0000:05/
        // 0000:05:00.0/resource3" is Root()/0000:05:00.0/resource3.
        const QString Name = QDir(DeviceTree()).relativeFilePath(File.fileName()).section('/', 1);
        if (File.open(QIODevice::ReadOnly))
            Files[Root() + "/" + Name] = File.readAll();
    }
    return Files;
}

QStringList FakeSysfs::TraceCalls() const { return ReadTraceCalls(TraceFile()); }
