/*
 * Measure reads each channel's range, groups the channels by how the meter reaches them, and
 * searches each group, adding one TChannelTrim a channel to FResults; Write and LeaveAtNewZero
 * then act on the passed ones. Within a group, every unfinished channel is driven to its next
 * code, one settle wait covers them all, and then each is connected and read in turn. Each channel
 * enters FDriven before it is first driven, so that a stop or an error puts its output back at its
 * old zero. A stop reaches the run through FStop and the meter's cancel, as TStopped or
 * TScpiCancelled.
 */
#include "trimrun.h"

#include "trim/channelsteps.h"
#include "trim/rangescale.h"

#include "scpi/scpicancelled.h"
#include "scpi/scpierror.h"
#include "scpi/scpimeter.h"

#include "boardfacts/ranges.h"
#include "boardfacts/registermap.h"

#include <algorithm>
#include <array>

namespace {

// A channel's two stored bytes, old and new, in the order of their ports.
std::array<TCalChange, 2> StoredBytes(const TChannelTrim &Trim)
{
    // The full-scale entry holds complement bytes, the form that WriteCalByte stores.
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
    FStop.Request();
    // A wait for the meter ends too, with TScpiCancelled.
    FMeter.Cancel();
}

TTrimRun::Outcome TTrimRun::Measure()
{
    // Start and Before make the time and the reading count cover only this call.
    const auto Start = std::chrono::steady_clock::now();
    const int Before = FMeter.Readings();
    Outcome Result = Outcome::Done;
    try {
        const TMeterGroups Groups(ChannelsWithRanges(), FOptions.Route, FOptions.CurrentRoute);
        for (const TMeterGroup &Group : Groups.Groups()) {
            FStop.Check();
            // False when a channel failed and KeepGoing is off; the later groups are then not
            // measured.
            if (!MeasureGroup(Group))
                break;
        }
    } catch (const TStopped &) {
        // Both kinds of stop restore the outputs and end as Stopped, with the time and readings
        // recorded.
        RestoreOutputs();
        Result = Outcome::Stopped;
    } catch (const TScpiCancelled &) {
        RestoreOutputs();
        Result = Outcome::Stopped;
    } catch (...) {
        // Any other error restores the outputs and counts the readings, but leaves FElapsed as it
        // was, then rethrows.
        RestoreOutputs();
        FReadings = FMeter.Readings() - Before;
        throw;
    }
    FReadings = FMeter.Readings() - Before;
    FElapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - Start);
    return Result;
}

std::vector<TMeterChannel> TTrimRun::ChannelsWithRanges() const
{
    std::vector<TMeterChannel> Found;
    for (const int Channel : FOptions.Channels) {
        FStop.Check();
        if (const std::optional<int> Range = FCard.Range(Channel))
            Found.push_back({Channel, *Range});
        else if (Notice)
            Notice(QString("Channel %1 has no valid range byte; skipped.").arg(Channel));
    }
    return Found;
}

// The meter reaches the group's first channel before anything is driven,
// so a route the meter refuses stops the run with every output as it was.
bool TTrimRun::MeasureGroup(const TMeterGroup &Group)
{
    // Each channel's stored codes are read before anything is driven; their old zero is what
    // RestoreOutputs drives back. Groups always hold a channel, so front() exists.
    std::vector<TChannelSteps> Steps;
    for (const TMeterChannel &Channel : Group.Channels)
        Steps.emplace_back(Channel.Channel, Channel.Range,
                           FCard.ReadCodes(Channel.Channel, Channel.Range));
    Connect(Group, Steps.front().Channel(), Steps.front().Range());
    FStop.Check();
    const std::vector<TChannelSteps *> Order = ReadOrder(Steps);
    // Recorded before the first Drive, so a stop during that Drive still restores the channel.
    for (const TChannelSteps &Channel : Steps)
        FDriven.push_back(Channel.Result());

    const auto Unfinished = [](const TChannelSteps *Channel) { return !Channel->Done(); };
    // One settle wait serves the whole group in each pass: three channels whose searches take ten
    // readings each wait ten times, not thirty.
    while (std::any_of(Order.begin(), Order.end(), Unfinished)) {
        for (const TChannelSteps *Channel : Order)
            if (!Channel->Done())
                Channel->Drive(FCard);
        Settle();
        for (TChannelSteps *Channel : Order) {
            if (Channel->Done())
                continue;
            // Connect skips the route when the meter is already on the channel, so a one-channel
            // group is routed, or asked for, once.
            Connect(Group, Channel->Channel(), Channel->Range());
            if (Progress)
                Progress(QString("Channel %1 (%2): %3")
                             .arg(Channel->Channel())
                             .arg(boardfacts::Ranges()[Channel->Range()].Name)
                             .arg(Channel->PointName()));
            Channel->Take(Reading());
            // A finished channel goes back to its old zero at once while the others go on.
            if (Channel->Done())
                FCard.DriveZero(Channel->Channel(), Channel->Range(), Channel->Result().Old.Zero);
        }
    }
    return Conclude(Steps);
}

std::vector<TChannelSteps *> TTrimRun::ReadOrder(std::vector<TChannelSteps> &Steps)
{
    std::vector<TChannelSteps *> Order;
    for (TChannelSteps &Channel : Steps)
        Order.push_back(&Channel);
    // Sorting by full scale puts equal settings side by side, so Configure changes the meter's
    // range at most once for each full scale in a pass; channels with the same full scale keep the
    // group's order.
    std::stable_sort(
        Order.begin(), Order.end(), [](const TChannelSteps *A, const TChannelSteps *B) {
            return TRangeScale(A->Range()).FullScale() < TRangeScale(B->Range()).FullScale();
        });
    return Order;
}

bool TTrimRun::Conclude(const std::vector<TChannelSteps> &Steps)
{
    for (const TChannelSteps &Channel : Steps)
        FResults.push_back(Channel.Result());
    // A result's position in the given channel list; every result so far is sorted by it after
    // each group.
    const auto Place = [&](const TChannelTrim &Trim) {
        return std::find(FOptions.Channels.begin(), FOptions.Channels.end(), Trim.Channel)
            - FOptions.Channels.begin();
    };
    std::stable_sort(
        FResults.begin(), FResults.end(),
        [&](const TChannelTrim &A, const TChannelTrim &B) { return Place(A) < Place(B); });
    const auto Failed = std::find_if(FResults.begin(), FResults.end(),
                                     [](const TChannelTrim &Trim) { return !Trim.Passed(); });
    // After the first failure with KeepGoing off, every result after it in that order is dropped,
    // including passed results from earlier groups that sort after it.
    const bool Ends = Failed != FResults.end() && !FOptions.KeepGoing;
    if (Ends)
        FResults.erase(Failed + 1, FResults.end());
    for (const TChannelSteps &Channel : Steps) {
        const TChannelTrim &Trim = Channel.Result();
        // When the run ends, only the failure kept in the results is reported; with KeepGoing,
        // each failed channel of the group is.
        if (Trim.Passed() || (Ends && Trim.Channel != FResults.back().Channel) || !Notice)
            continue;
        const char *Name = boardfacts::Ranges()[Trim.Range].Name;
        Notice(QString("Channel %1 (%2) failed the check at its %3. Is the meter on channel %1 "
                       "(the route, the scanner, a loose lead), are its leads the right way "
                       "round, and are the channel's range switches set to %2?")
                   .arg(Trim.Channel)
                   .arg(Name)
                   .arg(Trim.Problem));
    }
    return !Ends;
}

// A route connects the channel when one is given for its kind of output;
// otherwise the user does. The meter is set up for the channel's range
// after it is connected.
void TTrimRun::Connect(const TMeterGroup &Group, int Channel, int Range)
{
    // FConnected carries over between calls and groups, so the route or the question goes out only
    // when the channel changes.
    if (FConnected != Channel) {
        if (Group.ByHand())
            Ask(QString(Group.Function == TScpiMeter::Function::DcAmps
                            ? "Connect the meter's current input to channel %1 (range %2)"
                            : "Connect the meter to channel %1 (range %2)")
                    .arg(Channel)
                    .arg(boardfacts::Ranges()[Range].Name));
        else
            SendRoute(*Group.Route, Channel);
        FConnected = Channel;
    }
    FStop.Check();
    Configure(Group.Function, Range);
}

// The user may have changed the meter's setting along with its leads.
void TTrimRun::Ask(const QString &Request)
{
    // Forgets the setting, so Configure sends it again after the hand connection.
    FConfigured.reset();
    // A false answer stops the run as Ctrl+C would; without AskConnect the run goes on without
    // asking.
    if (AskConnect && !AskConnect(Request))
        throw TStopped{};
}

// The meter's error queue is read after every route command, so a route
// the meter refuses stops the run at once. A stop during that wait is no
// fault of the route.
void TTrimRun::SendRoute(const TRouteTemplate &Route, int Channel)
{
    try {
        FMeter.Command(Route.Command(Channel));
    } catch (const TScpiCancelled &) {
        throw;
    } catch (const TScpiError &Error) {
        throw TScpiError(QString("%1 Is the route \"%2\" right for this meter?")
                             .arg(Error.Message(), Route.Text()));
    }
}

void TTrimRun::Configure(TScpiMeter::Function Function, int Range)
{
    // The setting is keyed by the function and the range's full scale; an equal pair sends nothing
    // to the meter.
    const std::pair Setting{Function, TRangeScale(Range).FullScale()};
    if (FConfigured == Setting)
        return;
    FMeter.Configure(Setting.first, Setting.second);
    FConfigured = Setting;
}

// The mean of Average readings of the settled output.
TMeterReading TTrimRun::Reading()
{
    double Sum = 0;
    double Lowest = 0;
    double Highest = 0;
    for (int Index = 0; Index < FOptions.Average; ++Index) {
        const double Value = FMeter.Read();
        Sum += Value;
        // The first reading seeds both bounds: 1.0001, 1.0003 and 0.9999 give a spread of 0.0004.
        Lowest = Index == 0 ? Value : std::min(Lowest, Value);
        Highest = Index == 0 ? Value : std::max(Highest, Value);
        // A stop is seen after each reading, not only after all of them.
        FStop.Check();
    }
    return {Sum / FOptions.Average, Highest - Lowest};
}

// Waits in an event loop, so that Ctrl+C ends the wait at once.
void TTrimRun::Settle()
{
    FStop.Check();
    // Counts the waits.
    ++FSettles;
    FStop.Wait(FOptions.Settle);
}

void TTrimRun::RestoreOutputs() const
{
    // Every channel driven so far, finished ones included, goes back to its old zero byte.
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

// Writes both bytes of each passed channel and reports through Written only those that change.
// Then every passed channel is read back, and the channels whose codes differ from New are
// returned; an empty list means each one holds its new codes.
std::vector<int> TTrimRun::Write(const std::function<void(const TCalChange &)> &Written) const
{
    for (const TChannelTrim &Trim : FResults) {
        if (!Trim.Passed())
            continue;
        for (const TCalChange &Byte : StoredBytes(Trim)) {
            // Unchanged bytes are written too; only the report skips them.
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
    // Only passed channels are driven, to their new zero codes.
    for (const TChannelTrim &Trim : FResults)
        if (Trim.Passed())
            FCard.DriveZero(Trim.Channel, Trim.Range, Trim.New.Zero);
}
