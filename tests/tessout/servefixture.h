#pragma once
// tessout serve's source on the shared SCPI server, in the test process on
// a free port, over the real outputs library and simulated driver. The
// 16-channel card (card 1, D000:D400) has its channels on the seven ranges
// in turn (channel n, counted from 1 as SCPI counts, on range (n-1) % 7)
// and channel 16 on none; it is never calibrated, so its codes are the
// nominal ones: 128 at the low end of a unipolar range (4 mA), 2048 at 0 V
// on a bipolar one, 3968 at full scale. Every D/A register starts at 777.

#include "scpi/scpiserver.h"
#include "support/scopedenv.h"
#include "support/simdriverenv.h"
#include "tessout/scpisource.h"

#include <QTcpSocket>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <ostream>

inline void PrintTo(const QString &Text, std::ostream *Out)
{
    *Out << '"' << Text.toStdString() << '"';
}

inline const QString ServeCard4 = QStringLiteral("0x6C98 0xE800 0xEC00");
inline const QString ServeCard16 = QStringLiteral("0x6CB0 0xD000 0xD400");

// A client in the test's thread: each wait runs the event loop, so the
// server answers meanwhile.
class TServeClient {
public:
    explicit TServeClient(quint16 Port);
    void Send(const QByteArray &Line);
    // The line's answer; "(no answer)" when none came within 3 s.
    QString Ask(const QByteArray &Line);
    QTcpSocket Socket;
};

class ServeTest : public testing::Test {
protected:
    static constexpr int Channels = 16;
    static constexpr int NoRange = 16; // its range byte names none
    static constexpr uint16_t Untouched = 777;
    using TCodes = std::array<uint16_t, Channels>;

    void SetUp() override;

    // Starts the source and its server; the card is opened here.
    void StartServer();
    std::unique_ptr<TServeClient> Connect() const;

    // The D/A registers of the 16-channel card, from its state file
    // (index 0 is SCPI channel 1).
    TCodes Codes() const;
    static TCodes AllAt(uint16_t Code);

    std::unique_ptr<SimDriverEnv> Env;
    // No trace: a flood of commands would write a line per port access.
    std::unique_ptr<ScopedEnv> NoTrace;
    std::unique_ptr<TScpiSource> Source;
    std::unique_ptr<TScpiServer> Server;
};
