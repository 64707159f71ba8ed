#pragma once
// Drawing of circuit-board parts seen from above, for the board pictures.

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QString>

namespace boardpictures {

class TBoardPainter {
public:
    explicit TBoardPainter(QImage *Image);

    QPainter &Painter() { return FPainter; }

    // The bare board: green laminate with its outline, the edge connector's
    // tab below it (Tab, with gold fingers and a key notch at NotchX) and
    // plated mounting holes.
    void Board(const QRect &Outline, const QRect &Tab, int NotchX);
    // The mounting bracket seen edge-on along the board's left side, with the
    // fold at its top and the tongue below.
    void Bracket(int X, int Top, int Bottom);
    // A D-sub connector's body behind the bracket, with its two rows of
    // solder pins and the bracket's screw locks.
    void DSubConnector(const QRect &Body, int Pins, const QString &Label);

    // A copper trace of the given width along the points.
    void Trace(std::initializer_list<QPoint> Points, qreal Width = 2.0);
    void Via(QPoint Centre);

    // A dual-in-line package, pins on its long sides; Vertical puts them left
    // and right. Text is printed on the body, Designator beside it.
    void DipChip(const QRect &Body, int PinsPerSide, bool Vertical, const QString &Text,
                 const QString &Designator);
    // A square flat pack with pins on all four sides.
    void QuadChip(const QRect &Body, int PinsPerSide, const QString &Text,
                  const QString &Designator);
    // A small-outline package (pins on its long sides).
    void SoicChip(const QRect &Body, int PinsPerSide, bool Vertical, const QString &Designator);
    // A single-in-line resistor network standing on its pins.
    void ResistorNetwork(const QRect &Body, int Pins, bool Vertical, const QString &Text,
                         const QString &Designator);
    void Resistor(QPoint From, QPoint To, const QString &Designator);
    void CeramicCap(const QRect &Body, const QString &Designator);
    void ElectrolyticCap(QPoint Centre, int Radius, const QString &Designator);
    void Crystal(const QRect &Body, const QString &Designator);
    void Regulator(const QRect &Body, const QString &Designator);
    void TestPoint(QPoint Centre, const QString &Label);

    // The range switch: a three-position slide DIP switch bank standing
    // upright, "ON" at the top; Value's bit 2 is switch 1 (left).
    void DipSwitchBank(const QRect &Body, int Value, const QString &Designator);
    // The mode jumper: a three-pin header running top to bottom; CapTop puts
    // the cap over the top two pins, else over the bottom two. TopMark and
    // BottomMark are printed at the ends.
    void Jumper(const QRect &Body, bool CapTop, const QString &TopMark, const QString &BottomMark,
                const QString &Designator);

    // White silkscreen text; the point is the text's top left corner unless
    // Centre is set. PixelSize is the character height.
    void Silk(QPoint At, const QString &Text, int PixelSize = 9, bool Bold = false,
              bool Centre = false);
    void SilkBox(const QRect &Box);

private:
    QPainter FPainter;
};

} // namespace boardpictures
