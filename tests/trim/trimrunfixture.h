#pragma once
// The demo card with every range on some channel, old codes set apart from
// the factory values, and Meter's SCPI server in this process reading it,
// for the tests of a whole trim run.

#include "meter/benchreader.h"
#include "meter/scpiinstrument.h"
#include "scpi/scpimeter.h"
#include "scpi/scpiserver.h"
#include "trim/trimrun.h"

#include "boardfacts/ranges.h"
#include "boardfacts/registermap.h"
#include "driver/tessdrv.h"
#include "support/simdriverenv.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

inline const simdriver::CardInfo Card16{0x6CB0, 0xD000, 0xD400};
inline constexpr int Channels = 16;
// Channel 15's range byte names no range.
inline constexpr int NoRangeChannel = 15;

class TrimRunTest : public ::testing::Test {
protected:
    TrimRunTest()
    {
        SetOldCodes();
        Instrument.SetNoise(0);
        QString Problem;
        EXPECT_TRUE(Server.Listen(QHostAddress::LocalHost, 0, Problem));
        Env.ClearTrace();
    }

    // The ranges, the old codes and the outputs at their old zero codes.
    static void SetOldCodes()
    {
        for (int Channel = 0; Channel < Channels; ++Channel) {
            const int Range = Channel == NoRangeChannel ? 9 : Channel % boardfacts::NumRanges;
            OutPortB(Card16.Bar3Base + boardfacts::RangeByte(Channel),
                     static_cast<uint32_t>(Range));
            if (Channel == NoRangeChannel)
                continue;
            OutPortB(Card16.Bar3Base + boardfacts::ZeroByte(Channel, Range), 100 + Channel);
            OutPortB(Card16.Bar3Base + boardfacts::FullScaleByte(Channel, Range), 20 + Channel);
            // Where Calib's Zero step leaves the outputs.
            OutPort(Card16.Base + boardfacts::DaRegister(Channel),
                    boardfacts::ZeroCode(Range, OldCodes(Channel).Zero));
        }
    }

    static TTrimRun::TOptions Options(const QString &Route = "ROUT:CLOS (@{n})")
    {
        QString Problem;
        TTrimRun::TOptions Options;
        for (int Channel = 0; Channel < Channels; ++Channel)
            Options.Channels.push_back(Channel);
        Options.Settle = std::chrono::milliseconds(0);
        Options.Route = TRouteTemplate::Parse(Route, Problem);
        Options.CurrentRoute = Options.Route;
        return Options;
    }

    // The same without routes: the user connects every channel.
    static TTrimRun::TOptions ByHandOptions()
    {
        TTrimRun::TOptions ByHand = Options();
        ByHand.Route.reset();
        ByHand.CurrentRoute.reset();
        return ByHand;
    }

    // A user who moves Meter's probe to the channel each request names.
    void UserConnects(TTrimRun &Run)
    {
        Run.AskConnect = [this](const QString &Request) {
            static const QRegularExpression Channel("channel (\\d+)");
            Instrument.SetProbe(Channel.match(Request).captured(1).toInt());
            Requests << Request;
            return true;
        };
    }

    static TScpiAddress Address(const QString &Text)
    {
        QString Problem;
        return *TScpiAddress::Parse(Text, Problem);
    }

    static int RangeOf(int Channel) { return Channel % boardfacts::NumRanges; }
    static TTrimCodes OldCodes(int Channel)
    {
        return {static_cast<uint8_t>(100 + Channel), static_cast<uint16_t>(4095 - 20 - Channel)};
    }

    // Trace lines that wrote to the calibration block (codes or ranges).
    QStringList CalibrationWrites() const
    {
        static const QRegularExpression Write("^OutPortB\\(0xD4[0-9A-F]{2}, ");
        return Env.TraceCalls().filter(Write);
    }

    uint16_t DaRegister(int Channel) const
    {
        const std::vector<uint8_t> Block = Env.BaseBlock(Card16.DeviceID, Card16.Base,
                                                         Card16.Bar3Base);
        return static_cast<uint16_t>(Block[2 * Channel] | Block[2 * Channel + 1] << 8);
    }

    void ExpectAtOldZero(int Through) const
    {
        for (int Channel = 0; Channel <= Through; ++Channel) {
            if (Channel == NoRangeChannel)
                continue;
            EXPECT_EQ(DaRegister(Channel),
                      boardfacts::ZeroCode(RangeOf(Channel), OldCodes(Channel).Zero))
                << "channel " << Channel;
        }
    }

    SimDriverEnv Env{{"0x6C98 0xE800 0xEC00", "0x6CB0 0xD000 0xD400"}};
    TScpiInstrument Instrument{[] { return TBenchReader::Read(Card16); }};
    TScpiServer Server{Instrument.Parser()};
    TTrimCard Card{Card16.Base, Card16.Bar3Base, Channels};
    // What the run asked the user to connect.
    QStringList Requests;
};
