#include "trimrun.h"

#include "trim/rangescale.h"
#include "trim/trimcheck.h"

#include "scpi/scpicancelled.h"
#include "scpi/scpierror.h"
#include "scpi/scpimeter.h"

#include "boardfacts/ranges.h"
#include "boardfacts/registermap.h"

#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <array>
#include <map>

namespace {

// A channel's two stored bytes, old and new, in the order of their ports.
std::array<TCalChange, 2> StoredBytes(const TChannelTrim &Trim)
{
    return {{{Trim.Channel, false, Trim.Range, cbZero, Trim.Old.Zero, Trim.New.Zero},
             {Trim.Channel, false, Trim.Range, cbFullScale,
              boardfacts::FullScaleComplement(Trim.Old.FullScale),
              boardfacts::FullScaleComplement(Trim.New.FullScale)}}};
}

} // namespace

TTrimRun::TTrimRun(const TTrimCard &Card, TScpiMeter &Meter, TOptions Options, QObject *Parent)
    : QObject(Parent), FCard(Card), FMeter(Meter), FOptions(std::move(Options))
{}

void TTrimRun::RequestStop()
{
    FStop = true;
    // A wait for the meter ends too, with TScpiCancelled.
    FMeter.Cancel();
    if (FWaiting)
        FWaiting->quit();
}

void TTrimRun::CheckStop() const
{
    if (FStop)
        throw TStopped{};
}

TTrimRun::Outcome TTrimRun::Measure()
{
    const auto Start = std::chrono::steady_clock::now();
    const int Before = FMeter.Readings();
    Outcome Result = Outcome::Done;
    try {
        for (const int Channel : FOptions.Channels) {
            CheckStop();
            const std::optional<int> Range = FCard.Range(Channel);
            if (!Range) {
                if (Notice)
                    Notice(QString("Channel %1 has no valid range byte; skipped.").arg(Channel));
                continue;
            }
            TrimChannel(Channel, *Range);
            if (!FResults.back().Passed() && !FOptions.KeepGoing)
                break;
        }
    } catch (const TStopped &) {
        RestoreOutputs();
        Result = Outcome::Stopped;
    } catch (const TScpiCancelled &) {
        RestoreOutputs();
        Result = Outcome::Stopped;
    } catch (...) {
        RestoreOutputs();
        FReadings = FMeter.Readings() - Before;
        throw;
    }
    FReadings = FMeter.Readings() - Before;
    FElapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - Start);
    return Result;
}

void TTrimRun::TrimChannel(int Channel, int Range)
{
    const TRangeScale Scale(Range);
    TChannelTrim Trim;
    Trim.Channel = Channel;
    Trim.Range = Range;
    Trim.Old = FCard.ReadCodes(Channel, Range);

    Connect(Channel, Range);
    CheckStop();
    FMeter.Configure(Scale.Current() ? TScpiMeter::Function::DcAmps : TScpiMeter::Function::DcVolts,
                     Scale.FullScale());

    FDriven.push_back(Trim);
    const char *Name = boardfacts::Ranges()[Range].Name;
    const auto Step = [&](const char *Point) {
        if (Progress)
            Progress(QString("Channel %1 (%2): %3").arg(Channel).arg(Name).arg(Point));
    };
    Step("zero");
    Trim.Zero = TrimPoint(TTrimSearch(0, 255, Scale.Zero()), [&](uint16_t Code) {
        FCard.DriveZero(Channel, Range, static_cast<uint8_t>(Code));
    });
    Step("full scale");
    Trim.FullScale = TrimPoint(
        TTrimSearch(boardfacts::LowestFullScaleCode, boardfacts::MaxCode, Scale.FullScale()),
        [&](uint16_t Code) { FCard.DriveFullScale(Channel, Code); });
    Trim.New = {static_cast<uint8_t>(Trim.Zero.Code), Trim.FullScale.Code};
    Trim.Problem = TTrimCheck::Problem(Trim);
    FCard.DriveZero(Channel, Range, Trim.Old.Zero);
    FResults.push_back(Trim);
    if (!Trim.Passed() && Notice)
        Notice(QString("Channel %1 (%2) failed the check at its %3. Is the meter on channel %1 "
                       "(the route, the scanner, a loose lead), are its leads the right way "
                       "round, and are the channel's range switches set to %2?")
                   .arg(Channel)
                   .arg(Name)
                   .arg(Trim.Problem));
}

// A route connects the channel when one is given for its kind of output;
// otherwise the user does, and after that the meter's leads must go back
// to the scanner before a route can connect the next channel.
void TTrimRun::Connect(int Channel, int Range)
{
    const bool Current = TRangeScale(Range).Current();
    const char *Name = boardfacts::Ranges()[Range].Name;
    const std::optional<TRouteTemplate> &Route = Current ? FOptions.CurrentRoute : FOptions.Route;
    if (!Route) {
        Ask(QString(Current ? "Connect the meter's current input to channel %1 (range %2)"
                            : "Connect the meter to channel %1 (range %2)")
                .arg(Channel)
                .arg(Name));
        FByHand = true;
        return;
    }
    if (FByHand)
        Ask(QString("Connect the meter back to the scanner for channel %1 (range %2)")
                .arg(Channel)
                .arg(Name));
    FByHand = false;
    SendRoute(*Route, Channel);
}

void TTrimRun::Ask(const QString &Request)
{
    if (AskConnect && !AskConnect(Request))
        throw TStopped{};
}

// The meter's error queue is read after every route command, so a route
// the meter refuses stops the run at the first channel, before it is driven.
void TTrimRun::SendRoute(const TRouteTemplate &Route, int Channel)
{
    try {
        FMeter.Command(Route.Command(Channel));
    } catch (const TScpiError &Error) {
        throw TScpiError(QString("%1 Is the route \"%2\" right for this meter?")
                             .arg(Error.Message(), Route.Text()));
    }
}

// One trim point, and its code read once more: a reading that moved since
// is not the output the search drove.
TTrimPoint TTrimRun::TrimPoint(TTrimSearch Search, const std::function<void(uint16_t)> &Drive)
{
    std::map<uint16_t, double> Spread;
    TTrimPoint Point = Search.Find([&](uint16_t Code) {
        Drive(Code);
        const TReading Read = Reading();
        Spread[Code] = Read.Spread;
        return Read.Mean;
    });
    Drive(Point.Code);
    const TReading Again = Reading();
    Point.Again = Again.Mean;
    Point.Noise = std::max(Spread[Point.Code], Again.Spread);
    return Point;
}

// One settled reading, the mean of Average readings.
TTrimRun::TReading TTrimRun::Reading()
{
    Settle();
    double Sum = 0;
    double Lowest = 0;
    double Highest = 0;
    for (int Index = 0; Index < FOptions.Average; ++Index) {
        const double Value = FMeter.Read();
        Sum += Value;
        Lowest = Index == 0 ? Value : std::min(Lowest, Value);
        Highest = Index == 0 ? Value : std::max(Highest, Value);
        CheckStop();
    }
    return {Sum / FOptions.Average, Highest - Lowest};
}

// Waits in an event loop, so that Ctrl+C ends the wait at once.
void TTrimRun::Settle()
{
    CheckStop();
    if (FOptions.Settle.count() > 0) {
        QEventLoop Loop;
        FWaiting = &Loop;
        QTimer::singleShot(FOptions.Settle, &Loop, &QEventLoop::quit);
        Loop.exec();
    }
    CheckStop();
}

void TTrimRun::RestoreOutputs() const
{
    for (const TChannelTrim &Trim : FDriven)
        FCard.DriveZero(Trim.Channel, Trim.Range, Trim.Old.Zero);
}

std::vector<int> TTrimRun::Passed() const
{
    std::vector<int> Channels;
    for (const TChannelTrim &Trim : FResults)
        if (Trim.Passed())
            Channels.push_back(Trim.Channel);
    return Channels;
}

std::vector<int> TTrimRun::Failed() const
{
    std::vector<int> Channels;
    for (const TChannelTrim &Trim : FResults)
        if (!Trim.Passed())
            Channels.push_back(Trim.Channel);
    return Channels;
}

std::vector<int> TTrimRun::Write(const std::function<void(const TCalChange &)> &Written) const
{
    for (const TChannelTrim &Trim : FResults) {
        if (!Trim.Passed())
            continue;
        for (const TCalChange &Byte : StoredBytes(Trim)) {
            FCard.WriteCalByte(Byte.Channel, Byte.Range, Byte.Which, Byte.NewByte);
            if (Written && Byte.OldByte != Byte.NewByte)
                Written(Byte);
        }
    }
    std::vector<int> Differing;
    for (const TChannelTrim &Trim : FResults)
        if (Trim.Passed() && FCard.ReadCodes(Trim.Channel, Trim.Range) != Trim.New)
            Differing.push_back(Trim.Channel);
    return Differing;
}

void TTrimRun::LeaveAtNewZero() const
{
    for (const TChannelTrim &Trim : FResults)
        if (Trim.Passed())
            FCard.DriveZero(Trim.Channel, Trim.Range, Trim.New.Zero);
}
