#pragma once
// The automatic trim of a card's channels with a bench meter, one channel
// at a time in the range its range byte names: the meter is connected to
// the channel (by the user, or by a SCPI route command), the zero code and
// the full-scale code are searched by the meter's readings, and the channel
// goes back to its old zero code. Nothing is written to the calibration
// bytes until Write, which the caller calls after the user confirmed.
//
// A meter fault (TScpiError) or a stop puts every channel driven so far
// back at its old zero code before Measure returns or throws.

#include "trim/channeltrim.h"
#include "trim/trimcard.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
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
        // A SCPI command that connects the meter to a channel, with {ch}
        // (from 0) and {n} (from 1); empty: AskConnect asks the user.
        QString Route;
    };

    enum class Outcome { Done, Stopped };

    TTrimRun(const TTrimCard &Card, TScpiMeter &Meter, TOptions Options, QObject *Parent = nullptr);

    // Asks the user to connect the meter to the channel; false stops.
    std::function<bool(int Channel, int Range)> AskConnect;
    // A channel passed over, and why.
    std::function<void(const QString &)> Notice;
    // What the run is doing now, for a progress line.
    std::function<void(const QString &)> Progress;

    Outcome Measure();
    const std::vector<TChannelTrim> &Results() const { return FResults; }

    // Writes the found codes and reads them back, without stopping in
    // between; the channels whose read-back differs.
    std::vector<int> Write() const;
    // Drives every trimmed channel at its new zero code.
    void LeaveAtNewZero() const;

    // Readings taken (READ? answers) and the time Measure took.
    int Readings() const { return FReadings; }
    std::chrono::milliseconds Elapsed() const { return FElapsed; }

    // The route command for a channel, {ch} and {n} replaced.
    static QString RouteCommand(const QString &Template, int Channel);

public slots:
    // Stops Measure at its next reading or wait, a wait for the meter
    // included: Ctrl+C.
    void RequestStop();

private:
    struct TStopped {};

    void TrimChannel(int Channel, int Range);
    double Reading();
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
    QPointer<QEventLoop> FWaiting;
    int FReadings = 0;
    std::chrono::milliseconds FElapsed{0};
};
