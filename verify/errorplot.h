#pragma once
// A plot of a channel's errors in codes against the values set: the
// tolerance band shaded, a line at zero, and each series (as found, as
// left) in its own colour and marker, so that it reads on screen and in a
// grey print alike.

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <vector>

class QPainter;

class TErrorPlot {
public:
    struct TSeries {
        QString Label;
        QColor Colour;
        bool Squares = false;        // markers: squares, else circles
        std::vector<QPointF> Points; // value set, error in codes
    };

    // Low and High: the range's ends; Unit: "V" or "mA".
    TErrorPlot(double Low, double High, double Tolerance, const QString &Unit);

    void Add(TSeries Series) { FSeries.push_back(std::move(Series)); }
    void Draw(QPainter &Painter, const QRectF &Area) const;

private:
    double Limit() const;
    void DrawAxes(QPainter &Painter, const QRectF &Plot) const;
    void DrawSeries(QPainter &Painter, const QRectF &Plot, const TSeries &Series) const;
    void DrawLegend(QPainter &Painter, const QRectF &Plot) const;
    QPointF Place(const QRectF &Plot, double Value, double Codes) const;

    double FLow;
    double FHigh;
    double FTolerance;
    QString FUnit;
    std::vector<TSeries> FSeries;
};
