#pragma once
// A private card of the driver's PCI backend for the life of a benchmark: a
// fake sysfs tree with one device whose resource0 and resource3 are regular
// files (in the page cache, as a pread or pwrite of the kernel's file costs
// one system call too), a configuration selecting it, no trace.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

class TPrivatePciCard {
public:
    TPrivatePciCard()
    {
        const QString Folder = Dir.filePath("devices/0000:05:00.0");
        QDir().mkpath(Folder);
        Write(Folder + "/vendor", "0x1a2b\n");
        Write(Folder + "/device", "0x6c98\n");
        QByteArray Resource;
        Resource += "0x000000000000e800 0x000000000000e80f 0x0000000000040101\n";
        for (int Unused = 1; Unused < 3; ++Unused)
            Resource += "0x0000000000000000 0x0000000000000000 0x0000000000000000\n";
        Resource += "0x000000000000ec00 0x000000000000ecff 0x0000000000040101\n";
        for (int Unused = 4; Unused < 13; ++Unused)
            Resource += "0x0000000000000000 0x0000000000000000 0x0000000000000000\n";
        Write(Folder + "/resource", Resource);
        Write(Folder + "/resource0", QByteArray(16, '\0'));
        Write(Folder + "/resource3", QByteArray(256, '\0'));
        Write(Dir.filePath("tessdrv.conf"), "backend = pci\npci-vendor = 0x1a2b\n");
        qputenv("TESSDRV_SYSFS_ROOT", Dir.filePath("devices").toLocal8Bit());
        qputenv("TESSDRV_CONFIG", Dir.filePath("tessdrv.conf").toLocal8Bit());
        qunsetenv("TESSDRV_TRACE");
        qunsetenv("TESSDRV_BACKEND");
    }
    ~TPrivatePciCard()
    {
        qunsetenv("TESSDRV_SYSFS_ROOT");
        qunsetenv("TESSDRV_CONFIG");
    }
    TPrivatePciCard(const TPrivatePciCard &) = delete;
    TPrivatePciCard &operator=(const TPrivatePciCard &) = delete;

    // A file standing in for resource0, for the bare system calls.
    QString BaseFile() const { return Dir.filePath("devices/0000:05:00.0/resource0"); }

private:
    static void Write(const QString &Path, const QByteArray &Data)
    {
        QFile File(Path);
        if (File.open(QIODevice::WriteOnly))
            File.write(Data);
    }

    QTemporaryDir Dir;
};
