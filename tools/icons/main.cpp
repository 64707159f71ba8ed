// Draws the suite's application icons into the hicolor theme folders:
//   icons <folder>   (e.g. data/icons/hicolor)
// tess-setup: a small board with its gold fingers and a blue switch bank,
// for the setup guides and the selector; tess-calib: a meter face;
// tess-outputs: a panel of three sliders set to different outputs.

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdio>

namespace {

void DrawBoard(QPainter &P, double S)
{
    // Board with a notch-free edge connector along the bottom.
    P.setPen(QPen(QColor(10, 60, 25), S * 0.02));
    P.setBrush(QColor(25, 120, 55));
    P.drawRoundedRect(QRectF(S * 0.06, S * 0.14, S * 0.88, S * 0.58), S * 0.04, S * 0.04);
    P.setPen(Qt::NoPen);
    P.setBrush(QColor(214, 176, 64));
    for (int i = 0; i < 8; ++i)
        P.drawRect(QRectF(S * (0.2 + i * 0.075), S * 0.72, S * 0.05, S * 0.12));
    // A chip and the blue switch bank with three white slides.
    P.setBrush(QColor(30, 30, 30));
    P.drawRect(QRectF(S * 0.14, S * 0.3, S * 0.26, S * 0.22));
    P.setBrush(QColor(30, 79, 200));
    P.drawRect(QRectF(S * 0.5, S * 0.26, S * 0.34, S * 0.3));
    P.setBrush(QColor(244, 244, 240));
    for (int i = 0; i < 3; ++i)
        P.drawRect(QRectF(S * (0.545 + i * 0.1), S * (i == 1 ? 0.42 : 0.3), S * 0.06, S * 0.1));
}

void DrawMeter(QPainter &P, double S)
{
    P.setPen(QPen(QColor(40, 40, 40), S * 0.03));
    P.setBrush(QColor(250, 250, 245));
    P.drawRoundedRect(QRectF(S * 0.06, S * 0.1, S * 0.88, S * 0.8), S * 0.08, S * 0.08);
    // Scale arc with ticks, and a red needle near full scale.
    const QPointF Centre(S * 0.5, S * 0.78);
    const double R = S * 0.42;
    P.setPen(QPen(QColor(40, 40, 40), S * 0.025));
    P.setBrush(Qt::NoBrush);
    P.drawArc(QRectF(Centre.x() - R, Centre.y() - R, 2 * R, 2 * R), 30 * 16, 120 * 16);
    for (int i = 0; i <= 6; ++i) {
        const double A = (150 - i * 20) * M_PI / 180;
        P.drawLine(Centre + QPointF(std::cos(A), -std::sin(A)) * R,
                   Centre + QPointF(std::cos(A), -std::sin(A)) * (R * 0.86));
    }
    const double Needle = 52 * M_PI / 180;
    P.setPen(QPen(QColor(200, 30, 30), S * 0.035, Qt::SolidLine, Qt::RoundCap));
    P.drawLine(Centre, Centre + QPointF(std::cos(Needle), -std::sin(Needle)) * (R * 0.95));
    P.setPen(Qt::NoPen);
    P.setBrush(QColor(40, 40, 40));
    P.drawEllipse(Centre, S * 0.05, S * 0.05);
}

void DrawSliders(QPainter &P, double S)
{
    P.setPen(QPen(QColor(40, 40, 40), S * 0.03));
    P.setBrush(QColor(250, 250, 245));
    P.drawRoundedRect(QRectF(S * 0.06, S * 0.1, S * 0.88, S * 0.8), S * 0.08, S * 0.08);
    // Three tracks, each with its knob at another height.
    const double Knobs[] = {0.62, 0.3, 0.48};
    for (int i = 0; i < 3; ++i) {
        const double X = S * (0.27 + i * 0.23);
        P.setPen(QPen(QColor(40, 40, 40), S * 0.03, Qt::SolidLine, Qt::RoundCap));
        P.drawLine(QPointF(X, S * 0.22), QPointF(X, S * 0.78));
        P.setPen(QPen(QColor(20, 50, 140), S * 0.02));
        P.setBrush(QColor(30, 79, 200));
        P.drawRoundedRect(QRectF(X - S * 0.08, S * (Knobs[i] - 0.05), S * 0.16, S * 0.1), S * 0.02,
                          S * 0.02);
    }
}

bool Write(const QString &Folder, int Size, const char *Name, void (*Draw)(QPainter &, double))
{
    QImage Icon(Size, Size, QImage::Format_ARGB32);
    Icon.fill(Qt::transparent);
    QPainter P(&Icon);
    P.setRenderHint(QPainter::Antialiasing);
    Draw(P, Size);
    P.end();
    const QString Dir = QStringLiteral("%1/%2x%2/apps").arg(Folder).arg(Size);
    const QString File = QStringLiteral("%1/%2.png").arg(Dir, QLatin1String(Name));
    if (!QDir().mkpath(Dir) || !Icon.save(File)) {
        std::fprintf(stderr, "icons: cannot write %s\n", qPrintable(File));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication App(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: icons <hicolor folder>\n");
        return 2;
    }
    bool Ok = true;
    for (int Size : {48, 256}) {
        Ok &= Write(argv[1], Size, "tess-setup", DrawBoard);
        Ok &= Write(argv[1], Size, "tess-calib", DrawMeter);
        Ok &= Write(argv[1], Size, "tess-outputs", DrawSliders);
    }
    return Ok ? 0 : 1;
}
