#pragma once
// A private world for the simulated driver: a temporary card file, state
// directory and trace file, set in the environment for as long as the object
// lives. The driver picks the new environment up at its next call.

#include "support/scopedenv.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>
#include <vector>

class SimDriverEnv {
public:
    // Cards as "DEVICEID BASE BAR3BASE" lines, e.g. "0x6C98 0xE800 0xEC00".
    explicit SimDriverEnv(const QStringList &CardLines);
    SimDriverEnv(const SimDriverEnv &) = delete;
    SimDriverEnv &operator=(const SimDriverEnv &) = delete;

    QString Dir() const { return Temp.path(); }
    QString CardFile() const { return Temp.filePath("cards.txt"); }
    QString StateDir() const { return Temp.filePath("state"); }
    QString TraceFile() const { return Temp.filePath("trace.log"); }

    // Lines of the trace written so far, with the time stamp cut off.
    QStringList TraceCalls() const;
    void ClearTrace() const;

    // The state file of a card and its bytes: base block (32 bytes) and
    // calibration block (256 bytes), read from disk.
    QString StateFile(uint32_t DeviceID, uint32_t Base, uint32_t Bar3Base) const;
    std::vector<uint8_t> BaseBlock(uint32_t DeviceID, uint32_t Base, uint32_t Bar3Base) const;
    std::vector<uint8_t> CalBlock(uint32_t DeviceID, uint32_t Base, uint32_t Bar3Base) const;

private:
    std::vector<uint8_t> Block(const QString &File, int Offset, int Size) const;

    QTemporaryDir Temp;
    ScopedEnv Cards{"TESSDRV_CARDS", CardFile().toLocal8Bit()};
    ScopedEnv State{"TESSDRV_STATE_DIR", StateDir().toLocal8Bit()};
    ScopedEnv Trace{"TESSDRV_TRACE", TraceFile().toLocal8Bit()};
};
