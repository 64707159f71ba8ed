/*
 * Paints the two cards' top views as full images, each on a white canvas the size its layout
 * gives. Each drawing function places its board parts at fixed pixel coordinates through one
 * TBoardPainter. Only the mode jumper and range switch positions come from the layout's highlight
 * rectangles, so the parts the setup program highlights sit inside those rectangles. Drawing
 * follows a fixed order: board, then copper buses and vias, then bracket and connector, then parts
 * and silkscreen. Each later call paints over what came before.
 */
#include "boards.h"

#include "boardpainter.h"

namespace boardpictures {

namespace {

QImage Blank(const TBoardLayout &Layout)
{
    QImage Image(Layout.Size, QImage::Format_RGB32);
    Image.fill(Qt::white); // the setup window is white around the board
    return Image;
}

// A bundle of parallel traces: N lines Pitch apart, each through the points
// given for the first, shifted by I * Offset.
void Bus(TBoardPainter &B, std::initializer_list<QPoint> Path, int N, QPoint Offset,
         qreal Width = 1.6)
{
    for (int I = 0; I < N; ++I) {
        std::vector<QPoint> Points;
        for (QPoint P : Path)
            Points.push_back(P + Offset * I);
        QPainter &P = B.Painter();
        P.setPen(QPen(QColor(0x34, 0x88, 0x50), Width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        P.setBrush(Qt::NoBrush);
        QPolygonF Line;
        for (QPoint Pt : Points)
            Line << QPointF(Pt) + QPointF(0.5, 0.5);
        P.drawPolyline(Line);
    }
}

} // namespace

QImage DrawWrenfield(const TBoardLayout &Layout)
{
    QImage Image = Blank(Layout);
    TBoardPainter B(&Image);
    // Only the first entry of each highlight list is used, so the layout must list at least one of
    // each.
    const QRect Mode = Layout.ModeHighlights.at(0);
    const QRect Range = Layout.RangeHighlights.at(0);

    // The outline covers y 0 to 391, so the tab starting at y 392 hangs directly below it. The
    // notch at x 462 lies inside the tab's span of x 150 to 521.
    B.Board(QRect(18, 0, 581, 392), QRect(150, 392, 372, 48), 462);

    // Copper first: the buses from the edge connector to the interface chip,
    // from there to the converters, and the outputs to the connector.
    Bus(B, {QPoint(190, 388), QPoint(190, 340), QPoint(236, 300)}, 9, QPoint(5, 0));
    Bus(B, {QPoint(330, 388), QPoint(330, 345), QPoint(318, 330)}, 8, QPoint(6, 0));
    Bus(B, {QPoint(250, 240), QPoint(250, 222)}, 5, QPoint(8, 0));
    Bus(B, {QPoint(320, 262), QPoint(372, 262), QPoint(372, 230)}, 4, QPoint(0, 6));
    Bus(B, {QPoint(176, 190), QPoint(120, 190), QPoint(70, 150)}, 6, QPoint(0, 8));
    Bus(B, {QPoint(141, 150), QPoint(141, 178)}, 1, QPoint(0, 0), 2.2);
    Bus(B, {QPoint(409, 150), QPoint(409, 172)}, 3, QPoint(8, 0));
    Bus(B, {QPoint(470, 60), QPoint(520, 60)}, 3, QPoint(0, 8), 2.4);
    Bus(B, {QPoint(500, 300), QPoint(560, 300), QPoint(560, 200)}, 2, QPoint(6, 0));
    Bus(B, {QPoint(90, 330), QPoint(160, 330), QPoint(190, 300)}, 4, QPoint(0, 7));
    // Most vias end a bus's first line, such as (236, 300) at the end of the edge connector bus.
    // (425, 172) ends the third line of the bus that starts at x 409, since 409 + 2 * 8 = 425.
    for (QPoint V :
         {QPoint(236, 300), QPoint(176, 190), QPoint(372, 230), QPoint(70, 150), QPoint(560, 200),
          QPoint(190, 300), QPoint(141, 178), QPoint(520, 60), QPoint(250, 222), QPoint(409, 172),
          QPoint(425, 172), QPoint(300, 120), QPoint(330, 140), QPoint(470, 250), QPoint(95, 250)})
        B.Via(V);

    // The bracket at x 10 and the connector body from x 18 sit over the board's left edge. They
    // are drawn after the copper so they cover it there.
    B.Bracket(10, 0, 440);
    B.DSubConnector(QRect(18, 110, 30, 220), 37, QStringLiteral("P1"));

    // The option parts the setup program points at.
    B.Jumper(JumperRect(Mode), true, QStringLiteral("I"), QStringLiteral("V"),
             QStringLiteral("J1"));
    // The label is centred one pixel right of the highlight's centre and two pixels below its top.
    // The jumper itself is drawn into JumperRect(Mode), not into Mode.
    B.Silk(QPoint(Mode.center().x() + 1, Mode.top() + 2), QStringLiteral("MODE"), 9, true, true);
    // Value 1 has only its lowest bit set, so switch 1, which bit 2 stands for, is not on.
    B.DipSwitchBank(DipBankRect(Range), 1, QStringLiteral("S0"));
    B.Silk(QPoint(Range.center().x(), Range.top() + 12), QStringLiteral("RANGE"), 10, true, true);

    // Output stage between the connector and the options.
    B.SoicChip(QRect(80, 30, 26, 34), 4, true, QStringLiteral("U7"));
    B.SoicChip(QRect(80, 80, 26, 34), 4, true, QStringLiteral("U8"));
    B.ResistorNetwork(QRect(176, 14, 9, 88), 10, true, QStringLiteral("10K"),
                      QStringLiteral("RN1"));
    B.ResistorNetwork(QRect(206, 14, 9, 88), 10, true, QStringLiteral("4K99"),
                      QStringLiteral("RN2"));
    B.ResistorNetwork(QRect(236, 14, 9, 88), 10, true, QStringLiteral("20K"),
                      QStringLiteral("RN3"));
    B.DipChip(QRect(272, 14, 26, 96), 7, true, QStringLiteral("TS4052"), QStringLiteral("U5"));
    B.DipChip(QRect(316, 14, 26, 96), 7, true, QStringLiteral("TS4052"), QStringLiteral("U6"));
    B.Resistor(QPoint(62, 340), QPoint(62, 380), QStringLiteral("R4"));
    B.Resistor(QPoint(80, 340), QPoint(80, 380), QStringLiteral(""));
    B.ElectrolyticCap(QPoint(115, 362), 16, QStringLiteral("C1"));

    // Converters and references.
    B.DipChip(QRect(176, 182, 120, 28), 12, false, QStringLiteral("TSDAC12"), QStringLiteral("U2"));
    B.DipChip(QRect(318, 182, 120, 28), 12, false, QStringLiteral("TSDAC12"), QStringLiteral("U3"));
    B.DipChip(QRect(460, 182, 80, 28), 8, false, QStringLiteral("TSDAC12"), QStringLiteral("U4"));
    for (int X : {200, 260, 342, 402, 484})
        B.CeramicCap(QRect(X, 226, 12, 6), QString());
    B.CeramicCap(QRect(520, 226, 12, 6), QStringLiteral("C9"));
    B.SoicChip(QRect(120, 236, 36, 22), 4, false, QStringLiteral("U9"));

    // PCI interface, clock and configuration memory.
    B.QuadChip(QRect(236, 252, 84, 84), 16, QStringLiteral("TESS\nTS-PCI1\n0419"),
               QStringLiteral("U1"));
    B.Crystal(QRect(360, 296, 40, 14), QStringLiteral("Y1"));
    B.DipChip(QRect(420, 292, 44, 22), 4, false, QStringLiteral("93C46"), QStringLiteral("U10"));
    B.CeramicCap(QRect(346, 280, 6, 12), QStringLiteral("C4"));
    B.CeramicCap(QRect(222, 300, 6, 12), QString());

    // Power.
    B.Regulator(QRect(520, 36, 40, 48), QStringLiteral("VR1"));
    B.ElectrolyticCap(QPoint(500, 130), 15, QStringLiteral("C2"));
    B.ElectrolyticCap(QPoint(560, 262), 13, QStringLiteral("C3"));
    B.TestPoint(QPoint(480, 250), QStringLiteral("GND"));
    B.TestPoint(QPoint(100, 270), QStringLiteral("TP1"));

    // Maker's marks.
    B.Silk(QPoint(400, 336), QStringLiteral("TESS"), 17, true);
    // The middle line of the maker's mark is the layout's CardName at size 11. It sits between
    // TESS above at y 336 and the revision line at y 371.
    B.Silk(QPoint(400, 356), Layout.CardName, 11, true);
    B.Silk(QPoint(400, 371), QStringLiteral("REV C  12-BIT ANALOG OUT"), 8);
    B.Silk(QPoint(60, 300), QStringLiteral("OUT"), 9, true);
    return Image;
}

QImage DrawLarkfield(const TBoardLayout &Layout)
{
    QImage Image = Blank(Layout);
    TBoardPainter B(&Image);

    // This board is lower than Wrenfield's: the outline covers y 0 to 195. The 34-high tab starts
    // at y 196, and the notch is at x 500.
    B.Board(QRect(14, 0, 585, 196), QRect(118, 196, 430, 34), 500);

    // The board carries two identical eight-channel halves; each has its own
    // mode jumper and range switch bank.
    Bus(B, {QPoint(150, 193), QPoint(150, 176), QPoint(506, 176), QPoint(506, 160)}, 3,
        QPoint(0, -5));
    Bus(B, {QPoint(520, 193), QPoint(520, 172)}, 6, QPoint(5, 0));
    // The copper for each half is placed relative to its mode highlight's left edge, so it follows
    // the jumper whatever order the layout lists the halves in.
    for (const QRect &Mode : Layout.ModeHighlights) {
        const int X = Mode.left();
        Bus(B, {QPoint(X + 20, 112), QPoint(X + 20, 124)}, 1, QPoint(0, 0), 2);
        // Each further line shifts 6 right and 4 up. The third line therefore starts at (X + 52,
        // 142).
        Bus(B, {QPoint(X + 40, 150), QPoint(X + 40, 160), QPoint(X + 180, 160)}, 3, QPoint(6, -4));
        B.Via(QPoint(X + 20, 124));
        B.Via(QPoint(X + 176, 160));
    }
    Bus(B, {QPoint(30, 60), QPoint(48, 60), QPoint(58, 70)}, 8, QPoint(0, 10), 1.4);

    B.Bracket(6, 0, 230);
    B.DSubConnector(QRect(14, 30, 22, 140), 50, QString());
    B.Silk(QPoint(44, 182), QStringLiteral("P1"), 8, true);

    // RangeHighlights is indexed with the same Half, so it needs at least as many entries as
    // ModeHighlights.
    for (size_t Half = 0; Half < Layout.ModeHighlights.size(); ++Half) {
        // The layout lists the right half first, as the setup program
        // creates its highlights.
        const QRect Mode = Layout.ModeHighlights[Half];
        const QRect Range = Layout.RangeHighlights[Half];
        // A half counts as the right one when its jumper starts past the middle of the image. For
        // example, in a 600-wide image a jumper at x 400 belongs to the right half.
        const bool Right = Mode.left() > Layout.Size.width() / 2;
        const QString First = Right ? QStringLiteral("8") : QStringLiteral("0");

        B.Jumper(JumperRect(Mode), true, QStringLiteral("I"), QStringLiteral("V"),
                 Right ? QStringLiteral("J2") : QStringLiteral("J1"));
        B.DipSwitchBank(DipBankRect(Range), 1, Right ? QStringLiteral("S1") : QStringLiteral("S0"));

        const int X = Mode.right() + 8; // between the jumper and the switch bank
        // The two networks and two small-outline chips sit at fixed offsets from X. Designators
        // for a network and a chip are printed below them as separate silk.
        B.ResistorNetwork(QRect(X + 2, 10, 7, 64), 8, true, QStringLiteral("10K"), QString());
        B.ResistorNetwork(QRect(X + 20, 10, 7, 64), 8, true, QStringLiteral("4K99"), QString());
        B.SoicChip(QRect(X + 42, 14, 18, 26), 4, true, QString());
        B.SoicChip(QRect(X + 42, 54, 18, 26), 4, true, QString());
        B.Silk(QPoint(X + 6, 84), Right ? QStringLiteral("RN3") : QStringLiteral("RN1"), 7);
        B.Silk(QPoint(X + 28, 92), Right ? QStringLiteral("U12") : QStringLiteral("U8"), 7);

        B.DipChip(QRect(Mode.left() - 6, 126, 92, 22), 12, false, QStringLiteral("TSDAC12"),
                  QString());
        B.DipChip(QRect(Mode.left() + 104, 126, 92, 22), 12, false, QStringLiteral("TSDAC12"),
                  QString());
        // The labels are built from First.toInt() plus 3, 4 and 7. With First "0" they read CH 0-3
        // and CH 4-7; with "8" they read CH 8-11 and CH 12-15.
        B.Silk(QPoint(Mode.left() - 6, 151),
               QStringLiteral("CH ") + First + QStringLiteral("-")
                   + QString::number(First.toInt() + 3),
               7);
        B.Silk(QPoint(Mode.left() + 104, 151),
               QStringLiteral("CH ") + QString::number(First.toInt() + 4) + QStringLiteral("-")
                   + QString::number(First.toInt() + 7),
               7);
        // Each converter gets a small cap just past its right end. The first body spans
        // Mode.left() - 6 to + 85, and its cap starts at + 92. The second body ends at + 195, and
        // its cap starts at + 202.
        B.CeramicCap(QRect(Mode.left() + 92, 130, 5, 10), QString());
        B.CeramicCap(QRect(Mode.left() + 202, 130, 5, 10), QString());
    }

    // PCI interface, clock, memory and power at the far end.
    B.QuadChip(QRect(522, 108, 50, 50), 12, QStringLiteral("TESS\nTS-PCI1"), QString());
    B.Silk(QPoint(576, 148), QStringLiteral("U1"), 8);
    B.Crystal(QRect(536, 80, 30, 11), QString());
    B.Regulator(QRect(552, 16, 28, 34), QString());
    B.ElectrolyticCap(QPoint(510, 76), 10, QString());

    B.Silk(QPoint(190, 178), QStringLiteral("TESS"), 12, true);
    B.Silk(QPoint(250, 180), Layout.CardName + QStringLiteral("   REV B"), 9, true);
    return Image;
}

} // namespace boardpictures
