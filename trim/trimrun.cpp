#include "trimrun.h"

#include "scpi/scpicancelled.h"
#include "scpi/scpimeter.h"

#include "boardfacts/ranges.h"
#include "boardfacts/registermap.h"

#include <QEventLoop>
#include <QTimer>

namespace {

// The meter's units: volts, or amperes for the milliampere range.
double MeterUnits(int Range, double Value)
{
    return boardfacts::Ranges()[Range].Unit == boardfacts::Unit::Milliampere ? Value / 1000.0
                                                                             : Value;
}

} // namespace

TTrimRun::TTrimRun(const TTrimCard &Card, TScpiMeter &Meter, TOptions Options, QObject *Parent)
    : QObject(Parent), FCard(Card), FMeter(Meter), FOptions(std::move(Options))
{}

QString TTrimRun::RouteCommand(const QString &Template, int Channel)
{
    QString Command = Template;
    Command.replace("{ch}", QString::number(Channel));
    Command.replace("{n}", QString::number(Channel + 1));
    return Command;
}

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
    const boardfacts::Range &Of = boardfacts::Ranges()[Range];
    TChannelTrim Trim;
    Trim.Channel = Channel;
    Trim.Range = Range;
    Trim.Old = FCard.ReadCodes(Channel, Range);

    if (!FOptions.Route.isEmpty())
        FMeter.Command(RouteCommand(FOptions.Route, Channel));
    else if (AskConnect && !AskConnect(Channel, Range))
        throw TStopped{};
    CheckStop();
    const bool Current = Of.Unit == boardfacts::Unit::Milliampere;
    FMeter.Configure(Current ? TScpiMeter::Function::DcAmps : TScpiMeter::Function::DcVolts,
                     MeterUnits(Range, Of.FullScale));

    FDriven.push_back(Trim);
    const auto Step = [&](const char *Point) {
        if (Progress)
            Progress(QString("Channel %1 (%2): %3").arg(Channel).arg(Of.Name).arg(Point));
    };
    Step("zero");
    Trim.Zero = TTrimSearch(0, 255, MeterUnits(Range, Of.Zero)).Find([&](uint16_t Code) {
        FCard.DriveZero(Channel, Range, static_cast<uint8_t>(Code));
        return Reading();
    });
    Step("full scale");
    Trim.FullScale = TTrimSearch(TTrimCard::LowestFullScale, boardfacts::MaxCode,
                                 MeterUnits(Range, Of.FullScale))
                         .Find([&](uint16_t Code) {
                             FCard.DriveFullScale(Channel, Code);
                             return Reading();
                         });
    Trim.New = {static_cast<uint8_t>(Trim.Zero.Code), Trim.FullScale.Code};
    FCard.DriveZero(Channel, Range, Trim.Old.Zero);
    FResults.push_back(Trim);
}

// One settled reading, the mean of Average readings.
double TTrimRun::Reading()
{
    Settle();
    double Sum = 0;
    for (int Index = 0; Index < FOptions.Average; ++Index) {
        Sum += FMeter.Read();
        CheckStop();
    }
    return Sum / FOptions.Average;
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

std::vector<int> TTrimRun::Write() const
{
    for (const TChannelTrim &Trim : FResults)
        FCard.WriteCodes(Trim.Channel, Trim.Range, Trim.New);
    std::vector<int> Differing;
    for (const TChannelTrim &Trim : FResults)
        if (FCard.ReadCodes(Trim.Channel, Trim.Range) != Trim.New)
            Differing.push_back(Trim.Channel);
    return Differing;
}

void TTrimRun::LeaveAtNewZero() const
{
    for (const TChannelTrim &Trim : FResults)
        FCard.DriveZero(Trim.Channel, Trim.Range, Trim.New.Zero);
}
