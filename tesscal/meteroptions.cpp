/*
 * Declares and reads the command-line options shared by the commands that drive a bench meter.
 * Options lists them in a fixed order, with each command's own options slotted in. Read turns the
 * parsed values into a TMeterOptions, stopping at the first bad value with a usage error whose
 * status goes back through Status.
 */
#include "meteroptions.h"

#include <cmath>

namespace {

const QString MeterOption = QStringLiteral("meter");
const QString RouteOption = QStringLiteral("route");
const QString RouteCurrentOption = QStringLiteral("route-current");
const QString SettleOption = QStringLiteral("settle");
const QString AverageOption = QStringLiteral("average");
const QString TimeoutOption = QStringLiteral("timeout");
const QString VerboseOption = QStringLiteral("verbose");

// A whole or decimal number in Min..Max, or nullopt.
std::optional<double> Number(const QString &Text, double Min, double Max)
{
    // Ok alone is not enough: isfinite also turns away infinities and NaN. The bounds are
    // inclusive, so Min and Max themselves pass.
    bool Ok = false;
    const double Value = Text.toDouble(&Ok);
    if (!Ok || !std::isfinite(Value) || Value < Min || Value > Max)
        return std::nullopt;
    return Value;
}

} // namespace

QList<QCommandLineOption> TMeterOptions::Options(const THelp &Help,
                                                 const QList<QCommandLineOption> &Leading,
                                                 const QList<QCommandLineOption> &Trailing)
{
    // --meter always comes first and --verbose last; the caller's Leading options go right after
    // --meter, and its Trailing ones just before --verbose.
    QList<QCommandLineOption> Options{
        {MeterOption,
         QStringLiteral("The meter: tcp:HOST[:PORT] (port 5025 by default), usbtmc:/dev/usbtmcN "
                        "or serial:/dev/ttyXXX[:BAUD]. Required."),
         QStringLiteral("CONN")},
    };
    Options.append(Leading);
    // The Help strings carry each command's own wording, so the shared text can name what that
    // command changes and averages.
    Options.append({
        {RouteOption,
         QStringLiteral("A SCPI command that connects the meter to a channel (a scanner card), "
                        "{ch} the channel from 0, {n} from 1, {n+K} or {ch+K} adding K")
             + Help.Route,
         QStringLiteral("TEMPLATE")},
        {RouteCurrentOption,
         QStringLiteral("The same for the 4-20mA channels, whose current needs the meter's "
                        "current input.")
             + Help.CurrentRoute,
         QStringLiteral("TEMPLATE")},
        {SettleOption,
         QStringLiteral("Milliseconds to wait after each change of the %1 (300).")
             .arg(Help.Changed),
         QStringLiteral("MS"), QStringLiteral("300")},
        {AverageOption, QStringLiteral("Readings averaged for each %1 (1).").arg(Help.Averaged),
         QStringLiteral("N"), QStringLiteral("1")},
        {TimeoutOption, QStringLiteral("Seconds to wait for each answer of the meter (5)."),
         QStringLiteral("S"), QStringLiteral("5")},
    });
    Options.append(Trailing);
    Options.append(
        {VerboseOption, QStringLiteral("Log every command and answer on standard error.")});
    return Options;
}

std::optional<TMeterOptions> TMeterOptions::Read(const QCommandLineParser &Parser,
                                                 const QString &Command, TConsole &Console,
                                                 int &Status)
{
    const auto Usage = [&](const QString &Problem) -> std::optional<TMeterOptions> {
        Status = Console.UsageError(Problem);
        return std::nullopt;
    };
    // --meter has no default, so its absence is checked before anything is parsed.
    if (!Parser.isSet(MeterOption))
        return Usage(QStringLiteral("%1 needs --meter CONN").arg(Command));
    QString Problem;
    const std::optional<TScpiAddress> Address = TScpiAddress::Parse(Parser.value(MeterOption),
                                                                    Problem);
    if (!Address)
        return Usage(Problem);
    // All three are parsed first, then checked in the order settle, average, timeout, so only the
    // first bad one is reported.
    const std::optional<double> Settle = Number(Parser.value(SettleOption), 0, 60000);
    const std::optional<double> Average = Number(Parser.value(AverageOption), 1, 1000);
    const std::optional<double> Timeout = Number(Parser.value(TimeoutOption), 0.001, 3600);
    if (!Settle)
        return Usage(QStringLiteral("--settle takes 0..60000 milliseconds"));
    // Average must also be whole: 2.5 passes Number but is turned away here.
    if (!Average || *Average != std::floor(*Average))
        return Usage(QStringLiteral("--average takes a count of 1..1000"));
    if (!Timeout)
        return Usage(QStringLiteral("--timeout takes 0.001..3600 seconds"));
    TMeterOptions Options;
    Options.Address = *Address;
    // Seconds become milliseconds rounded to the nearest one: 2.5 s gives 2500 ms.
    Options.Timeout = std::chrono::milliseconds(std::llround(*Timeout * 1000));
    // Settle is cut to whole milliseconds, not rounded: 300.9 gives 300.
    Options.Settle = std::chrono::milliseconds(static_cast<int>(*Settle));
    Options.Average = static_cast<int>(*Average);
    Options.Verbose = Parser.isSet(VerboseOption);
    // The voltage route is read first. If it fails, the current route is not read, and Status
    // holds that first error.
    if (!ReadRoute(Parser, RouteOption, Options.Route, Console, Status)
        || !ReadRoute(Parser, RouteCurrentOption, Options.CurrentRoute, Console, Status))
        return std::nullopt;
    return Options;
}

bool TMeterOptions::ReadRoute(const QCommandLineParser &Parser, const QString &Option,
                              std::optional<TRouteTemplate> &Route, TConsole &Console, int &Status)
{
    // An option that is not given leaves Route untouched and counts as success.
    if (!Parser.isSet(Option))
        return true;
    QString Problem;
    Route = TRouteTemplate::Parse(Parser.value(Option), Problem);
    if (!Route)
        Status = Console.UsageError(
            QStringLiteral("--%1 \"%2\": %3").arg(Option, Parser.value(Option), Problem));
    return Route.has_value();
}
