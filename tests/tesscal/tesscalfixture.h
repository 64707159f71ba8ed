#pragma once
// tesscal run as a program on a private set of simulated cards. The test
// process links the driver too, so that a case can set registers itself
// and read them back from the state files.

#include "support/simdriverenv.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>

inline void PrintTo(const QString &Text, std::ostream *Out)
{
    *Out << '"' << Text.toStdString() << '"';
}
inline void PrintTo(const QStringList &Texts, std::ostream *Out)
{
    *Out << '{';
    for (const QString &Text : Texts)
        *Out << '"' << Text.toStdString() << "\" ";
    *Out << '}';
}

inline const QString Card4 = QStringLiteral("0x6C98 0xE800 0xEC00");
inline const QString Card16 = QStringLiteral("0x6CB0 0xD000 0xD400");

struct TRun {
    int Status = -1;
    QString Out;
    QString Err;
};

class TessCalTest : public testing::Test {
protected:
    // A fresh card file, state folder and trace.
    void Start(const QStringList &Cards);

    // tesscal with these arguments; Environment adds "NAME=value" entries.
    // Standard output goes to OutputFile if one is named.
    TRun Run(const QStringList &Arguments, const QStringList &Environment = {},
             const QString &OutputFile = {}) const;

    QString Path(const QString &Name) const { return Env->Dir() + "/" + Name; }
    // The driver calls that touch a port, from the trace.
    QStringList PortCalls() const;
    QStringList PortWrites() const;
    // Calibration block of the 4-channel card at E800:EC00, from its state file.
    std::vector<uint8_t> Card4Block() const { return Env->CalBlock(0x6C98, 0xE800, 0xEC00); }

    static QByteArray ReadFile(const QString &Path);
    static void WriteFile(const QString &Path, const QByteArray &Bytes);
    static QJsonObject ReadJson(const QString &Text);

    // A valid backup of a card, every byte 0.
    static QJsonObject Backup(uint32_t DeviceID, uint32_t Base, uint32_t CalBase, const char *Model,
                              int Channels);

    std::unique_ptr<SimDriverEnv> Env;
};
