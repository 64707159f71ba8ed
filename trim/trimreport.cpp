/*
 * Both outputs are built from the same result list, in its order. Table lays out fixed-width
 * columns with QString::arg field widths. Json gives one object per channel, with one object each
 * for its zero and full-scale points. Errors are turned from the meter's units into V or mA, and
 * into codes of the range's nominal step.
 */
#include "trimreport.h"

#include "trim/rangescale.h"

#include "cardaccess/calchange.h"

#include "boardfacts/ranges.h"

#include <QJsonObject>

namespace {

QString ErrorText(int Range, const TTrimPoint &Point)
{
    return TRangeScale(Range).Text(Point.Error);
}

QString LsbText(int Range, const TTrimPoint &Point)
{
    // Signed, two decimals: an error of half a step shows as +0.50.
    return QString::asprintf("%+.2f", TTrimReport::ErrorLsb(Range, Point));
}

// "old" and "new" keep their first meaning (the zero byte, the full-scale
// code); the byte and the code of both are beside them.
QJsonObject PointJson(int Range, const TTrimPoint &Point, TCalByte Which, uint8_t OldByte,
                      uint8_t NewByte)
{
    // For the zero byte, old and new are the bytes themselves. For full scale they are the codes
    // that TCalChange::Code makes of the stored complement bytes, so they equal oldCode and
    // newCode.
    const int Old = Which == cbZero ? OldByte : TCalChange::Code(Range, Which, OldByte);
    const int New = Which == cbZero ? NewByte : TCalChange::Code(Range, Which, NewByte);
    return {{"old", Old},
            {"new", New},
            {"oldByte", OldByte},
            {"newByte", NewByte},
            {"oldCode", TCalChange::Code(Range, Which, OldByte)},
            {"newCode", TCalChange::Code(Range, Which, NewByte)},
            {"error", TTrimReport::Error(Range, Point)},
            {"errorLsb", TTrimReport::ErrorLsb(Range, Point)},
            {"again", TRangeScale(Range).UserValue(Point.Again)},
            {"readings", Point.Readings}};
}

} // namespace

double TTrimReport::Error(int Range, const TTrimPoint &Point)
{
    return TRangeScale(Range).UserValue(Point.Error);
}

double TTrimReport::ErrorLsb(int Range, const TTrimPoint &Point)
{
    // Both values are in meter units, so the ratio is a count of codes: 1.302 mV over a 2.604 mV
    // step gives 0.5.
    return Point.Error / TRangeScale(Range).Step();
}

QStringList TTrimReport::Table(const std::vector<TChannelTrim> &Results)
{
    // A negative width left-aligns, so the range name is padded on its right; the numbers are
    // padded on their left.
    const QString Format = "%1  %2  %3  %4  %5  %6  %7  %8  %9  %10";
    // A failed channel shows only its old zero byte, since its new codes are never written.
    const QString Failed = "%1  %2  %3  failed its check: not written";
    QStringList Lines;
    // The header uses the same widths as the rows, so the columns line up.
    Lines << Format.arg("ch", 2)
                 .arg("range", -7)
                 .arg("old zero", 8)
                 .arg("new", 4)
                 .arg("zero error", 13)
                 .arg("LSB", 6)
                 .arg("old full", 8)
                 .arg("new", 4)
                 .arg("full error", 13)
                 .arg("LSB", 6);
    for (const TChannelTrim &Trim : Results) {
        const QString Name = QString::fromLatin1(boardfacts::Ranges()[Trim.Range].Name);
        if (!Trim.Passed()) {
            Lines << Failed.arg(Trim.Channel, 2).arg(Name, -7).arg(Trim.Old.Zero, 8);
            continue;
        }
        Lines << Format.arg(Trim.Channel, 2)
                     .arg(Name, -7)
                     .arg(Trim.Old.Zero, 8)
                     .arg(Trim.New.Zero, 4)
                     .arg(ErrorText(Trim.Range, Trim.Zero), 13)
                     .arg(LsbText(Trim.Range, Trim.Zero), 6)
                     .arg(Trim.Old.FullScale, 8)
                     .arg(Trim.New.FullScale, 4)
                     .arg(ErrorText(Trim.Range, Trim.FullScale), 13)
                     .arg(LsbText(Trim.Range, Trim.FullScale), 6);
    }
    return Lines;
}

QJsonArray TTrimReport::Json(const std::vector<TChannelTrim> &Results)
{
    QJsonArray Channels;
    for (const TChannelTrim &Trim : Results) {
        const boardfacts::Range &Of = boardfacts::Ranges()[Trim.Range];
        QJsonObject Channel{
            {"channel", Trim.Channel},
            {"range", Trim.Range},
            {"rangeName", QString::fromLatin1(Of.Name)},
            {"unit", QString::fromLatin1(boardfacts::UnitSymbol(Of.Unit))},
            {"passed", Trim.Passed()},
            {"zero", PointJson(Trim.Range, Trim.Zero, cbZero, Trim.Old.Zero, Trim.New.Zero)},
            {"fullScale",
             PointJson(Trim.Range, Trim.FullScale, cbFullScale,
                       boardfacts::FullScaleComplement(Trim.Old.FullScale),
                       boardfacts::FullScaleComplement(Trim.New.FullScale))}};
        // Only failed channels carry "problem"; passed ones leave the key out.
        if (!Trim.Passed())
            Channel["problem"] = Trim.Problem;
        Channels.append(Channel);
    }
    return Channels;
}
