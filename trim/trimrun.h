#pragma once
// The automatic trim of a card's channels with a bench meter, each channel
// in the range its range byte names: the meter is connected to the channel
// (by the user, or by a SCPI route command), the zero code and the
// full-scale code are searched by the meter's readings, and the channel
// goes back to its old zero code. Each found code is read once more, and
// the readings are checked (TTrimCheck): a channel that fails ends the run
// unless KeepGoing, and is never written. Nothing is written to the
// calibration bytes until Write, which the caller calls after the user
// confirmed.
//
// The channels a route reaches are measured first and in step, a group for
// each meter function (TMeterGroups): every unfinished channel of the group
// is driven at its next code, the outputs settle once, and the meter is
// routed to each channel and reads it. The channels the user connects are
// measured after them, one by one in the order given. Either way each
// channel's searches read the same codes, so the codes found, the readings
// and the results are the same; the results come in the order of the
// channels given.
//
// A meter fault (TScpiError) or a stop puts every channel driven so far
// back at its old zero code before Measure returns or throws.

#include "cardaccess/calchange.h"
#include "trim/channeltrim.h"
#include "trim/metergroups.h"
#include "trim/meterreading.h"
#include "trim/routetemplate.h"
#include "trim/stoprequest.h"
#include "trim/trimcard.h"

#include "scpi/scpimeter.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class TChannelSteps;

class TTrimRun : public QObject {
    Q_OBJECT

public:
    struct TOptions {
        std::vector<int> Channels; // each once, in the order to report them
        std::chrono::milliseconds Settle{300};
        int Average = 1;
        // The SCPI command that connects the meter to a channel, and the
        // one for the 4-20 mA channels, whose current takes another input;
        // without one, AskConnect asks the user.
        std::optional<TRouteTemplate> Route;
        std::optional<TRouteTemplate> CurrentRoute;
        // Measure the other channels after one that failed its checks.
        bool KeepGoing = false;
    };

    enum class Outcome { Done, Stopped };

    TTrimRun(const TTrimCard &Card, TScpiMeter &Meter, TOptions Options, QObject *Parent = nullptr);

    // Asks the user to connect the meter ("Connect the meter to channel 3
    // (range +/-5V)"); false stops.
    std::function<bool(const QString &Request)> AskConnect;
    // A channel passed over or failed, and why.
    std::function<void(const QString &)> Notice;
    // What the run is doing now, for a progress line.
    std::function<void(const QString &)> Progress;

    Outcome Measure();
    // Every channel measured, passed or failed.
    const std::vector<TChannelTrim> &Results() const { return FResults; }
    // Whether Measure changed any output (and put it back when it ended early).
    bool DroveOutputs() const { return !FDriven.empty(); }
    std::vector<int> Passed() const;
    std::vector<int> Failed() const;

    // Writes the codes of the channels that passed and reads them back,
    // without stopping in between; the channels whose read-back differs.
    // Written hears of each byte that changes as soon as it is written (for
    // the history).
    std::vector<int> Write(const std::function<void(const TCalChange &)> &Written = {}) const;
    // Drives every channel written at its new zero code.
    void LeaveAtNewZero() const;

    // Readings taken (READ? answers) and the time Measure took.
    int Readings() const { return FReadings; }
    std::chrono::milliseconds Elapsed() const { return FElapsed; }
    // The settle waits Measure took: Settles() * Settle of its meter time
    // went to letting the outputs settle.
    int Settles() const { return FSettles; }

public slots:
    // Stops Measure at its next reading or wait, a wait for the meter
    // included: Ctrl+C.
    void RequestStop();

private:
    using TStopped = TStopRequest::TStopped;

    // The channels to trim with their ranges; those without one are passed
    // over with a notice.
    std::vector<TMeterChannel> ChannelsWithRanges() const;
    // False when a channel failed and the run ends.
    bool MeasureGroup(const TMeterGroup &Group);
    // The channels in the order they are read at each step: by the meter
    // range they are read on, so the meter is set up as seldom as it can be.
    static std::vector<TChannelSteps *> ReadOrder(std::vector<TChannelSteps> &Steps);
    // Records the group's results in the order of the channels given, with
    // a notice for each failed channel; false, with the results cut after
    // the first failed channel, when that ends the run.
    bool Conclude(const std::vector<TChannelSteps> &Steps);
    void Connect(const TMeterGroup &Group, int Channel, int Range);
    void Ask(const QString &Request);
    void SendRoute(const TRouteTemplate &Route, int Channel);
    void Configure(TScpiMeter::Function Function, int Range);
    TMeterReading Reading();
    void Settle();
    void RestoreOutputs() const;

    const TTrimCard &FCard;
    TScpiMeter &FMeter;
    TOptions FOptions;
    std::vector<TChannelTrim> FResults;
    // Channels whose output was changed, with the zero code to go back to.
    std::vector<TChannelTrim> FDriven;
    TStopRequest FStop;
    // The channel the meter is on, and how it is set up: each is sent only
    // when it changes, and after the user touched the leads.
    std::optional<int> FConnected;
    std::optional<std::pair<TScpiMeter::Function, double>> FConfigured;
    int FReadings = 0;
    int FSettles = 0;
    std::chrono::milliseconds FElapsed{0};
};
