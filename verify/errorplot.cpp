/*
 * Draws a channel's error plot into a given area of a painter. Draw reserves margins sized from
 * the font's line height and shades the tolerance band, then DrawAxes, DrawSeries and DrawLegend
 * paint over it in that order. Every position goes through Place, which spreads a set value across
 * the range's ends and puts an error in codes above or below the plot's middle, scaled by Limit so
 * that the band and the furthest point both fit. Series are kept in the order Add was called, and
 * that order sets both the drawing order and the legend's.
 */
#include "errorplot.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

TErrorPlot::TErrorPlot(double Low, double High, double Tolerance, const QString &Unit)
    : FLow(Low), FHigh(High), FTolerance(Tolerance), FUnit(Unit)
{}

// The error axis reaches past the band and the furthest point, so that
// both are always in sight.
double TErrorPlot::Limit() const
{
    // Starting from the tolerance keeps the band in sight even with no series. For example, a
    // tolerance of 2 and a point at -3.2 codes give a limit of 3.2 × 1.25 = 4.
    double Furthest = FTolerance;
    for (const TSeries &Series : FSeries)
        for (const QPointF &Point : Series.Points)
            Furthest = std::max(Furthest, std::fabs(Point.y()));
    return Furthest * 1.25;
}

QPointF TErrorPlot::Place(const QRectF &Plot, double Value, double Codes) const
{
    // X is linear in the value: with Low -10 and High 10, a value of 0 lands at the plot's
    // horizontal middle. High must differ from Low.
    const double X = Plot.left() + (Value - FLow) / (FHigh - FLow) * Plot.width();
    // Painter Y grows downward, hence the minus: positive errors go up, and an error equal to
    // Limit() lands on the top edge.
    const double Y = Plot.center().y() - Codes / Limit() * Plot.height() / 2;
    // Only Y is kept within the plot's top and bottom; X is not clamped.
    return {X, std::clamp(Y, Plot.top(), Plot.bottom())};
}

void TErrorPlot::Draw(QPainter &Painter, const QRectF &Area) const
{
    Painter.save();
    const QFontMetricsF Metrics(Painter.font());
    const double Line = Metrics.height();
    // The left margin fits an error label as wide as -000.00 and the top margin fits the axis
    // title. The bottom margin leaves room for the value labels and the value axis's title.
    const QRectF Plot = Area.adjusted(Metrics.horizontalAdvance("-000.00") + Line * 0.6, Line * 1.4,
                                      -Line * 0.4, -Line * 2.2);
    // The tolerance band.
    const QPointF BandTop = Place(Plot, FLow, FTolerance);
    const QPointF BandBottom = Place(Plot, FHigh, -FTolerance);
    // The band spans the whole value range, from +Tolerance at the low end to -Tolerance at the
    // high end. It is filled before the axes so that the grid lines draw over it.
    Painter.fillRect(QRectF(BandTop, BandBottom), QColor(0xD8, 0xEE, 0xD8));
    DrawAxes(Painter, Plot);
    // The clip reaches one line past the plot, so markers on an edge are drawn whole. Clipping is
    // off again before the legend, which lies below the plot.
    Painter.setClipRect(Plot.adjusted(-Line, -Line, Line, Line));
    for (const TSeries &Series : FSeries)
        DrawSeries(Painter, Plot, Series);
    Painter.setClipping(false);
    DrawLegend(Painter, Plot);
    Painter.restore();
}

void TErrorPlot::DrawAxes(QPainter &Painter, const QRectF &Plot) const
{
    const QFontMetricsF Metrics(Painter.font());
    const double Line = Metrics.height();
    QPen Grid(QColor(0xB0, 0xB0, 0xB0));
    Grid.setWidthF(Line * 0.04);
    QPen Frame(Qt::black);
    Frame.setWidthF(Line * 0.06);
    // Error ticks: zero, the axis's ends, and the band's edges where they
    // leave room for their labels.
    const double Limit = this->Limit();
    // Dividing back by 1.25 gives the larger of the tolerance and the furthest point, which is
    // where the outer ticks go.
    const double Furthest = Limit / 1.25;
    // Both distances are in device units. A band-edge label closer than one line height to the
    // zero label or to an outer label would overlap it.
    const double Apart = std::fabs(Place(Plot, FLow, FTolerance).y() - Place(Plot, FLow, 0).y());
    const double FromEnd = std::fabs(Place(Plot, FLow, Furthest).y()
                                     - Place(Plot, FLow, FTolerance).y());
    for (const double Codes : {-Furthest, -FTolerance, 0.0, FTolerance, Furthest}) {
        const double Y = Place(Plot, FLow, Codes).y();
        Painter.setPen(Codes == 0 ? Frame : Grid);
        Painter.drawLine(QPointF(Plot.left(), Y), QPointF(Plot.right(), Y));
        // When no point lies beyond the tolerance, Furthest equals it and the band edges are the
        // outer ticks, whose labels always show.
        const bool BandEdge = std::fabs(Codes) == FTolerance && FTolerance != Furthest;
        if (BandEdge && (Apart < Line || FromEnd < Line))
            continue;
        Painter.setPen(Qt::black);
        // The label box ends 0.2 lines left of the plot, and its text is right-aligned and centred
        // on the tick.
        Painter.drawText(QRectF(Plot.left() - Line * 6, Y - Line / 2, Line * 5.8, Line),
                         Qt::AlignRight | Qt::AlignVCenter, QString::asprintf("%+.2f", Codes));
    }
    // Value ticks: the ends, the middle and the quarters.
    for (int Quarter = 0; Quarter <= 4; ++Quarter) {
        // For 0..10 V this gives 0, 2.5, 5, 7.5 and 10.
        const double Value = FLow + (FHigh - FLow) * Quarter / 4;
        const double X = Place(Plot, Value, 0).x();
        Painter.setPen(Grid);
        Painter.drawLine(QPointF(X, Plot.top()), QPointF(X, Plot.bottom()));
        Painter.setPen(Qt::black);
        Painter.drawText(QRectF(X - Line * 3, Plot.bottom() + Line * 0.1, Line * 6, Line),
                         Qt::AlignHCenter | Qt::AlignTop, QString::number(Value, 'g', 4));
    }
    Painter.setPen(Frame);
    Painter.setBrush(Qt::NoBrush);
    Painter.drawRect(Plot);
    Painter.setPen(Qt::black);
    Painter.drawText(QRectF(Plot.left(), Plot.bottom() + Line * 1.1, Plot.width(), Line),
                     Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("set value (%1)").arg(FUnit));
    Painter.drawText(QRectF(Plot.left(), Plot.top() - Line * 1.35, Plot.width(), Line),
                     Qt::AlignLeft | Qt::AlignTop, QStringLiteral("error (codes)"));
}

void TErrorPlot::DrawSeries(QPainter &Painter, const QRectF &Plot, const TSeries &Series) const
{
    const double Line = QFontMetricsF(Painter.font()).height();
    QPen Pen(Series.Colour);
    Pen.setWidthF(Line * 0.1);
    Painter.setPen(Pen);
    Painter.setBrush(Qt::NoBrush);
    QPainterPath Path;
    // The points are joined in the order they were added, so they draw as a curve when added in
    // ascending value.
    for (size_t Index = 0; Index < Series.Points.size(); ++Index) {
        const QPointF At = Place(Plot, Series.Points[Index].x(), Series.Points[Index].y());
        if (Index == 0)
            Path.moveTo(At);
        else
            Path.lineTo(At);
    }
    Painter.drawPath(Path);
    // Markers go on after the whole line so that no segment covers them. Circles or squares tell
    // the series apart where the colours print as grey.
    Painter.setBrush(Series.Colour);
    const double Size = Line * 0.32;
    for (const QPointF &Point : Series.Points) {
        const QPointF At = Place(Plot, Point.x(), Point.y());
        const QRectF Marker(At.x() - Size / 2, At.y() - Size / 2, Size, Size);
        if (Series.Squares)
            Painter.drawRect(Marker);
        else
            Painter.drawEllipse(Marker);
    }
}

void TErrorPlot::DrawLegend(QPainter &Painter, const QRectF &Plot) const
{
    const QFontMetricsF Metrics(Painter.font());
    const double Line = Metrics.height();
    double X = Plot.right();
    const double Y = Plot.bottom() + Line * 2.2;
    // Right to left, so that the last series ends at the plot's edge.
    for (auto Series = FSeries.rbegin(); Series != FSeries.rend(); ++Series) {
        // Each entry takes its label's width plus 1.4 lines: 0.6 for the marker and its gap, and
        // 0.8 of space before the entry to its right.
        X -= Metrics.horizontalAdvance(Series->Label) + Line * 1.4;
        const double Size = Line * 0.4;
        const QRectF Marker(X, Y + (Line - Size) / 2, Size, Size);
        Painter.setPen(Series->Colour);
        Painter.setBrush(Series->Colour);
        if (Series->Squares)
            Painter.drawRect(Marker);
        else
            Painter.drawEllipse(Marker);
        Painter.setPen(Qt::black);
        Painter.drawText(QPointF(X + Line * 0.6, Y + Metrics.ascent()), Series->Label);
    }
    const QString Band = QStringLiteral("tolerance band");
    // The band's entry goes last, so it sits left of every series.
    X -= Metrics.horizontalAdvance(Band) + Line * 1.4;
    Painter.fillRect(QRectF(X, Y + Line * 0.2, Line * 0.5, Line * 0.6), QColor(0xD8, 0xEE, 0xD8));
    Painter.drawText(QPointF(X + Line * 0.7, Y + Metrics.ascent()), Band);
}
