/*
 * Verifies a card's outputs in three stages. ReadCard turns each chosen channel's range and
 * calibration bytes into a TOutputLine, and Plan lays out that channel's points and their codes.
 * Measure then drives and reads the channels, routed groups first and channels connected by hand
 * after them. Conclude finally gives each channel its worst error, fit and verdict. FPlanned and
 * FResults grow together, each planned channel holding the index of its result. Every driven
 * output is written back to its zero point before Measure returns or rethrows.
 */
#include "verifyrun.h"

#include "cardaccess/calregisters.h"
#include "scpi/scpicancelled.h"
#include "scpi/scpierror.h"
#include "scpi/scpimeter.h"
#include "trim/rangescale.h"

#include "boardfacts/ranges.h"

#include <algorithm>
#include <cmath>

namespace {

// Value K of N spread evenly from the range's low end to its high end,
// both ends included.
double PointValue(const boardfacts::Range &Range, int K, int N)
{
    // With one point, K 0 is also N-1, so that point is full scale and the division by zero is
    // never reached. Taking the last point as FullScale itself keeps rounding from leaving it
    // short.
    if (K == N - 1)
        return Range.FullScale;
    return Range.Low() + (Range.FullScale - Range.Low()) * K / (N - 1);
}

QString RangeName(int Range) { return QString::fromUtf8(boardfacts::Ranges()[Range].Name); }

// The code of the range's zero point, the one a stored calibration that
// puts it outside the codes comes nearest to.
uint16_t ZeroPoint(const TOutputLine &Line)
{
    // For example, a zero code of -3.4 rounds to -3 and is clamped to 0, and 4100.6 becomes 4095.
    return static_cast<uint16_t>(std::clamp<long>(std::lround(Line.ZeroCode()), 0, 4095));
}

} // namespace

TVerifyRun::TVerifyRun(uint32_t CardBase, uint32_t CalBase, TScpiMeter &Meter, TOptions Options,
                       QObject *Parent)
    : QObject(Parent), FCardBase(CardBase), FCalBase(CalBase), FMeter(Meter),
      FOptions(std::move(Options))
{}

void TVerifyRun::RequestStop()
{
    // Settle and Reading check the stop flag, and Measure treats both TStopped and TScpiCancelled
    // as a stop.
    FStop.Request();
    FMeter.Cancel();
}

// The bytes are read as the outputs library reads them at open: the range
// byte, then the range's two calibration bytes with the card's waits.
QString TVerifyRun::ReadCard()
{
    // The flag is set first, so Measure does not read the card again even when this returns a
    // message partway through.
    FCardRead = true;
    const TCalRegisters Registers(FCardBase, FCalBase);
    for (const int Channel : FOptions.Channels) {
        const uint16_t Range = Registers.ReadRange(Channel);
        std::optional<TOutputLine> Line;
        // A range byte that names no known range, a calibration byte that fails to read, or bytes
        // that For refuses leave Line empty, and the channel is skipped.
        if (boardfacts::IsRange(Range)) {
            const std::optional<uint8_t> Zero = Registers.ReadCalByte(Channel, Range, cbZero);
            const std::optional<uint8_t> Full = Registers.ReadCalByte(Channel, Range, cbFullScale);
            if (Zero && Full)
                Line = TOutputLine::For(static_cast<uint8_t>(Range), *Zero, *Full);
        }
        if (!Line) {
            FSkipped.push_back(Channel);
            if (Notice)
                Notice(QString("Channel %1 has no valid range byte; skipped.").arg(Channel));
            continue;
        }
        // A tolerance given in V or mA converts to codes only on ranges of that unit. The first
        // channel on another unit ends the read: channels before it stay planned, and it and the
        // ones after it are not planned.
        if (!FOptions.Tolerance.Codes(Line->Range()))
            return QString("the tolerance %1 is no %2 value, but channel %3 is on the range %4: "
                           "give the tolerance in codes (2LSB) or --channels without it")
                .arg(FOptions.Tolerance.Text(),
                     FOptions.Tolerance.Unit() == boardfacts::Unit::Volt ? "current" : "voltage")
                .arg(Channel)
                .arg(RangeName(Line->Range()));
        Plan(Channel, *Line);
    }
    return {};
}

void TVerifyRun::Plan(int Channel, const TOutputLine &Line)
{
    TChannelVerify Result;
    Result.Channel = Channel;
    Result.Range = Line.Range();
    Result.Calibrated = Line.Calibrated();
    // The value is always present here, since ReadCard returns before calling Plan when the
    // tolerance gives no codes.
    Result.ToleranceCodes = FOptions.Tolerance.Codes(Line.Range()).value_or(0);
    for (int K = 0; K < FOptions.Points; ++K) {
        TVerifyPoint Point;
        Point.Set = PointValue(Line.RangeFacts(), K, FOptions.Points);
        const TOutputLine::TCode Code = Line.Code(Point.Set);
        Point.Code = Code.Code;
        // A refused value keeps its code but is marked unreachable. It is then never driven or
        // read, which makes Conclude fail the channel.
        Point.Reachable = Code.Refusal == TOutputLine::lrNone;
        Result.Points.push_back(Point);
    }
    // The result's index is taken before the push, so it is the position the result is about to
    // get.
    FPlanned.push_back(TPlanned{Channel, Line, FResults.size()});
    FResults.push_back(std::move(Result));
}

TVerifyRun::Outcome TVerifyRun::Measure()
{
    const auto Start = std::chrono::steady_clock::now();
    const int Before = FMeter.Readings();
    // ReadCard's message is dropped here; channels it did not plan are simply not measured.
    if (!FCardRead)
        ReadCard();
    Outcome Result = Outcome::Done;
    std::vector<TPlanned *> Volts;
    std::vector<TPlanned *> Amps;
    std::vector<TPlanned *> ByHand;
    for (TPlanned &Channel : FPlanned) {
        // A current channel runs in step only when a current route is given, and a voltage channel
        // only when a voltage route is given. A channel without its route is connected by hand.
        const bool Current = TRangeScale(Channel.Line.Range()).Current();
        if (Current ? FOptions.CurrentRoute.has_value() : FOptions.Route.has_value())
            (Current ? Amps : Volts).push_back(&Channel);
        else
            ByHand.push_back(&Channel);
    }
    try {
        if (!Volts.empty())
            RunInStep(Volts, *FOptions.Route);
        if (!Amps.empty())
            RunInStep(Amps, *FOptions.CurrentRoute);
        for (TPlanned *Channel : ByHand)
            RunByHand(*Channel);
    } catch (const TStopped &) {
        Result = Outcome::Stopped;
    } catch (const TScpiCancelled &) {
        Result = Outcome::Stopped;
    } catch (...) {
        LeaveAtZero();
        FReadings = FMeter.Readings() - Before;
        throw;
    }
    LeaveAtZero();
    // Conclude runs after a stop too, so a stopped channel gets its worst error and fit from the
    // points it read, and fails for any it did not.
    for (TChannelVerify &Channel : FResults)
        Conclude(Channel);
    FReadings = FMeter.Readings() - Before;
    FElapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - Start);
    return Result;
}

void TVerifyRun::RunInStep(std::vector<TPlanned *> Group, const TRouteTemplate &Route)
{
    // Every channel of the group is driven to point K before one settle wait. With 11 points and 8
    // channels, that is 11 waits instead of 88.
    for (int K = 0; K < FOptions.Points; ++K) {
        const size_t Point = static_cast<size_t>(K);
        if (Progress)
            Progress(QString("Point %1 of %2 on %3 channels")
                         .arg(K + 1)
                         .arg(FOptions.Points)
                         .arg(Group.size()));
        for (TPlanned *Channel : Group)
            Drive(*Channel, Point);
        Settle();
        for (TPlanned *Channel : Group) {
            // An unreachable point was not driven, so the channel still holds its previous output
            // and is not read.
            if (!FResults[Channel->Result].Points[Point].Reachable)
                continue;
            // The route is sent before each read, because the group's channels share the meter one
            // at a time.
            SendRoute(Route, Channel->Channel);
            ReadPoint(*Channel, Point);
        }
    }
}

void TVerifyRun::RunByHand(TPlanned &Channel)
{
    const int Range = Channel.Line.Range();
    // Ask throws TStopped when the user declines, and Measure ends as Stopped.
    Ask(QString(TRangeScale(Range).Current()
                    ? "Connect the meter's current input to channel %1 (range %2)"
                    : "Connect the meter to channel %1 (range %2)")
            .arg(Channel.Channel)
            .arg(RangeName(Range)));
    for (int K = 0; K < FOptions.Points; ++K) {
        const size_t Point = static_cast<size_t>(K);
        if (Progress)
            Progress(QString("Channel %1 (%2): point %3 of %4")
                         .arg(Channel.Channel)
                         .arg(RangeName(Range))
                         .arg(K + 1)
                         .arg(FOptions.Points));
        if (!FResults[Channel.Result].Points[Point].Reachable)
            continue;
        Drive(Channel, Point);
        Settle();
        ReadPoint(Channel, Point);
    }
    // Back at its zero point before the leads move to the next channel.
    TCalRegisters(FCardBase, FCalBase).WriteOutput(Channel.Channel, ZeroPoint(Channel.Line));
}

void TVerifyRun::Drive(TPlanned &Channel, size_t Point)
{
    const TVerifyPoint &Of = FResults[Channel.Result].Points[Point];
    if (!Of.Reachable)
        return;
    // Driven is set before the write, so LeaveAtZero also returns a channel whose write threw.
    Channel.Driven = true;
    TCalRegisters(FCardBase, FCalBase).WriteOutput(Channel.Channel, Of.Code);
}

void TVerifyRun::ReadPoint(TPlanned &Channel, size_t Point)
{
    TChannelVerify &Result = FResults[Channel.Result];
    // ConfigureFor is called on every read but sends a command only when the function or range
    // changes.
    ConfigureFor(Result.Range);
    const TRangeScale Scale(Result.Range);
    TVerifyPoint &Of = Result.Points[Point];
    Of.Reading = Scale.UserValue(Reading());
    Of.Read = true;
    Of.Error = Of.Reading - Of.Set;
    // The error is divided by the range's step in the user unit: an error of -0.0012 V, with a
    // step of 0.005 V, would be -0.24 codes.
    Of.ErrorCodes = Of.Error / Scale.UserValue(Scale.Step());
}

// A meter keeps its function and range until told otherwise: it is told
// only when the channel needs another.
void TVerifyRun::ConfigureFor(int Range)
{
    const TRangeScale Scale(Range);
    // Ranges with the same kind and full scale, such as -10..10 V and 0..10 V, need no new
    // configuration between them.
    const std::pair<bool, double> Wanted{Scale.Current(), Scale.FullScale()};
    if (FConfigured == Wanted)
        return;
    FMeter.Configure(Scale.Current() ? TScpiMeter::Function::DcAmps : TScpiMeter::Function::DcVolts,
                     Scale.FullScale());
    FConfigured = Wanted;
}

void TVerifyRun::Ask(const QString &Request)
{
    // Without an AskConnect handler the run goes on with no prompt.
    if (AskConnect && !AskConnect(Request))
        throw TStopped{};
}

void TVerifyRun::SendRoute(const TRouteTemplate &Route, int Channel)
{
    try {
        FMeter.Command(Route.Command(Channel));
    } catch (const TScpiError &Error) {
        // The meter's message is kept, and the route's text is added because a route the meter
        // rejects is the likely cause.
        throw TScpiError(QString("%1 Is the route \"%2\" right for this meter?")
                             .arg(Error.Message(), Route.Text()));
    }
}

// The mean of Average readings, in the meter's units.
double TVerifyRun::Reading()
{
    double Sum = 0;
    // Checking the stop after each reading lets a stop take effect between the readings of an
    // average.
    for (int Index = 0; Index < FOptions.Average; ++Index) {
        Sum += FMeter.Read();
        FStop.Check();
    }
    return Sum / FOptions.Average;
}

// Waits in an event loop, so that Ctrl+C ends the wait at once.
void TVerifyRun::Settle()
{
    // The stop is checked before the wait, so a stop already requested skips the wait. The count
    // includes waits that a stop cuts short.
    FStop.Check();
    ++FSettleWaits;
    FStop.Wait(FOptions.Settle);
}

void TVerifyRun::LeaveAtZero()
{
    const TCalRegisters Registers(FCardBase, FCalBase);
    // Only channels that were driven are written back, so untouched channels keep whatever they
    // held.
    for (TPlanned &Channel : FPlanned)
        if (Channel.Driven)
            Registers.WriteOutput(Channel.Channel, ZeroPoint(Channel.Line));
}

void TVerifyRun::Conclude(TChannelVerify &Result) const
{
    const TRangeScale Scale(Result.Range);
    const boardfacts::Range &Of = boardfacts::Ranges()[Result.Range];
    std::vector<TVerifyFit::TSample> Samples;
    bool AllRead = true;
    // Resetting first lets Conclude run again on the same result without keeping an earlier worst.
    Result.Worst = 0;
    Result.WorstCodes = 0;
    for (const TVerifyPoint &Point : Result.Points) {
        if (!Point.Read) {
            AllRead = false;
            continue;
        }
        Samples.push_back({Point.Set, Point.Reading});
        // Comparing in codes keeps Worst and WorstCodes from the same point, and the strict
        // comparison keeps the first of several equal errors.
        if (std::fabs(Point.ErrorCodes) > std::fabs(Result.WorstCodes)) {
            Result.Worst = Point.Error;
            Result.WorstCodes = Point.ErrorCodes;
        }
    }
    Result.Fit = TVerifyFit::Through(Samples, Of.Zero, Of.FullScale - Of.Low(),
                                     Scale.UserValue(Scale.Step()));
    // Any unread point fails the channel, unreachable ones included. Otherwise, a worst error of
    // -1.8 codes against a tolerance of 2 passes.
    Result.Passed = AllRead && std::fabs(Result.WorstCodes) <= Result.ToleranceCodes;
}

bool TVerifyRun::Passed() const
{
    // A run with no channel verified does not pass.
    return !FResults.empty()
        && std::all_of(FResults.begin(), FResults.end(),
                       [](const TChannelVerify &Channel) { return Channel.Passed; });
}
