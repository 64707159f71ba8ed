#pragma once
// A card's calibration history: one line for every calibration byte that a
// program changed, appended to history/<DEVICE>-<BASE>-<BAR3>.log in the
// driver's state folder:
//
//   2026-12-16T03:41:07.250Z Calib ch=2 range=5 zero byte=128->130 code=2048->2050
//
// time (UTC), the program, channel, range, which byte, the stored byte and
// the D/A code it gives, old and new. Writing it costs no port access.

#include "cardaccess/calchange.h"
#include "cardaccess/carditem.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

class TCalHistory {
public:
    struct TEntry {
        QDateTime Time;
        QString By;
        TCalChange Change;
    };

    TCalHistory(const QString &StateFolder, uint32_t DeviceID, uint32_t Base, uint32_t CalBase);
    // The card's history under its stem (a real card's PCI address); the
    // lines written under its addresses before are read too.
    TCalHistory(const QString &StateFolder, const TCardItem &Card);

    QString FilePath() const { return FFilePath; }
    // history/<DEVICE>-<BASE>-<BAR3>.writing beside the log: the mark of a
    // write in progress (TWriteMarker), named with the log so that the two
    // always go together. Empty when no state folder can be named.
    QString MarkerPath() const;

    // Appends one line for each calibration byte among Changes (range bytes
    // are no codes and are left out), all in one write. Nothing to append
    // touches no file. False, with the reason in Error, when the folder or
    // file cannot be made or written.
    bool Append(const std::vector<TCalChange> &Changes, const QString &By, QString *Error) const;
    // Appends one line that changed no byte (a verification): the time, By
    // and Text. Read skips it, as it holds no change.
    bool AppendNote(const QString &Text, const QString &By, QString *Error) const;

    // The entries of the file (and of the file under the card's addresses),
    // oldest first; lines that are no entry are skipped. An absent file is
    // an empty history; false with the reason when a file exists but cannot
    // be read.
    bool Read(QList<TEntry> *Entries, QString *Error) const;

    static QString Line(const QDateTime &Time, const QString &By, const TCalChange &Change);
    static std::optional<TEntry> ParseLine(const QString &Line);

    // "zero" or "full-scale".
    static QString ByteName(TCalByte Which);

private:
    bool AppendLines(const QByteArray &Lines, QString *Error) const;
    static bool ReadFile(const QString &Path, QList<TEntry> *Entries, QString *Error);

    bool FFolderMissing;
    QString FFilePath;
    QString FEarlierPath; // empty, or the name a history had before
};
