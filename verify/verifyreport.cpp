/*
 * Turns verification results into text and JSON. Table writes, for each channel, a summary line, a
 * header row and one row per point; ChannelJson and Json give the same figures as objects. Range
 * facts are looked up in boardfacts::Ranges by the result's range number, so each Range must be a
 * valid index. Errors appear both in codes and, multiplied by 1000, in the fine unit that FineUnit
 * names.
 */
#include "verifyreport.h"

#include "verify/verifyrun.h"

#include "boardfacts/ranges.h"

namespace {

bool IsCurrent(int Range)
{
    return boardfacts::Ranges()[Range].Unit == boardfacts::Unit::Milliampere;
}

QString Unit(int Range)
{
    return QString::fromUtf8(boardfacts::UnitSymbol(boardfacts::Ranges()[Range].Unit));
}

QString Verdict(const TChannelVerify &Channel)
{
    return Channel.Passed ? QStringLiteral("PASS") : QStringLiteral("FAIL");
}

// Signed always shows the sign: Signed(0.5, 2) gives +0.50.
QString Signed(double Value, int Decimals) { return QString::asprintf("%+.*f", Decimals, Value); }

// The fit's offset, gain and nonlinearity are appended only when a fit exists, which takes at
// least two read points at different values.
QString Summary(const TChannelVerify &Channel)
{
    const QString Fine = TVerifyReport::FineUnit(Channel.Range);
    QString Line = QStringLiteral("Channel %1 (%2%3): %4, worst %5 codes (%6 %7), tolerance %8 "
                                  "codes")
                       .arg(Channel.Channel)
                       .arg(QString::fromUtf8(boardfacts::Ranges()[Channel.Range].Name),
                            Channel.Calibrated ? "" : ", never calibrated", Verdict(Channel),
                            Signed(Channel.WorstCodes, 2), Signed(Channel.Worst * 1000, 3), Fine,
                            QString::number(Channel.ToleranceCodes, 'g', 4));
    if (Channel.Fit)
        Line += QStringLiteral("; offset %1 codes, gain %2 %, nonlinearity %3 codes")
                    .arg(Signed(Channel.Fit->OffsetCodes(), 2),
                         Signed(Channel.Fit->GainPercent(), 3),
                         QString::asprintf("%.2f", Channel.Fit->NonlinearityCodes()));
    return Line;
}

} // namespace

QString TVerifyReport::FineUnit(int Range)
{
    return IsCurrent(Range) ? QStringLiteral("µA") : QStringLiteral("mV");
}

QStringList TVerifyReport::Table(const std::vector<TChannelVerify> &Results)
{
    QStringList Lines;
    for (const TChannelVerify &Channel : Results) {
        Lines << Summary(Channel);
        const QString Fine = FineUnit(Channel.Range);
        // The header uses the same right-aligned field widths as the point rows (10, 4, 11, 9 and
        // 6), so each title stands over its column.
        Lines << QStringLiteral("  %1  %2  %3  %4  %5")
                     .arg(QStringLiteral("set ") + Unit(Channel.Range), 10)
                     .arg(QStringLiteral("code"), 4)
                     .arg(QStringLiteral("reading ") + Unit(Channel.Range), 11)
                     .arg(QStringLiteral("error ") + Fine, 9)
                     .arg(QStringLiteral("codes"), 6);
        for (const TVerifyPoint &Point : Channel.Points) {
            // An unreachable point has no code or reading to show, only its value and the reason.
            if (!Point.Reachable) {
                Lines << QStringLiteral("  %1  outside the codes 0..4095: cannot be set")
                             .arg(Signed(Point.Set, 4), 10);
                continue;
            }
            Lines << QStringLiteral("  %1  %2  %3  %4  %5")
                         .arg(Signed(Point.Set, 4), 10)
                         .arg(Point.Code, 4)
                         .arg(Signed(Point.Reading, 6), 11)
                         .arg(Signed(Point.Error * 1000, 3), 9)
                         .arg(Signed(Point.ErrorCodes, 2), 6);
        }
    }
    return Lines;
}

QJsonObject TVerifyReport::ChannelJson(const TChannelVerify &Channel)
{
    QJsonArray Points;
    for (const TVerifyPoint &Point : Channel.Points) {
        QJsonObject Json{{"set", Point.Set}, {"code", Point.Code}, {"reachable", Point.Reachable}};
        // Only points that were read get a reading and errors. An unreachable point, or one left
        // unread when a run stopped, carries only its set value, code and reachable flag.
        if (Point.Read) {
            Json["reading"] = Point.Reading;
            Json["error"] = Point.Error;
            Json["errorCodes"] = Point.ErrorCodes;
        }
        Points.append(Json);
    }
    QJsonObject Json{{"channel", Channel.Channel},
                     {"range", Channel.Range},
                     {"rangeName", QString::fromUtf8(boardfacts::Ranges()[Channel.Range].Name)},
                     {"unit", Unit(Channel.Range)},
                     {"calibrated", Channel.Calibrated},
                     {"passed", Channel.Passed},
                     {"toleranceCodes", Channel.ToleranceCodes},
                     {"worst", Channel.Worst},
                     {"worstCodes", Channel.WorstCodes},
                     {"points", Points}};
    // The fit's figures are written only when a fit exists, so readers of the JSON must allow for
    // them to be absent.
    if (Channel.Fit) {
        Json["offset"] = Channel.Fit->Offset();
        Json["offsetCodes"] = Channel.Fit->OffsetCodes();
        Json["gainPercent"] = Channel.Fit->GainPercent();
        Json["gainCodes"] = Channel.Fit->GainCodes();
        Json["nonlinearityCodes"] = Channel.Fit->NonlinearityCodes();
    }
    return Json;
}

QJsonObject TVerifyReport::Json(const TVerifyRun &Run)
{
    QJsonArray Channels;
    for (const TChannelVerify &Channel : Run.Results())
        Channels.append(ChannelJson(Channel));
    QJsonArray Skipped;
    for (const int Channel : Run.Skipped())
        Skipped.append(Channel);
    // Elapsed is in milliseconds, so seconds is that count over 1000: 12345 ms gives 12.345.
    return {{"channels", Channels},
            {"skipped", Skipped},
            {"passed", Run.Passed()},
            {"readings", Run.Readings()},
            {"settleWaits", Run.SettleWaits()},
            {"seconds", static_cast<double>(Run.Elapsed().count()) / 1000.0}};
}
