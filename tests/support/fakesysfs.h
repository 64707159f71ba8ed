#pragma once
// A private PCI sysfs tree for the driver's PCI backend: device folders with
// "vendor", "device" and "resource" (the kernel's text format) and regular
// files standing in for the I/O registers' resourceN files (a regular file
// answers pread and pwrite at an offset as the kernel's file does). As in
// the kernel's tree, the folder the driver lists holds symbolic links to the
// device folders, which lie elsewhere. The object sets TESSDRV_SYSFS_ROOT, TESSDRV_CONFIG (a file
// it writes), TESSDRV_TRACE and TESSDRV_LOCK_DIR for as long as it lives; TESSDRV_BACKEND is
// unset.

#include "support/scopedenv.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>
#include <map>

class FakeSysfs {
public:
    struct Bar {
        uint64_t Start = 0;
        uint64_t Length = 0;
        bool Io = true;
    };

    // Config: the configuration file's text.
    explicit FakeSysfs(const QString &Config);
    FakeSysfs(const FakeSysfs &) = delete;
    FakeSysfs &operator=(const FakeSysfs &) = delete;

    QString Dir() const { return Temp.path(); }
    // The folder of links the driver lists, as /sys/bus/pci/devices.
    QString Root() const { return Temp.filePath("bus/pci/devices"); }
    QString ConfigFile() const { return Temp.filePath("tessdrv.conf"); }
    QString TraceFile() const { return Temp.filePath("trace.log"); }
    QString ResourceFile(const QString &Address, int Bar) const;

    void WriteConfig(const QString &Text) const;
    // A device folder; every I/O register gets a resourceN file of its
    // length, filled with zeros.
    void AddDevice(const QString &Address, uint16_t Vendor, uint16_t Device,
                   const std::map<int, Bar> &Bars) const;
    // Removes a device's folder and its link, as the kernel does when the
    // device goes.
    bool RemoveDevice(const QString &Address) const;
    // Makes the driver read its configuration and the tree again at its
    // next call (as any change to its variables does).
    void Rescan();

    QByteArray Bytes(const QString &Address, int Bar) const;
    void SetBytes(const QString &Address, int Bar, int Offset, const QByteArray &Data) const;
    // Every file of the tree and its bytes.
    std::map<QString, QByteArray> Snapshot() const;
    // Trace lines with the time stamp cut off.
    QStringList TraceCalls() const;

private:
    // Where the device folders lie, as /sys/devices.
    QString DeviceTree() const { return Temp.filePath("devices"); }
    QString DeviceFolder(const QString &Address) const;

    QTemporaryDir Temp;
    bool Slashed = false;
    ScopedEnv SysfsRoot{"TESSDRV_SYSFS_ROOT", Root().toLocal8Bit()};
    ScopedEnv Config{"TESSDRV_CONFIG", ConfigFile().toLocal8Bit()};
    ScopedEnv Trace{"TESSDRV_TRACE", TraceFile().toLocal8Bit()};
    ScopedEnv Backend{"TESSDRV_BACKEND", std::nullopt};
    // Real cards' locks in the tree's own folder, not the system's.
    ScopedEnv LockDir{"TESSDRV_LOCK_DIR", Temp.filePath("lock").toLocal8Bit()};
};
