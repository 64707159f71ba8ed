#pragma once
// A backup of a card's calibration: the card's identity, when and by which
// program it was taken, and the calibration block, as a JSON file:
//
//   {"format": "tesscal backup", "formatVersion": 1, "program": "tesscal 1.0",
//    "time": "2026-12-16T03:41:07.250Z",
//    "card": {"deviceId": "0x6C98", "base": "0xE800", "calBase": "0xEC00",
//             "model": "PCI-VRX-4", "channels": 4, "pciAddress": "0000:05:00.0"},
//    "rangeBytes": [2, 0, 0, 5],
//    "ranges": [{"range": 0, "name": "0-5V", "zero": [...], "fullScale": [...]}, ...]}
//
// "zero" and "fullScale" hold the stored bytes, one a channel. "pciAddress"
// is there for a real card only: its slot, which outlasts its I/O addresses.

#include "cardaccess/calblock.h"
#include "cardaccess/carditem.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <optional>

class TBackupFile {
public:
    // Larger files are refused unread: a backup of 16 channels is a few KB.
    static constexpr qint64 MaxSize = 1024 * 1024;

    uint32_t DeviceID = 0;
    uint32_t Base = 0;
    uint32_t CalBase = 0;
    QString Model;
    QString PciAddress; // empty for a simulated card
    QDateTime Time;
    QString Program;
    TCalBlock Block{1};

    int Channels() const { return Block.Channels(); }
    // "BASE: E800:EC00:4" for a known model, else the addresses alone.
    QString CardText() const;

    static TBackupFile OfCard(const TCardItem &Card, const TCalBlock &Block);

    QByteArray ToJson() const;
    // Written under a temporary name and renamed into place; the folder is
    // made if missing.
    bool Save(const QString &Path, QString *Error) const;
    // The file's backup; none with what is wrong, naming the file.
    static std::optional<TBackupFile> Load(const QString &Path, QString *Error);
    static std::optional<TBackupFile> FromJson(const QByteArray &Json, QString *Error);

    // backups/<card's stem>-<UTC time>.json in the driver's state
    // folder, with a number added if that name is taken; empty when no
    // state folder can be named.
    static QString DefaultPath(const TCardItem &Card);
};
