#pragma once
// The automatic trim of a card's channels with a bench meter, one channel
// at a time in the range its range byte names: the meter is connected to
// the channel (by the user, or by a SCPI route command), the zero code and
// the full-scale code are searched by the meter's readings, and the channel
// goes back to its old zero code. Each found code is read once more, and
// the readings are checked (TTrimCheck): a channel that fails ends the run
// there unless KeepGoing, and is never written. Nothing is written to the
// calibration bytes until Write, which the caller calls after the user
// confirmed.
//
// A meter fault (TScpiError) or a stop puts every channel driven so far
// back at its old zero code before Measure returns or throws.

#include "cardaccess/calchange.h"
#include "trim/channeltrim.h"
#include "trim/routetemplate.h"
#include "trim/trimcard.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

class QEventLoop;
class TScpiMeter;

class TTrimRun : public QObject {
    Q_OBJECT

public:
    struct TOptions {
        std::vector<int> Channels; // in the order to trim them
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

public slots:
    // Stops Measure at its next reading or wait, a wait for the meter
    // included: Ctrl+C.
    void RequestStop();

private:
    struct TStopped {};
    // The mean of the readings averaged, and how far they spread.
    struct TReading {
        double Mean = 0;
        double Spread = 0;
    };

    void TrimChannel(int Channel, int Range);
    void Connect(int Channel, int Range);
    void Ask(const QString &Request);
    void SendRoute(const TRouteTemplate &Route, int Channel);
    TTrimPoint TrimPoint(TTrimSearch Search, const std::function<void(uint16_t)> &Drive);
    TReading Reading();
    void Settle();
    void CheckStop() const;
    void RestoreOutputs() const;

    const TTrimCard &FCard;
    TScpiMeter &FMeter;
    TOptions FOptions;
    std::vector<TChannelTrim> FResults;
    // Channels whose output was changed, with the zero code to go back to.
    std::vector<TChannelTrim> FDriven;
    bool FStop = false;
    // The last channel was connected by the user, not by a route.
    bool FByHand = false;
    QPointer<QEventLoop> FWaiting;
    int FReadings = 0;
    std::chrono::milliseconds FElapsed{0};
};
