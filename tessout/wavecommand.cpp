/*
 * Implements the wave command. Run first checks the channel argument and the options, then opens
 * the card, looks up the channel's range and builds the waveform in that range's unit, refusing it
 * if it would leave the range. Only after all of that does it read the channel's current code,
 * drive the wave through TWaveRun, put the channel back and report. ReadRequest keeps amplitude
 * and offset as text because a bare number means the range's unit, which is known only once the
 * card is open; Waveform parses them again at that point.
 */
#include "wavecommand.h"

#include "cmdline/interruptwatcher.h"
#include "tessout/outputsteps.h"
#include "tessout/valuetext.h"
#include "tessout/waverun.h"

#include <tessao.h>

#include <cmath>

namespace {

const QCommandLineOption ShapeOption("shape", "The shape: sine, square, triangle or ramp.",
                                     "SHAPE");
const QCommandLineOption FreqOption("freq", "The frequency in hertz, at most half the rate.", "HZ");
const QCommandLineOption
    AmplitudeOption("amplitude", "Half the peak-to-peak swing, with an optional unit as VALUE has.",
                    "A");
const QCommandLineOption
    OffsetOption("offset", "The middle of the swing, with an optional unit as VALUE has.", "O");
const QCommandLineOption RateOption("rate", "Updates a second, 1 to 100000 (default 1000).", "N");
const QCommandLineOption
    DurationOption("duration", "Seconds to run; without it the wave runs until Ctrl+C.", "S");

// Returned by RequiredOptions and checked again in ReadRequest, so these names must match the
// option names above.
const QStringList RequiredNames{"shape", "freq", "amplitude", "offset"};

constexpr int DefaultRate = 1000;
constexpr int MaxRate = 100000;
// Some 31 years: beyond it the update count could overflow.
constexpr double MaxDuration = 1e9;

std::optional<double> PositiveNumber(const QString &Text)
{
    bool Ok = false;
    const double Number = Text.toDouble(&Ok);
    if (!Ok || !std::isfinite(Number) || Number <= 0)
        return std::nullopt;
    return Number;
}

} // namespace

QString TWaveCommand::Summary() const
{
    return QStringLiteral("Drive a channel with a software-timed waveform.");
}

// Describes what Run, ReadRequest, Waveform and Restore below do, so it has to be kept in step
// with them when their behaviour changes.
QStringList TWaveCommand::Details() const
{
    return {QStringLiteral(
                "Updates come at N a second on deadlines of the monotonic clock. At the end, or "
                "on Ctrl+C (also SIGTERM and SIGHUP), the channel goes back to the code it had "
                "before, read back from its D/A register; where that does not read back (a real "
                "board) it goes to its zero point. Then the updates made are reported with the "
                "late ones: those written more than half an update period after their deadline."),
            QStringLiteral("A wave that leaves the channel's range (offset plus or minus amplitude "
                           "beyond its ends) is refused before anything is written (exit status "
                           "1); a malformed option, or a frequency above half the rate, is a "
                           "usage error (2). Ctrl+C ends with status 130.")};
}

QList<TArgument> TWaveCommand::Arguments() const
{
    // Run reads Arguments[0] as the card and Arguments[1] as the channel, so this order fixes
    // those indexes.
    return {CardArgument(), {"CH", "The channel, counted from 0."}};
}

QList<QCommandLineOption> TWaveCommand::Options() const
{
    return {ShapeOption, FreqOption, AmplitudeOption, OffsetOption, RateOption, DurationOption};
}

QStringList TWaveCommand::RequiredOptions() const { return RequiredNames; }

// Checks run in a fixed order and the first problem found wins: each failure sets Status through
// Console.UsageError and returns nullopt, so nothing after it is parsed.
std::optional<TWaveCommand::TRequest> TWaveCommand::ReadRequest(const QCommandLineParser &Parser,
                                                                TConsole &Console, int &Status)
{
    const auto Usage = [&](const QString &Problem) -> std::optional<TRequest> {
        Status = Console.UsageError(Problem);
        return std::nullopt;
    };
    // Every missing required option is reported by name before any value is parsed.
    for (const QString &Required : RequiredNames)
        if (!Parser.isSet(Required))
            return Usage(QStringLiteral("wave needs --%1").arg(Required));
    // An exact, case-sensitive match against the shape table, so "Sine" is refused.
    const auto Shape = TWaveform::ShapeNamed(Parser.value(ShapeOption));
    if (!Shape)
        return Usage(QStringLiteral("'%1' is not a shape: give %2")
                         .arg(Parser.value(ShapeOption), TWaveform::ShapeNames().join(", ")));
    const auto Frequency = PositiveNumber(Parser.value(FreqOption));
    if (!Frequency)
        return Usage(QStringLiteral("--freq '%1' is not a frequency in hertz above 0")
                         .arg(Parser.value(FreqOption)));
    QString Problem;
    // Parsed here only for its form and sign; the unit cannot be converted until the range is
    // known, in Waveform. An amplitude of 0 passes and gives a constant output at the offset.
    const auto Amplitude = TValueText::Parse(Parser.value(AmplitudeOption), Problem);
    if (!Amplitude)
        return Usage("--amplitude: " + Problem);
    if (Amplitude->Negative())
        return Usage(QStringLiteral("--amplitude %1 is below 0").arg(Amplitude->Text()));
    // The offset is parsed only to check its form and the result is dropped; a negative offset is
    // allowed.
    if (!TValueText::Parse(Parser.value(OffsetOption), Problem))
        return Usage("--offset: " + Problem);
    int Rate = DefaultRate;
    if (Parser.isSet(RateOption)) {
        bool Ok = false;
        Rate = Parser.value(RateOption).toInt(&Ok);
        // toInt fails on text such as "1.5", so the rate must be a whole number in 1..MaxRate.
        if (!Ok || Rate < 1 || Rate > MaxRate)
            return Usage(QStringLiteral("--rate '%1' is not a whole number from 1 to %2")
                             .arg(Parser.value(RateOption))
                             .arg(MaxRate));
    }
    // Dividing by 2.0 keeps the half: at rate 1 the limit is 0.5 Hz rather than 0. At the default
    // 1000, 500 Hz is accepted and 500.1 Hz refused.
    if (*Frequency > Rate / 2.0)
        return Usage(QStringLiteral("--freq %1 is above half the rate of %2 updates a second")
                         .arg(Parser.value(FreqOption))
                         .arg(Rate));
    // 0 stays the marker for running until a signal, which TWaveRun::Run takes to mean no count.
    int64_t Updates = 0;
    if (Parser.isSet(DurationOption)) {
        const auto Duration = PositiveNumber(Parser.value(DurationOption));
        if (!Duration || *Duration > MaxDuration)
            return Usage(QStringLiteral("--duration '%1' is not a number of seconds above 0")
                             .arg(Parser.value(DurationOption)));
        // Rounded to whole updates with at least one: 2.5 s at 1000 a second gives 2500, while
        // 0.0004 s gives llround(0.4) = 0, which is raised to 1. At the limits, 1e9 s at 100000 a
        // second is 1e14 updates, well within int64_t.
        Updates = std::max<int64_t>(1, std::llround(*Duration * Rate));
    }
    // Amplitude and offset go on as the text the user typed, with units unresolved.
    return TRequest{*Shape, *Frequency, Parser.value(AmplitudeOption), Parser.value(OffsetOption),
                    Rate,   Updates};
}

// The Parse results are dereferenced without a check because ReadRequest has already accepted this
// same text.
std::optional<TWaveform> TWaveCommand::Waveform(const TRequest &Request, int Channel,
                                                const TChannelRange &Range, TConsole &Console)
{
    QString Problem;
    const auto Amplitude = TValueText::Parse(Request.Amplitude, Problem)->In(Range.Unit, Problem);
    // The offset is converted only when the amplitude succeeded, so Problem holds the message of
    // the first failure.
    const auto Offset = Amplitude
        ? TValueText::Parse(Request.Offset, Problem)->In(Range.Unit, Problem)
        : std::nullopt;
    if (!Amplitude || !Offset) {
        Console.Fail(QStringLiteral("channel %1: %2").arg(Channel).arg(Problem));
        return std::nullopt;
    }
    const TWaveform Wave(Request.Shape, Request.Frequency, *Amplitude, *Offset);
    // The swing offset ± amplitude must lie inside the range's ends. For example, offset 4 and
    // amplitude 2 on a range from 0 to 5 gives a highest point of 6, which is refused before any
    // write.
    if (Wave.Lowest() < Range.Low || Wave.Highest() > Range.High) {
        Console.Fail(QStringLiteral("the wave on channel %1 swings from %2 to %3, beyond its range "
                                    "%4 (%5 to %6): nothing was written")
                         .arg(Channel)
                         .arg(ValueText(Wave.Lowest(), Range.Unit),
                              ValueText(Wave.Highest(), Range.Unit), Range.Name,
                              ValueText(Range.Low, Range.Unit), ValueText(Range.High, Range.Unit)));
        return std::nullopt;
    }
    return Wave;
}

// Gives the code the channel now holds, or nullopt after reporting why it could not be set back.
std::optional<unsigned> TWaveCommand::Restore(TCardOutputs &Card, int Channel,
                                              const TChannelRange &Range,
                                              std::optional<unsigned> Before, TConsole &Console)
{
    unsigned Code = 0;
    // Because && binds tighter than ?:, the read-back through WrittenCode belongs only to the
    // zero-point branch; when Before is set, the code written back is Before itself.
    const bool Done = Before ? Card.SetCode(Channel, *Before) == TESSAO_OK
                             : Card.Set(Channel, Range.Zero) == TESSAO_OK
            && Card.WrittenCode(Channel, Code) == TESSAO_OK;
    if (!Done) {
        Console.Message(
            QStringLiteral("channel %1 was not set back: %2").arg(Channel).arg(Card.Error()));
        return std::nullopt;
    }
    return Before ? *Before : Code;
}

void TWaveCommand::Report(const TWaveRun &Run, const TRequest &Request, const TWaveform &Wave,
                          int Channel, const TChannelRange &Range, std::optional<unsigned> Before,
                          std::optional<unsigned> Restored, TConsole &Console)
{
    // Converts nanoseconds to milliseconds: at rate 1000 the tolerance is 500000 ns, which gives
    // 0.5 ms.
    const double ToleranceMs = static_cast<double>(Run.Tolerance().count()) / 1e6;
    if (Console.Json()) {
        // "restoredTo" follows Before even when the restore failed; in that case "restoredCode" is
        // null.
        QJsonObject Json{{"channel", Channel},
                         {"shape", TWaveform::ShapeName(Wave.Shape())},
                         {"frequency", Wave.Frequency()},
                         {"amplitude", Wave.Amplitude()},
                         {"offset", Wave.Offset()},
                         {"unit", Range.Unit},
                         {"rate", Request.Rate},
                         {"updates", static_cast<qint64>(Run.Updates())},
                         {"late", static_cast<qint64>(Run.Late())},
                         {"lateAfterMs", ToleranceMs},
                         {"seconds", Run.Seconds()},
                         {"stopped", Run.Stopped()},
                         {"restoredTo", Before ? "previous" : "zero"},
                         {"restoredCode",
                          Restored ? QJsonValue(static_cast<int>(*Restored)) : QJsonValue::Null}};
        Console.PrintJson(Json);
        return;
    }
    Console.Print(QStringLiteral("channel %1: %2 updates in %3 s at %4 a second, %5 late (written "
                                 "more than %6 ms after their deadline)")
                      .arg(Channel)
                      .arg(Run.Updates())
                      .arg(Run.Seconds(), 0, 'f', 3)
                      .arg(Request.Rate)
                      .arg(Run.Late())
                      .arg(ToleranceMs));
    // The line about where the channel was put back is printed only when the restore succeeded;
    // Restore has already reported a failure.
    if (Restored)
        Console.Print(QStringLiteral("channel %1 back at code %2 (%3)")
                          .arg(Channel)
                          .arg(*Restored)
                          .arg(Before ? QStringLiteral("its code before the wave")
                                      : QStringLiteral("its zero point")));
}

// The order matters: usage errors are found before the card is opened, and the range check comes
// before the first write, so a refused wave leaves the hardware untouched.
int TWaveCommand::Run(const QCommandLineParser &Parser, const QStringList &Arguments,
                      TConsole &Console) const
{
    int Status = esSuccess;
    const auto Channel = ChannelArgument(Arguments[1], Console, Status);
    if (!Channel)
        return Status;
    const auto Request = ReadRequest(Parser, Console, Status);
    if (!Request)
        return Status;
    const auto Card = OpenCard(Arguments[0], Console, Status);
    if (!Card)
        return Status;
    const auto Range = ChannelRange(*Card, *Channel, Console, Status);
    if (!Range)
        return Status;
    const auto Wave = Waveform(*Request, *Channel, *Range, Console);
    if (!Wave)
        return esFailure;
    std::optional<unsigned> Before;
    unsigned Code = 0;
    // Only TESSAO_E_UNREADABLE is tolerated. It leaves Before empty, so Restore goes to the zero
    // point; any other read failure ends the command before the wave starts.
    const int Read = Card->ReadCode(*Channel, Code);
    if (Read == TESSAO_OK)
        Before = Code;
    else if (Read != TESSAO_E_UNREADABLE)
        return Console.Fail(Card->Error());

    TInterruptWatcher Watcher;
    TWaveRun Run(*Card, *Channel, *Wave, Request->Rate);
    // The watcher's Poll serves as the stop test, asked before each update and whenever a signal
    // ends a sleep.
    const bool Written = Run.Run(Request->Updates, [&] { return Watcher.Poll(); });
    if (!Written)
        Console.Message(
            QStringLiteral("the wave on channel %1 stopped: %2").arg(*Channel).arg(Run.Error()));
    if (Run.Stopped())
        Console.Message(
            QStringLiteral("the wave on channel %1 was stopped by a signal").arg(*Channel));
    // The restore runs even after a failed write or a signal, so the channel does not stay at the
    // wave's last value.
    const auto Restored = Restore(*Card, *Channel, *Range, Before, Console);
    Report(Run, *Request, *Wave, *Channel, *Range, Before, Restored, Console);
    // A signal decides the exit status ahead of the write and restore results.
    if (Watcher.Poll())
        return Watcher.ExitStatus();
    return Written && Restored ? esSuccess : esFailure;
}
