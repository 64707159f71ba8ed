#pragma once
// The verification of a card's outputs with a bench meter: each channel, in
// the range its range byte names, is set to values spread evenly over the
// range through its stored calibration, converted to codes exactly as the
// outputs library converts them (TOutputLine), and each is read by the
// meter. No calibration byte is written; every output driven ends at its
// zero point, after a meter fault or a stop too.
//
// Channels the meter reaches by a route (a scanner) run in step, grouped by
// the route they take: every channel of the group is set to its point k,
// the outputs settle once, then each channel is routed and read. Channels
// connected by hand run one by one after them, with a prompt each.

#include "verify/channelverify.h"
#include "verify/verifytolerance.h"

#include "cardaccess/outputline.h"
#include "trim/routetemplate.h"
#include "trim/stoprequest.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class TScpiMeter;

class TVerifyRun : public QObject {
    Q_OBJECT

public:
    static constexpr int DefaultPoints = 11;
    static constexpr int MaxPoints = 4096;

    struct TOptions {
        std::vector<int> Channels;
        int Points = DefaultPoints;
        std::chrono::milliseconds Settle{300};
        int Average = 1;
        std::optional<TRouteTemplate> Route;
        std::optional<TRouteTemplate> CurrentRoute;
        TVerifyTolerance Tolerance;
    };

    enum class Outcome { Done, Stopped };

    TVerifyRun(uint32_t CardBase, uint32_t CalBase, TScpiMeter &Meter, TOptions Options,
               QObject *Parent = nullptr);

    // Reads each chosen channel's range byte and calibration bytes (no
    // output is driven). Empty, or why the tolerance does not fit a
    // channel: a value tolerance in another unit than the channel's range.
    QString ReadCard();

    // As TTrimRun's: asks the user to connect the meter; false stops.
    std::function<bool(const QString &Request)> AskConnect;
    std::function<void(const QString &)> Notice;
    std::function<void(const QString &)> Progress;

    // Reads the card first when ReadCard was not called.
    Outcome Measure();

    // The channels verified, in channel order.
    const std::vector<TChannelVerify> &Results() const { return FResults; }
    // Chosen channels without a valid range byte.
    const std::vector<int> &Skipped() const { return FSkipped; }
    // Every channel verified passed, and there was one.
    bool Passed() const;
    const TOptions &Options() const { return FOptions; }

    // Readings taken, settle waits made, and the time Measure took.
    int Readings() const { return FReadings; }
    int SettleWaits() const { return FSettleWaits; }
    std::chrono::milliseconds Elapsed() const { return FElapsed; }

public slots:
    void RequestStop();

private:
    using TStopped = TStopRequest::TStopped;
    // A channel to verify: its line and where its result goes.
    struct TPlanned {
        int Channel = 0;
        TOutputLine Line;
        size_t Result = 0;
        bool Driven = false;
    };

    void Plan(int Channel, const TOutputLine &Line);
    void RunInStep(std::vector<TPlanned *> Group, const TRouteTemplate &Route);
    void RunByHand(TPlanned &Channel);
    void ReadPoint(TPlanned &Channel, size_t Point);
    void Drive(TPlanned &Channel, size_t Point);
    void ConfigureFor(int Range);
    void Ask(const QString &Request);
    void SendRoute(const TRouteTemplate &Route, int Channel);
    double Reading();
    void Settle();
    void LeaveAtZero();
    void Conclude(TChannelVerify &Result) const;

    uint32_t FCardBase;
    uint32_t FCalBase;
    TScpiMeter &FMeter;
    TOptions FOptions;
    bool FCardRead = false;
    std::vector<TPlanned> FPlanned;
    std::vector<TChannelVerify> FResults;
    std::vector<int> FSkipped;
    // The meter's function (current or not) and range last configured.
    std::optional<std::pair<bool, double>> FConfigured;
    TStopRequest FStop;
    int FReadings = 0;
    int FSettleWaits = 0;
    std::chrono::milliseconds FElapsed{0};
};
