/*
 * Draws stylised printed-circuit-board parts into a QImage through one QPainter held for the
 * object's lifetime. Each method paints one part at the pixel rectangle or points it is given: the
 * board with its edge fingers, the bracket, connectors, chips, passives, the range DIP switch bank
 * and the mode jumper. Each method sets the pen, brush and font its shapes need within its own
 * body, so parts may be drawn in any order, but later parts cover earlier ones. Labels go through
 * Silk and outlines through SilkBox. The switch bank and jumper take their colours from the
 * layout's shared RGB constants through Rgb, so the drawn pixels match the colours used to probe
 * the pictures.
 */
#include "boardpainter.h"

#include <cmath>

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include "boardlayout.h"

namespace boardpictures {

namespace {

const QColor Laminate(0x23, 0x6B, 0x3C);
const QColor LaminateEdge(0x16, 0x4F, 0x2B);
const QColor Copper(0x34, 0x88, 0x50); // traces under the solder mask
const QColor Silkscreen(0xF2, 0xF2, 0xE6);
const QColor Gold(0xD9, 0xAE, 0x4A);
const QColor GoldLight(0xF3, 0xD9, 0x86);
const QColor GoldDark(0xA0, 0x7A, 0x28);
const QColor Tin(0xC9, 0xCB, 0xCE);
const QColor TinDark(0x8C, 0x90, 0x94);
const QColor ChipBlack(0x1D, 0x1D, 0x20);
const QColor ChipText(0xB4, 0xB6, 0xB8);

// Unpacks a 0xRRGGBB integer into its three channels, e.g. 0x123456 gives red 0x12, green 0x34,
// blue 0x56; any bits above 24 are ignored.
QColor Rgb(unsigned Value)
{
    return QColor((Value >> 16) & 0xFF, (Value >> 8) & 0xFF, Value & 0xFF);
}

// Runs from 35% lighter at the start edge through the plain colour at 45% to 40% darker at the far
// edge. Vertical shades from top to bottom; otherwise it shades from left to right. The gradient
// is in absolute image coordinates, so it only fits the rectangle it was built for.
QLinearGradient Shaded(const QRectF &R, const QColor &Colour, bool Vertical)
{
    QLinearGradient G(R.topLeft(), Vertical ? R.bottomLeft() : R.topRight());
    G.setColorAt(0.0, Colour.lighter(135));
    G.setColorAt(0.45, Colour);
    G.setColorAt(1.0, Colour.darker(140));
    return G;
}

// Sizes are in pixels, not points, so text size on the image does not depend on screen resolution.
QFont SilkFont(int PixelSize, bool Bold)
{
    QFont F(QStringLiteral("DejaVu Sans"));
    F.setPixelSize(PixelSize);
    F.setBold(Bold);
    return F;
}

} // namespace

// The painter begins drawing on the image here and keeps it until this object is destroyed, so the
// image must outlive the TBoardPainter.
TBoardPainter::TBoardPainter(QImage *Image) : FPainter(Image)
{
    FPainter.setRenderHint(QPainter::Antialiasing);
    FPainter.setRenderHint(QPainter::TextAntialiasing);
}

// Builds the board's outline as one path: a rounded rectangle joined with the connector tab, minus
// the key notch. The shape is filled and stroked once, so the edge line follows the tab and notch
// without seams.
void TBoardPainter::Board(const QRect &Outline, const QRect &Tab, int NotchX)
{
    QPainter &P = FPainter;
    QPainterPath Shape;
    Shape.addRoundedRect(QRectF(Outline), 5, 5);
    // The tab is chamfered at its lower corners, as edge connectors are.
    QPolygonF TabShape;
    // The tab polygon starts 6 px above Tab.top() so it overlaps the outline and unites with it.
    // Its two lower corners are cut by 4 and 3 px across.
    TabShape << QPointF(Tab.left(), Tab.top() - 6) << QPointF(Tab.right() + 1, Tab.top() - 6)
             << QPointF(Tab.right() + 1, Tab.bottom() - 3)
             << QPointF(Tab.right() - 3, Tab.bottom() + 1)
             << QPointF(Tab.left() + 4, Tab.bottom() + 1) << QPointF(Tab.left(), Tab.bottom() - 3);
    QPainterPath TabPath;
    TabPath.addPolygon(TabShape);
    Shape = Shape.united(TabPath);
    QPainterPath Notch;
    // The notch is 8 px wide, centred on NotchX, and runs from 4 px below the tab top to 4 px past
    // its bottom, so it cuts clean through the lower edge.
    Notch.addRoundedRect(QRectF(NotchX - 4, Tab.top() + 4, 8, Tab.height() + 4), 3, 3);
    Shape = Shape.subtracted(Notch);

    QLinearGradient G(Outline.topLeft(), Outline.bottomRight());
    G.setColorAt(0, Laminate.lighter(108));
    G.setColorAt(1, Laminate.darker(108));
    P.setPen(QPen(LaminateEdge, 1.5));
    P.setBrush(G);
    P.drawPath(Shape);

    // Gold fingers: a row on the tab, broken by the key notch.
    const int Pitch = 5;
    // Fingers are 3 px wide on a 5 px pitch and stop 4 px short of the tab's right end. A finger
    // is skipped when its centre column X + 1 lies under 8 px from NotchX; with NotchX 100, a
    // finger at X 92 (centre 93) is skipped, while one at X 107 (centre 108) is drawn.
    for (int X = Tab.left() + 6; X + 3 < Tab.right() - 4; X += Pitch) {
        if (std::abs(X + 1 - NotchX) < 8)
            continue;
        const QRectF Finger(X, Tab.top() + 5, 3, Tab.height() - 8);
        P.setPen(Qt::NoPen);
        P.setBrush(Shaded(Finger, Gold, false));
        P.drawRect(Finger);
        P.setPen(QPen(GoldDark, 0.8));
        // A short dark line runs 8 px up from each finger's top, as a trace leading onto the
        // board.
        P.drawLine(QPointF(X + 1.5, Tab.top() + 5), QPointF(X + 1.5, Tab.top() - 3));
    }
    // Plated holes in the board's free corners.
    for (QPoint Hole : {QPoint(Outline.right() - 10, Outline.top() + 10),
                        QPoint(Outline.right() - 10, Outline.bottom() - 10)}) {
        // Each hole is a gold ring of radius 5.5 with a white centre of radius 3, set 10 px in
        // from the right-hand corners.
        P.setPen(QPen(GoldDark, 1));
        P.setBrush(Gold);
        P.drawEllipse(QPointF(Hole), 5.5, 5.5);
        P.setBrush(Qt::white);
        P.setPen(Qt::NoPen);
        P.drawEllipse(QPointF(Hole), 3, 3);
    }
}

// The fold spans from the image's left edge to 7 px past X at the top. The plate hangs 7 px wide
// from under the fold and ends 33 px above Bottom, leaving room for the tongue.
void TBoardPainter::Bracket(int X, int Top, int Bottom)
{
    QPainter &P = FPainter;
    const QColor Steel(0xB8, 0xBC, 0xC0);
    P.setPen(QPen(TinDark, 1));
    // The fold at the top, reaching away from the board.
    const QRectF Fold(0.5, Top + 0.5, X + 7, 7);
    P.setBrush(Shaded(Fold, Steel, true));
    P.drawRect(Fold);
    const QRectF Plate(X, Top + 7, 7, Bottom - Top - 40);
    P.setBrush(Shaded(Plate, Steel, false));
    P.drawRect(Plate);
    // The tongue that enters the slot below the board.
    QPolygonF Tongue;
    // The tongue keeps the plate's pen and horizontal gradient and narrows to a point at (X + 4,
    // Bottom).
    Tongue << QPointF(X + 1, Plate.bottom()) << QPointF(X + 7, Plate.bottom())
           << QPointF(X + 7, Bottom - 4) << QPointF(X + 4, Bottom) << QPointF(X + 1, Bottom - 6);
    P.drawPolygon(Tongue);
}

// Body is the connector's moulding seen from above, with the bracket to its left. Screw locks,
// shell, moulding and pins are drawn in that order so each covers the one before.
void TBoardPainter::DSubConnector(const QRect &Body, int Pins, const QString &Label)
{
    QPainter &P = FPainter;
    // Screw locks on the bracket side at both ends.
    for (int Y : {Body.top() - 9, Body.bottom() + 2}) {
        // The locks sit 9 px above and 2 px below the body and reach over 55% of its width.
        const QRectF Lock(Body.left() - 2, Y, Body.width() * 0.55, 8);
        P.setPen(QPen(TinDark, 1));
        P.setBrush(Shaded(Lock, Tin, true));
        P.drawRect(Lock);
    }
    // Metal shell flange against the bracket, then the moulded body.
    const QRectF Shell(Body.left(), Body.top() - 2, 6, Body.height() + 4);
    // The flange reuses the lock pen and stands 2 px past the body at both ends.
    P.setBrush(Shaded(Shell, Tin, false));
    P.drawRect(Shell);
    const QRectF Moulding(Body.left() + 6, Body.top(), Body.width() - 6, Body.height());
    P.setPen(QPen(QColor(0x10, 0x10, 0x10), 1));
    P.setBrush(Shaded(Moulding, QColor(0x2A, 0x2A, 0x2C), false));
    P.drawRoundedRect(Moulding, 2, 2);
    // Two staggered rows of solder pins along the board side of the body.
    const int Rows[2] = {(Pins + 1) / 2, Pins / 2};
    for (int Row = 0; Row < 2; ++Row) {
        // Both rows use the longer row's pitch. The second row sits 6 px further right and half a
        // pitch lower, so its pins fall between those of the first.
        const qreal Pitch = (Body.height() - 10.0) / Rows[0];
        const qreal X = Body.right() + 4 + Row * 6;
        for (int I = 0; I < Rows[Row]; ++I) {
            const QPointF C(X, Body.top() + 5 + Pitch * (I + 0.5) + Row * Pitch / 2);
            P.setPen(Qt::NoPen);
            P.setBrush(GoldDark);
            P.drawEllipse(C, 2.4, 2.4);
            P.setBrush(Tin);
            P.drawEllipse(C, 1.3, 1.3);
        }
    }
    Silk(QPoint(Body.right() + 16, Body.top() + 2), Label, 9, true);
}

void TBoardPainter::Trace(std::initializer_list<QPoint> Points, qreal Width)
{
    QPainter &P = FPainter;
    // Round caps and joins let polyline segments meet without notches.
    P.setPen(QPen(Copper, Width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    P.setBrush(Qt::NoBrush);
    QPolygonF Line;
    // Each integer point is moved by half a pixel to the pixel's centre, so thin strokes land on
    // whole pixels.
    for (QPoint Pt : Points)
        Line << QPointF(Pt) + QPointF(0.5, 0.5);
    P.drawPolyline(Line);
}

void TBoardPainter::Via(QPoint Centre)
{
    QPainter &P = FPainter;
    P.setPen(Qt::NoPen);
    P.setBrush(Copper.lighter(115));
    // A lighter copper ring of radius 2.6 with a dark drill hole of radius 1.
    P.drawEllipse(QPointF(Centre) + QPointF(0.5, 0.5), 2.6, 2.6);
    P.setBrush(QColor(0x0E, 0x30, 0x1A));
    P.drawEllipse(QPointF(Centre) + QPointF(0.5, 0.5), 1.0, 1.0);
}

// Vertical means the long sides run top to bottom. Pins lie on both long sides, and printed text
// runs along the length.
void TBoardPainter::DipChip(const QRect &Body, int PinsPerSide, bool Vertical, const QString &Text,
                            const QString &Designator)
{
    QPainter &P = FPainter;
    const qreal Length = Vertical ? Body.height() : Body.width();
    // Pins sit at the centres of equal slots, e.g. a 40 px body with 4 pins per side has pitch 10
    // and pins at 5, 15, 25 and 35.
    const qreal Pitch = Length / PinsPerSide;
    // Pins bend out from under the body on both long sides.
    for (int I = 0; I < PinsPerSide; ++I) {
        const qreal At = (Vertical ? Body.top() : Body.left()) + Pitch * (I + 0.5);
        for (int Side = 0; Side < 2; ++Side) {
            QRectF Pin;
            // Each pin is 5 px long, 4 px outside the body and 1 px under it. The body drawn next
            // hides that overlap.
            if (Vertical)
                Pin = QRectF(Side ? Body.right() - 1 : Body.left() - 4, At - 1.6, 5, 3.2);
            else
                Pin = QRectF(At - 1.6, Side ? Body.bottom() - 1 : Body.top() - 4, 3.2, 5);
            P.setPen(QPen(TinDark, 0.6));
            P.setBrush(Shaded(Pin, Tin, Vertical));
            P.drawRect(Pin);
        }
    }
    const QRectF B(Body);
    P.setPen(QPen(QColor(0x08, 0x08, 0x08), 1));
    P.setBrush(Shaded(B, ChipBlack, !Vertical));
    P.drawRoundedRect(B, 1.5, 1.5);
    // The pin-1 notch at one end and a dimple beside pin 1.
    P.setPen(Qt::NoPen);
    P.setBrush(QColor(0x0A, 0x0A, 0x0C));
    if (Vertical) {
        // Qt angles are in sixteenths of a degree, anticlockwise from three o'clock. A start of
        // 180° with a 180° span is the circle's lower half, which lies inside the body below its
        // top edge.
        P.drawChord(QRectF(B.center().x() - 4, B.top() - 4, 8, 8), 180 * 16, 180 * 16);
        P.drawEllipse(QPointF(B.left() + 4.5, B.top() + 4.5), 1.8, 1.8);
    } else {
        // Starting at 90° and sweeping −180° clockwise gives the right half of a circle centred on
        // the left edge, again inside the body.
        P.drawChord(QRectF(B.left() - 4, B.center().y() - 4, 8, 8), 90 * 16, -180 * 16);
        P.drawEllipse(QPointF(B.left() + 4.5, B.bottom() - 4.5), 1.8, 1.8);
    }
    // Printed type on the body, along its length.
    P.save();
    P.translate(B.center());
    // Rotating by −90° makes the text read bottom to top along a vertical body. The text
    // rectangle's length and thickness are swapped to match.
    if (Vertical)
        P.rotate(-90);
    P.setPen(ChipText);
    // Text size is the body's thickness divided by 3.2, clamped to 6 to 10 px, e.g. a 24 px thick
    // body gives 7 px text.
    P.setFont(SilkFont(std::clamp(int((Vertical ? B.width() : B.height()) / 3.2), 6, 10), false));
    const qreal L = Vertical ? B.height() : B.width(), T = Vertical ? B.width() : B.height();
    P.drawText(QRectF(-L / 2, -T / 2, L, T), Qt::AlignCenter, Text);
    P.restore();
    if (!Designator.isEmpty()) {
        if (Vertical)
            Silk(QPoint(Body.center().x(), Body.bottom() + 4), Designator, 9, false, true);
        else
            Silk(QPoint(Body.left() - 2, Body.top() - 17), Designator, 9);
    }
}

void TBoardPainter::QuadChip(const QRect &Body, int PinsPerSide, const QString &Text,
                             const QString &Designator)
{
    QPainter &P = FPainter;
    // Pins are spaced over the width less 4 px at each corner. The same pitch and offsets place
    // the left and right rows, measured from the top, so all four rows follow the width.
    const qreal Pitch = (Body.width() - 8.0) / PinsPerSide;
    P.setPen(Qt::NoPen);
    for (int I = 0; I < PinsPerSide; ++I) {
        const qreal At = 4 + Pitch * (I + 0.5);
        P.setBrush(Tin);
        P.drawRect(QRectF(Body.left() + At - 0.8, Body.top() - 4, 1.6, 4));
        P.drawRect(QRectF(Body.left() + At - 0.8, Body.bottom() + 1, 1.6, 4));
        P.drawRect(QRectF(Body.left() - 4, Body.top() + At - 0.8, 4, 1.6));
        P.drawRect(QRectF(Body.right() + 1, Body.top() + At - 0.8, 4, 1.6));
    }
    const QRectF B(Body);
    P.setPen(QPen(QColor(0x08, 0x08, 0x08), 1));
    P.setBrush(Shaded(B, ChipBlack, true));
    P.drawRect(B);
    P.setPen(Qt::NoPen);
    P.setBrush(QColor(0x0A, 0x0A, 0x0C));
    P.drawEllipse(QPointF(B.left() + 6, B.top() + 6), 2.5, 2.5);
    P.setPen(ChipText);
    // Text is one eighth of the width, at least 7 px, inside a 3 px margin.
    P.setFont(SilkFont(std::max(7, Body.width() / 8), false));
    P.drawText(B.adjusted(3, 3, -3, -3), Qt::AlignCenter, Text);
    Silk(QPoint(Body.left(), Body.bottom() + 7), Designator, 9);
}

void TBoardPainter::SoicChip(const QRect &Body, int PinsPerSide, bool Vertical,
                             const QString &Designator)
{
    QPainter &P = FPainter;
    const qreal Length = Vertical ? Body.height() : Body.width();
    // Gull-wing pins are 3 px long and wholly outside the body.
    const qreal Pitch = Length / PinsPerSide;
    P.setPen(Qt::NoPen);
    P.setBrush(Tin);
    for (int I = 0; I < PinsPerSide; ++I) {
        const qreal At = (Vertical ? Body.top() : Body.left()) + Pitch * (I + 0.5);
        if (Vertical) {
            P.drawRect(QRectF(Body.left() - 3, At - 1, 3, 2));
            P.drawRect(QRectF(Body.right() + 1, At - 1, 3, 2));
        } else {
            P.drawRect(QRectF(At - 1, Body.top() - 3, 2, 3));
            P.drawRect(QRectF(At - 1, Body.bottom() + 1, 2, 3));
        }
    }
    const QRectF B(Body);
    P.setPen(QPen(QColor(0x08, 0x08, 0x08), 0.8));
    P.setBrush(Shaded(B, ChipBlack, true));
    P.drawRect(B);
    P.setPen(Qt::NoPen);
    P.setBrush(QColor(0x55, 0x55, 0x58));
    P.drawEllipse(QPointF(B.left() + 2.5, B.top() + 2.5), 1.0, 1.0);
    // The designator is centred below a vertical body, or placed to the right and slightly above a
    // horizontal one.
    if (!Designator.isEmpty())
        Silk(Vertical ? QPoint(Body.center().x(), Body.bottom() + 4)
                      : QPoint(Body.right() + 6, Body.top() - 2),
             Designator, 8, false, Vertical);
}

void TBoardPainter::ResistorNetwork(const QRect &Body, int Pins, bool Vertical, const QString &Text,
                                    const QString &Designator)
{
    QPainter &P = FPainter;
    const QColor Coating(0xD8, 0xB8, 0x5C);
    // Solder pads peeking out beside the body.
    const qreal Length = Vertical ? Body.height() : Body.width();
    // Pads appear on one side only: right of a vertical body, below a horizontal one, 4 px out.
    const qreal Pitch = Length / Pins;
    P.setPen(Qt::NoPen);
    P.setBrush(Tin.darker(110));
    for (int I = 0; I < Pins; ++I) {
        const qreal At = (Vertical ? Body.top() : Body.left()) + Pitch * (I + 0.5);
        if (Vertical)
            P.drawEllipse(QPointF(Body.right() + 4, At), 1.8, 1.8);
        else
            P.drawEllipse(QPointF(At, Body.bottom() + 4), 1.8, 1.8);
    }
    const QRectF B(Body);
    P.setPen(QPen(Coating.darker(160), 0.8));
    P.setBrush(Shaded(B, Coating, !Vertical));
    P.drawRoundedRect(B, 2.5, 2.5);
    // The dot that marks the common pin.
    P.setPen(Qt::NoPen);
    P.setBrush(QColor(0x30, 0x20, 0x10));
    // The common-pin dot is always at the top centre, 3.5 px down, in either orientation.
    P.drawEllipse(QPointF(B.left() + B.width() / 2, B.top() + 3.5), 1.2, 1.2);
    P.save();
    P.translate(B.center());
    if (Vertical)
        P.rotate(-90);
    P.setPen(QColor(0x40, 0x30, 0x18));
    // Text is 2 px less than the body's thickness, at least 6 px.
    P.setFont(SilkFont(std::max(6, int((Vertical ? B.width() : B.height()) - 2)), false));
    const qreal L = Vertical ? B.height() : B.width(), T = Vertical ? B.width() : B.height();
    P.drawText(QRectF(-L / 2, -T / 2, L, T), Qt::AlignCenter, Text);
    P.restore();
    if (!Designator.isEmpty()) {
        if (Vertical)
            Silk(QPoint(Body.center().x() + 2, Body.bottom() + 5), Designator, 8, false, true);
        else
            Silk(QPoint(Body.left(), Body.top() - 12), Designator, 8);
    }
}

// A lead line joins the two pads, and the body covers its middle 55%. From and To may be at any
// angle.
void TBoardPainter::Resistor(QPoint From, QPoint To, const QString &Designator)
{
    QPainter &P = FPainter;
    const QLineF Axis(From, To);
    P.setPen(QPen(Tin, 1.2));
    P.drawLine(Axis);
    for (QPointF End : {QPointF(From), QPointF(To)}) {
        P.setPen(Qt::NoPen);
        P.setBrush(Tin.darker(110));
        P.drawEllipse(End, 2.5, 2.5);
    }
    P.save();
    P.translate(Axis.center());
    // QLineF::angle is anticlockwise while QPainter::rotate turns clockwise on screen, so the
    // negative angle lays the x axis along the lead.
    P.rotate(-Axis.angle());
    const qreal L = Axis.length() * 0.55;
    const QRectF Body(-L / 2, -2.8, L, 5.6);
    P.setPen(QPen(QColor(0x8A, 0x70, 0x50), 0.6));
    P.setBrush(Shaded(Body, QColor(0xD6, 0xC0, 0x9A), true));
    P.drawRoundedRect(Body, 2.5, 2.5);
    const QColor Bands[] = {QColor(0x8B, 0x4A, 0x1A), Qt::black, QColor(0xE0, 0x70, 0x10),
                            QColor(0xC0, 0x9A, 0x30)};
    for (int I = 0; I < 4; ++I) {
        P.setPen(Qt::NoPen);
        P.setBrush(Bands[I]);
        // Four bands, each 8% of the body length, start at 18%, 35%, 52% and 69% of it.
        P.drawRect(QRectF(-L / 2 + L * (0.18 + 0.17 * I), -2.8, L * 0.08, 5.6));
    }
    P.restore();
    if (!Designator.isEmpty())
        Silk(Axis.center().toPoint() + QPoint(5, -12), Designator, 8);
}

void TBoardPainter::CeramicCap(const QRect &Body, const QString &Designator)
{
    QPainter &P = FPainter;
    const QRectF B(Body);
    // Orientation comes from the aspect: a 4 by 10 body is vertical, and a square one counts as
    // horizontal.
    const bool Vertical = Body.height() > Body.width();
    P.setPen(Qt::NoPen);
    P.setBrush(Shaded(B, QColor(0xB8, 0x98, 0x6A), !Vertical));
    P.drawRect(B);
    // Tinned end caps.
    P.setBrush(Tin);
    // Each tinned end takes a quarter of the body's length.
    if (Vertical) {
        P.drawRect(QRectF(B.left(), B.top(), B.width(), B.height() * 0.25));
        P.drawRect(QRectF(B.left(), B.bottom() - B.height() * 0.25, B.width(), B.height() * 0.25));
    } else {
        P.drawRect(QRectF(B.left(), B.top(), B.width() * 0.25, B.height()));
        P.drawRect(QRectF(B.right() - B.width() * 0.25, B.top(), B.width() * 0.25, B.height()));
    }
    if (!Designator.isEmpty())
        Silk(Vertical ? QPoint(Body.right() + 3, Body.center().y() - 5)
                      : QPoint(Body.left(), Body.bottom() + 2),
             Designator, 7);
}

void TBoardPainter::ElectrolyticCap(QPoint Centre, int Radius, const QString &Designator)
{
    QPainter &P = FPainter;
    const QPointF C = QPointF(Centre) + QPointF(0.5, 0.5);
    P.setPen(QPen(Silkscreen, 1));
    P.setBrush(Qt::NoBrush);
    P.drawEllipse(C, Radius + 3, Radius + 3);
    // The gradient's centre is moved up and left by a third of the radius, so the can looks lit
    // from that side.
    QRadialGradient Can(C - QPointF(Radius / 3.0, Radius / 3.0), Radius * 1.3);
    Can.setColorAt(0, QColor(0x4A, 0x6A, 0xC8));
    Can.setColorAt(1, QColor(0x12, 0x28, 0x6A));
    P.setPen(QPen(QColor(0x0C, 0x18, 0x40), 1));
    P.setBrush(Can);
    P.drawEllipse(C, Radius, Radius);
    // The light stripe that marks the negative lead, and the vent cross.
    P.setPen(Qt::NoPen);
    P.setBrush(QColor(0xC8, 0xD4, 0xF0));
    // Sweeps 50° anticlockwise from 200°, a sector in the lower left. The smaller disc drawn next
    // covers its inner part, leaving only a band in the outer 28% of the radius.
    P.drawPie(QRectF(C.x() - Radius, C.y() - Radius, 2 * Radius, 2 * Radius), 200 * 16, 50 * 16);
    P.setBrush(QColor(0x12, 0x28, 0x6A));
    P.drawEllipse(C, Radius * 0.72, Radius * 0.72);
    P.setPen(QPen(QColor(0x9A, 0xA8, 0xC8), 1.2));
    P.drawLine(C - QPointF(Radius * 0.45, 0), C + QPointF(Radius * 0.45, 0));
    P.drawLine(C - QPointF(0, Radius * 0.45), C + QPointF(0, Radius * 0.45));
    // The polarity mark sits above the can, right of centre.
    Silk((C + QPointF(Radius * 0.55, -Radius - 14)).toPoint(), QStringLiteral("+"), 9, true);
    if (!Designator.isEmpty())
        Silk((C + QPointF(Radius + 5, -5)).toPoint(), Designator, 8);
}

void TBoardPainter::Crystal(const QRect &Body, const QString &Designator)
{
    QPainter &P = FPainter;
    const QRectF B(Body);
    P.setPen(QPen(TinDark, 1));
    P.setBrush(Shaded(B, QColor(0xD0, 0xD3, 0xD6), true));
    // Corner radii of half the height round the ends fully.
    P.drawRoundedRect(B, B.height() / 2, B.height() / 2);
    P.setPen(QColor(0x50, 0x54, 0x58));
    P.setFont(SilkFont(std::max(6, Body.height() / 2), false));
    P.drawText(B, Qt::AlignCenter, QStringLiteral("33.000"));
    Silk(QPoint(Body.left(), Body.bottom() + 2), Designator, 8);
}

void TBoardPainter::Regulator(const QRect &Body, const QString &Designator)
{
    QPainter &P = FPainter;
    // Lying flat: metal tab with its hole, the body, three bent leads.
    const QRectF Tab(Body.left(), Body.top(), Body.width(), Body.height() * 0.4);
    P.setPen(QPen(TinDark, 1));
    P.setBrush(Shaded(Tab, Tin, true));
    P.drawRect(Tab);
    P.setBrush(QColor(0x20, 0x20, 0x20));
    P.drawEllipse(QPointF(Tab.center()), Tab.height() * 0.22, Tab.height() * 0.22);
    const QRectF B(Body.left(), Tab.bottom(), Body.width(), Body.height() * 0.6);
    P.setPen(QPen(QColor(0x08, 0x08, 0x08), 1));
    P.setBrush(Shaded(B, ChipBlack, false));
    P.drawRect(B);
    P.setPen(ChipText);
    P.setFont(SilkFont(7, false));
    P.drawText(B, Qt::AlignCenter, QStringLiteral("7805"));
    P.setPen(QPen(Tin, 2));
    for (int I = 0; I < 3; ++I) {
        // Leads fall at 25%, 50% and 75% of the width and hang 8 px below the body.
        const qreal X = B.left() + B.width() * (0.25 + 0.25 * I);
        P.drawLine(QPointF(X, B.bottom()), QPointF(X, B.bottom() + 8));
    }
    Silk(QPoint(Body.right() + 4, Body.bottom() - 6), Designator, 8);
}

void TBoardPainter::TestPoint(QPoint Centre, const QString &Label)
{
    QPainter &P = FPainter;
    P.setPen(QPen(Silkscreen, 1));
    P.setBrush(Gold);
    P.drawEllipse(QPointF(Centre), 3.5, 3.5);
    Silk(Centre + QPoint(6, -5), Label, 7);
}

// Switches 1 to 3 read bits 2 to 0 of Value, so switch 1 is the highest of the three bits.
void TBoardPainter::DipSwitchBank(const QRect &Body, int Value, const QString &Designator)
{
    QPainter &P = FPainter;
    const QRectF B(Body);
    // Solder pads of the six pins under the top and bottom edges.
    const qreal Slot = B.width() / 3.0;
    P.setPen(Qt::NoPen);
    P.setBrush(Tin.darker(105));
    for (int I = 0; I < 3; ++I)
        for (qreal Y : {B.top() - 3.0, B.bottom() + 3.0})
            P.drawEllipse(QPointF(B.left() + Slot * (I + 0.5), Y), 2.2, 2.2);
    // Silkscreen outline around the part.
    SilkBox(Body.adjusted(-5, -7, 5, 7));

    const QColor Housing = Rgb(DipBodyRgb);
    P.setPen(QPen(Housing.darker(170), 1.2));
    P.setBrush(Housing);
    P.drawRoundedRect(B, 2, 2);
    P.setPen(Qt::NoPen);
    P.setBrush(Housing.lighter(125));
    // A 2 px lighter strip inside the top edge gives the housing a lit rim.
    P.drawRect(QRectF(B.left() + 1.5, B.top() + 1.5, B.width() - 3, 2));

    // "ON" and its arrow at the top, the switch numbers at the bottom.
    const int TextSize = std::max(7, int(B.height() / 6.2));
    P.setPen(Qt::white);
    P.setFont(SilkFont(TextSize, true));
    const QRectF Top(B.left() + 3, B.top() + 2, B.width() - 6, TextSize + 3);
    P.drawText(Top, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("ON"));
    // The up arrow sits 5 px in from the right of the top band, with its tip 3.5 px above the
    // band's middle.
    const qreal AX = Top.right() - 5, AY = Top.center().y();
    P.setPen(QPen(Qt::white, 1.4));
    P.drawLine(QPointF(AX, AY + 3.5), QPointF(AX, AY - 3.5));
    P.drawLine(QPointF(AX - 2.5, AY - 1), QPointF(AX, AY - 3.5));
    P.drawLine(QPointF(AX + 2.5, AY - 1), QPointF(AX, AY - 3.5));
    const QRectF Bottom(B.left(), B.bottom() - TextSize - 3, B.width(), TextSize + 2);
    // The slots fill the space between the two text bands, 1 px clear of each.
    const qreal SlotTop = Top.bottom() + 1, SlotBottom = Bottom.top() - 1;
    for (int I = 0; I < 3; ++I) {
        const qreal X = B.left() + Slot * I;
        P.setPen(Qt::white);
        P.setFont(SilkFont(TextSize, true));
        P.drawText(QRectF(X, Bottom.top(), Slot, Bottom.height()), Qt::AlignCenter,
                   QString::number(I + 1));
        // The slot, and the white slide at its top when the switch is on.
        const QRectF S(X + Slot * 0.22, SlotTop, Slot * 0.56, SlotBottom - SlotTop);
        P.setPen(QPen(Housing.darker(220), 1));
        P.setBrush(Housing.darker(250));
        P.drawRect(S);
        // E.g. Value 5 (binary 101) turns switches 1 and 3 on and leaves switch 2 off. Value 0
        // leaves all three off.
        const bool On = Value & (4 >> I);
        const qreal KnobH = S.height() * 0.45;
        // The knob fills 45% of its slot. It sits against the slot's top, toward "ON", when on,
        // and against the bottom when off.
        const QRectF Knob(S.left() + 1, On ? S.top() + 1 : S.bottom() - 1 - KnobH, S.width() - 2,
                          KnobH);
        P.setPen(QPen(QColor(0x90, 0x90, 0x88), 0.8));
        P.setBrush(Shaded(Knob, Rgb(DipKnobRgb), true));
        P.drawRect(Knob);
        P.setPen(QPen(QColor(0xB0, 0xB0, 0xA8), 0.8));
        for (int Rib = 1; Rib <= 3; ++Rib) {
            // Three ribs at a quarter, half and three quarters of the knob's height.
            const qreal Y = Knob.top() + Knob.height() * Rib / 4.0;
            P.drawLine(QPointF(Knob.left() + 1.5, Y), QPointF(Knob.right() - 1.5, Y));
        }
    }
    Silk(QPoint(Body.left() - 5, Body.bottom() + 10), Designator, 9, true);
}

void TBoardPainter::Jumper(const QRect &Body, bool CapTop, const QString &TopMark,
                           const QString &BottomMark, const QString &Designator)
{
    QPainter &P = FPainter;
    const QRectF B(Body);
    // Body is split into three equal blocks from top to bottom, one per pin.
    const qreal Pitch = B.height() / 3.0;
    SilkBox(Body.adjusted(-3, -3, 3, 3));
    // The black plastic strip of the header, one block per pin.
    for (int I = 0; I < 3; ++I) {
        const QRectF Block(B.left(), B.top() + Pitch * I, B.width(), Pitch);
        P.setPen(QPen(QColor(0x05, 0x05, 0x05), 1));
        P.setBrush(Shaded(Block.adjusted(0.5, 0.5, -0.5, -0.5), QColor(0x2C, 0x2C, 0x2E), false));
        P.drawRect(Block.adjusted(0.5, 0.5, -0.5, -0.5));
    }
    // Each pin is a square 42% of the body's width, centred in its block.
    const qreal PinSide = B.width() * 0.42;
    auto PinSquare = [&](int I) {
        const QPointF C(B.center().x(), B.top() + Pitch * (I + 0.5));
        return QRectF(C.x() - PinSide / 2, C.y() - PinSide / 2, PinSide, PinSide);
    };
    for (int I = 0; I < 3; ++I) {
        P.setPen(QPen(GoldDark, 0.8));
        P.setBrush(Shaded(PinSquare(I), Rgb(PinRgb), true));
        P.drawRect(PinSquare(I));
    }
    // The cap over two pins: a moulded block with the pins' entry holes.
    const int First = CapTop ? 0 : 1;
    // The cap is 1.5 px wider than the header on each side and 1.5 px short of its two blocks'
    // outer ends.
    const QRectF Cap(B.left() - 1.5, B.top() + Pitch * First + 1.5, B.width() + 3, 2 * Pitch - 3);
    const QColor CapColour = Rgb(JumperCapRgb);
    QLinearGradient G(Cap.topLeft(), Cap.topRight());
    G.setColorAt(0, CapColour.lighter(150));
    G.setColorAt(0.35, CapColour);
    G.setColorAt(1, CapColour.darker(150));
    P.setPen(QPen(CapColour.darker(250), 1));
    P.setBrush(G);
    P.drawRoundedRect(Cap, 2.5, 2.5);
    for (int I = First; I < First + 2; ++I) {
        const QRectF Hole = PinSquare(I).adjusted(0.5, 0.5, -0.5, -0.5);
        P.setPen(QPen(QColor(0x70, 0x70, 0x70), 0.8));
        P.setBrush(QColor(0x0C, 0x0C, 0x0C));
        P.drawRect(Hole);
        P.setPen(Qt::NoPen);
        P.setBrush(GoldDark);
        // The gold pin tip showing in each hole is the middle 40% of the hole.
        P.drawRect(Hole.adjusted(Hole.width() * 0.3, Hole.height() * 0.3, -Hole.width() * 0.3,
                                 -Hole.height() * 0.3));
    }
    // Marks are 60% of the body's width, at least 9 px, e.g. a 20 px wide header gives 12 px
    // marks.
    const int MarkSize = std::max(9, int(B.width() * 0.6));
    // QRect::center rounds toward the left, so the extra pixel brings the text to the middle. The
    // top mark starts MarkSize + 6 px above the body, so it ends about 6 px clear of it.
    Silk(QPoint(Body.center().x() + 1, Body.top() - MarkSize - 6), TopMark, MarkSize, true, true);
    Silk(QPoint(Body.center().x() + 1, Body.bottom() + 6), BottomMark, MarkSize, true, true);
    if (!Designator.isEmpty())
        Silk(QPoint(Body.center().x() + 1, Body.bottom() + MarkSize + 12), Designator, 9, true,
             true);
}

// At is the top-left of the text, or its top-centre when Centre is set. The ascent is added
// because drawText places text by its baseline.
void TBoardPainter::Silk(QPoint At, const QString &Text, int PixelSize, bool Bold, bool Centre)
{
    QPainter &P = FPainter;
    P.setPen(Silkscreen);
    const QFont F = SilkFont(PixelSize, Bold);
    P.setFont(F);
    const QFontMetrics M(F);
    const int W = M.horizontalAdvance(Text);
    // Centring uses the text's advance width in this font, e.g. 30 px of text at x 100 starts at
    // 85.
    const int X = Centre ? At.x() - W / 2 : At.x();
    P.drawText(X, At.y() + M.ascent(), Text);
}

void TBoardPainter::SilkBox(const QRect &Box)
{
    QPainter &P = FPainter;
    P.setPen(QPen(Silkscreen, 1.2));
    P.setBrush(Qt::NoBrush);
    // The half-pixel inset keeps the 1.2 px stroke centred on the box's outermost pixels rather
    // than on their outer edges.
    P.drawRect(QRectF(Box).adjusted(0.5, 0.5, -0.5, -0.5));
}

} // namespace boardpictures
