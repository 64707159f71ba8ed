#include "trimreport.h"

#include "boardfacts/ranges.h"

#include <QJsonObject>

#include <cmath>

namespace {

bool IsCurrent(int Range)
{
    return boardfacts::Ranges()[Range].Unit == boardfacts::Unit::Milliampere;
}

// "+0.000012 V", "-0.00041 mA": a microvolt, a hundredth of a microampere.
QString ErrorText(int Range, const TTrimPoint &Point)
{
    const double Value = TTrimReport::Error(Range, Point);
    return QString::asprintf(IsCurrent(Range) ? "%+.5f mA" : "%+.6f V", Value);
}

QString LsbText(const TTrimPoint &Point)
{
    return QString::asprintf("%+.2f", TTrimReport::ErrorLsb(Point));
}

QJsonObject PointJson(int Range, const TTrimPoint &Point, int Old, int New)
{
    return {{"old", Old},
            {"new", New},
            {"error", TTrimReport::Error(Range, Point)},
            {"errorLsb", TTrimReport::ErrorLsb(Point)},
            {"readings", Point.Readings}};
}

} // namespace

double TTrimReport::Error(int Range, const TTrimPoint &Point)
{
    return IsCurrent(Range) ? Point.Error * 1000.0 : Point.Error;
}

double TTrimReport::ErrorLsb(const TTrimPoint &Point)
{
    return Point.Step != 0 ? Point.Error / std::fabs(Point.Step) : 0.0;
}

QStringList TTrimReport::Table(const std::vector<TChannelTrim> &Results)
{
    const QString Format = "%1  %2  %3  %4  %5  %6  %7  %8  %9  %10";
    QStringList Lines;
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
    for (const TChannelTrim &Trim : Results)
        Lines << Format.arg(Trim.Channel, 2)
                     .arg(QString::fromLatin1(boardfacts::Ranges()[Trim.Range].Name), -7)
                     .arg(Trim.Old.Zero, 8)
                     .arg(Trim.New.Zero, 4)
                     .arg(ErrorText(Trim.Range, Trim.Zero), 13)
                     .arg(LsbText(Trim.Zero), 6)
                     .arg(Trim.Old.FullScale, 8)
                     .arg(Trim.New.FullScale, 4)
                     .arg(ErrorText(Trim.Range, Trim.FullScale), 13)
                     .arg(LsbText(Trim.FullScale), 6);
    return Lines;
}

QJsonArray TTrimReport::Json(const std::vector<TChannelTrim> &Results)
{
    QJsonArray Channels;
    for (const TChannelTrim &Trim : Results) {
        const boardfacts::Range &Of = boardfacts::Ranges()[Trim.Range];
        Channels.append(QJsonObject{
            {"channel", Trim.Channel},
            {"range", Trim.Range},
            {"rangeName", QString::fromLatin1(Of.Name)},
            {"unit", QString::fromLatin1(boardfacts::UnitSymbol(Of.Unit))},
            {"zero", PointJson(Trim.Range, Trim.Zero, Trim.Old.Zero, Trim.New.Zero)},
            {"fullScale",
             PointJson(Trim.Range, Trim.FullScale, Trim.Old.FullScale, Trim.New.FullScale)}});
    }
    return Channels;
}
