/*
 * Draws a verification or calibration certificate as an A4 PDF from one JSON document. Write
 * checks that the path can be written, sets up a QPdfWriter and a QPainter, and draws in order:
 * the header, the summary, the trim table (only after a trim), then one section for each as-found
 * channel, paired with its as-left entry by channel number. TPage keeps the vertical position and
 * starts new pages, and draws each page's footer as it leaves it. Found and Left pick which
 * verification each part reads, so the same drawing code serves both document shapes.
 */
#include "certificate.h"

#include "verify/errorplot.h"

#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QJsonArray>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cmath>
#include <vector>

namespace {

// Dots per inch for the writer and for Mm, so every length below is in device dots.
constexpr int Resolution = 300;
const QColor FoundColour(0xC8, 0x4B, 0x00); // orange-red
const QColor LeftColour(0x00, 0x5A, 0xA0);  // blue
const QColor PassColour(0x1B, 0x7A, 0x1B);
const QColor FailColour(0xB0, 0x10, 0x10);

double Mm(double Millimetres) { return Millimetres * Resolution / 25.4; }

// Always carries a sign, so errors line up, for example Signed(0.5, 2) gives "+0.50" and
// Signed(-1.234, 3) gives "-1.234".
QString Signed(double Value, int Decimals) { return QString::asprintf("%+.*f", Decimals, Value); }

QString Verdict(bool Passed) { return Passed ? QStringLiteral("PASS") : QStringLiteral("FAIL"); }

QString AveragingText(int Readings)
{
    // For example 1 gives "one reading a point" and 4 gives "the mean of 4 readings a point".
    return Readings == 1 ? QStringLiteral("one reading a point")
                         : QStringLiteral("the mean of %1 readings a point").arg(Readings);
}

// The channel's entry in a verification's list, or an empty object.
QJsonObject ChannelIn(const QJsonObject &Verification, int Channel)
{
    // Takes the first entry whose "channel" matches; a verification without "channels" gives an
    // empty array and so the empty object, which callers read as having no as-left data.
    for (const QJsonValue &Value : Verification["channels"].toArray())
        if (Value.toObject()["channel"].toInt() == Channel)
            return Value.toObject();
    return {};
}

} // namespace

// One page after another on the writer, with the place the next line goes.
class TCertificate::TPage {
public:
    // Starts with the 9-point body font, so the first Text and LineHeight calls have a defined
    // font.
    TPage(QPdfWriter &Writer, QPainter &Painter, QString Footer)
        : FWriter(Writer), FPainter(Painter), FFooter(std::move(Footer))
    {
        SetFont(9);
    }
    // Draws the last page's footer, so the TPage must be destroyed before the painter ends.
    ~TPage() { DrawFooter(); }
    // Not copyable: each copy would draw its own footer when destroyed.
    TPage(const TPage &) = delete;
    TPage &operator=(const TPage &) = delete;

    QPainter &Painter() { return FPainter; }
    double Width() const { return FWriter.width(); }
    // Content stops 10 mm above the bottom, which keeps the footer's 5 mm band clear.
    double Bottom() const { return FWriter.height() - Mm(10); }
    // The top of the next line in device dots; set back to 0 on a new page, and moved on by the
    // callers, since Text does not move it.
    double Y = 0;

    void SetFont(double Points, bool Bold = false)
    {
        QFont Font(QStringLiteral("DejaVu Sans"));
        Font.setPointSizeF(Points);
        Font.setBold(Bold);
        // No ligatures: the certificate's text must read back, and search,
        // as it was written ("fi", not one glyph).
        Font.setStyleStrategy(QFont::PreferNoShaping);
        FPainter.setFont(Font);
    }
    // Follows the painter's current font, so a SetFont call before Need or a Y step changes the
    // spacing.
    double LineHeight() const { return QFontMetricsF(FPainter.font()).height() * 1.15; }
    // A new page unless Height fits below Y.
    void Need(double Height)
    {
        // For example with Y = 3000, Height = 50 and Bottom = 3390, it fits and nothing happens;
        // at Y = 3350 a new page begins.
        if (Y + Height <= Bottom())
            return;
        // The footer goes on the page being left, before newPage, and before FNumber is
        // incremented, so it carries that page's number.
        DrawFooter();
        FWriter.newPage();
        ++FNumber;
        Y = 0;
    }
    void Text(double X, double Width, const QString &Text, int Align = Qt::AlignLeft)
    {
        // Draws one line-high box at the current Y and centres the text vertically in it.
        FPainter.drawText(QRectF(X, Y, Width, LineHeight()), Align | Qt::AlignVCenter, Text);
    }

private:
    void DrawFooter()
    {
        // save and restore keep the footer's 7-point font and grey pen out of the body text that
        // follows.
        FPainter.save();
        SetFont(7);
        FPainter.setPen(Qt::darkGray);
        // The bottom 5 mm of the writer's height, with the footer text on the left and the page
        // number on the right.
        const QRectF Line(0, FWriter.height() - Mm(5), Width(), Mm(5));
        FPainter.drawText(Line, Qt::AlignLeft | Qt::AlignBottom, FFooter);
        FPainter.drawText(Line, Qt::AlignRight | Qt::AlignBottom,
                          QStringLiteral("page %1").arg(FNumber));
        FPainter.restore();
    }

    QPdfWriter &FWriter;
    QPainter &FPainter;
    QString FFooter;
    int FNumber = 1;
};

// After a trim the as-found verification is nested under "asFound"; otherwise the document is
// itself the verification.
QJsonObject TCertificate::Found() const
{
    return Trimmed() ? FDocument["asFound"].toObject() : FDocument;
}

// Empty when the document has no "asLeft", and an empty object selects the layouts without as-left
// columns.
QJsonObject TCertificate::Left() const { return FDocument["asLeft"].toObject(); }

bool TCertificate::Write(const QString &Path, QString *Error) const
{
    // QPdfWriter says nothing of a file it cannot open: it is tried first.
    {
        // Opening for writing creates or truncates the file and reports why it failed; the probe
        // closes at the block's end, before the writer opens the path.
        QFile Probe(Path);
        if (!Probe.open(QIODevice::WriteOnly)) {
            *Error = QStringLiteral("cannot write %1: %2").arg(Path, Probe.errorString());
            return false;
        }
    }
    QPdfWriter Writer(Path);
    Writer.setResolution(Resolution);
    Writer.setPageSize(QPageSize(QPageSize::A4));
    // Margins in millimetres: left, top, right, bottom.
    Writer.setPageMargins(QMarginsF(18, 15, 15, 12), QPageLayout::Millimeter);
    Writer.setTitle(QStringLiteral("Verification certificate"));
    Writer.setCreator(FDocument["program"].toString());
    QPainter Painter;
    if (!Painter.begin(&Writer)) {
        *Error = QStringLiteral("cannot write %1").arg(Path);
        return false;
    }
    {
        const QJsonObject Card = FDocument["card"].toObject();
        // The inner block scopes the page, so its destructor draws the last footer before
        // Painter.end finishes the file.
        TPage Page(Writer, Painter,
                   QStringLiteral("%1 %2, %3")
                       .arg(Card["model"].toString(), Card["text"].toString(),
                            FDocument["time"].toString()));
        DrawHeader(Page);
        DrawSummary(Page);
        if (Trimmed())
            DrawTrim(Page);
        const QJsonObject Found = this->Found();
        const QJsonObject Left = this->Left();
        // Channels are drawn in the as-found order; ChannelIn gives each one its as-left entry, or
        // an empty object.
        for (const QJsonValue &Channel : Found["channels"].toArray()) {
            const int Number = Channel.toObject()["channel"].toInt();
            DrawChannel(Page, Channel.toObject(), ChannelIn(Left, Number));
        }
    }
    // A zero-size file after end is taken as a failed write as well.
    if (!Painter.end() || !QFileInfo(Path).size()) {
        *Error = QStringLiteral("cannot write %1").arg(Path);
        return false;
    }
    return true;
}

void TCertificate::DrawHeader(TPage &Page) const
{
    QPainter &Painter = Page.Painter();
    const QJsonObject Card = FDocument["card"].toObject();
    const QJsonObject Fields = FDocument["fields"].toObject();
    Page.SetFont(16, true);
    Page.Text(0, Page.Width(),
              Trimmed() ? QStringLiteral("Calibration certificate: as found and as left")
                        : QStringLiteral("Verification certificate"));
    Page.Y += Page.LineHeight() * 1.3;
    Page.SetFont(9);

    // After a trim with an as-left verification, the overall result is the as-left verdict;
    // otherwise it is the as-found one.
    const bool Passed = Trimmed() && FDocument.contains("asLeft") ? Left()["passed"].toBool()
                                                                  : Found()["passed"].toBool();
    QString Addresses = QStringLiteral("%1 (base %2, calibration base %3)")
                            .arg(Card["text"].toString(), Card["base"].toString(),
                                 Card["calBase"].toString());
    // Without "pciAddress" the card is labelled as simulated.
    Addresses += Card.contains("pciAddress")
        ? QStringLiteral(", PCI %1").arg(Card["pciAddress"].toString())
        : QStringLiteral(", simulated");
    std::vector<std::pair<QString, QString>> Rows{
        {"Certificate", Fields["certificate"].toString()},
        {"Card",
         QStringLiteral("%1, device ID %2, %3 channels")
             .arg(Card["model"].toString(), Card["deviceId"].toString())
             .arg(Card["channels"].toInt())},
        {"Addresses", Addresses},
        {"Asset", Fields["asset"].toString()},
        {"Date and time (UTC)", FDocument["time"].toString()},
        {"Program", FDocument["program"].toString()},
        {"Meter", FDocument["meter"].toString()},
        {"Meter calibration due", Fields["meterDue"].toString()},
        {"Settle, averaging",
         QStringLiteral("%1 ms, %2")
             .arg(FDocument["settleMs"].toInt())
             .arg(AveragingText(FDocument["average"].toInt()))},
        {"Points a channel", QString::number(FDocument["points"].toInt())},
        {"Tolerance", FDocument["tolerance"].toString()},
        {"Temperature", Fields["temperature"].toString()},
        {"Operator", Fields["operator"].toString()},
        {"Backup before the trim", QFileInfo(FDocument["backup"].toString()).fileName()},
    };
    const double LabelWidth = Mm(45);
    // Rows whose value is empty are left out, so fields the user did not give take no space.
    for (const auto &[Label, Value] : Rows) {
        if (Value.isEmpty())
            continue;
        Page.Need(Page.LineHeight());
        Page.SetFont(9, true);
        Page.Text(0, LabelWidth, Label);
        Page.SetFont(9);
        Page.Text(LabelWidth, Page.Width() - LabelWidth, Value);
        Page.Y += Page.LineHeight();
    }
    // The Result row always follows, coloured by the verdict.
    Page.SetFont(9, true);
    Page.Text(0, LabelWidth, QStringLiteral("Result"));
    Painter.setPen(Passed ? PassColour : FailColour);
    Page.Text(LabelWidth, Page.Width() - LabelWidth, Verdict(Passed));
    Painter.setPen(Qt::black);
    // A gap of 0.6 of a line in addition to the usual line step separates the header from the
    // summary.
    Page.Y += Page.LineHeight() * 1.6;
    Page.SetFont(9);
}

void TCertificate::DrawSummary(TPage &Page) const
{
    QPainter &Painter = Page.Painter();
    const QJsonObject Left = this->Left();
    const bool WithLeft = !Left.isEmpty();
    // The x positions of the channel, range, as-found and as-left columns; Worst puts the code
    // count in 25 mm and the verdict 26 mm to its right.
    const std::vector<double> Columns{0, Mm(20), Mm(50), Mm(95)};
    // The fourth heading is blank when there is no as-left verification.
    const QStringList Heads{"Channel", "Range", WithLeft ? "As found: worst error" : "Worst error",
                            WithLeft ? "As left: worst error" : ""};
    Page.Need(Page.LineHeight() * 2);
    Page.SetFont(9, true);
    for (int Column = 0; Column < 4; ++Column)
        Page.Text(Columns[Column], Mm(45), Heads[Column]);
    Page.Y += Page.LineHeight();
    Page.SetFont(9);
    // An empty object draws nothing, so a channel missing from the as-left list leaves its as-left
    // cell blank.
    const auto Worst = [&](const QJsonObject &Channel, double X) {
        if (Channel.isEmpty())
            return;
        Page.Text(X, Mm(25), Signed(Channel["worstCodes"].toDouble(), 2) + " codes");
        Painter.setPen(Channel["passed"].toBool() ? PassColour : FailColour);
        Page.Text(X + Mm(26), Mm(15), Verdict(Channel["passed"].toBool()));
        Painter.setPen(Qt::black);
    };
    for (const QJsonValue &Value : Found()["channels"].toArray()) {
        const QJsonObject Channel = Value.toObject();
        Page.Need(Page.LineHeight());
        Page.Text(Columns[0], Mm(20), QString::number(Channel["channel"].toInt()));
        Page.Text(Columns[1], Mm(30), Channel["rangeName"].toString());
        Worst(Channel, Columns[2]);
        Worst(ChannelIn(Left, Channel["channel"].toInt()), Columns[3]);
        Page.Y += Page.LineHeight();
    }
    // Channels passed over for having no valid range byte are listed after the measured ones, with
    // no verdict.
    for (const QJsonValue &Skipped : Found()["skipped"].toArray()) {
        Page.Need(Page.LineHeight());
        Page.Text(Columns[0], Mm(20), QString::number(Skipped.toInt()));
        Page.Text(Columns[1], Mm(120), QStringLiteral("no valid range byte: not verified"));
        Page.Y += Page.LineHeight();
    }
    Page.Y += Page.LineHeight();
}

void TCertificate::DrawTrim(TPage &Page) const
{
    // Four columns, but only three have headings; the fourth holds each channel's write status.
    const std::vector<double> Columns{0, Mm(20), Mm(70), Mm(125)};
    Page.Need(Page.LineHeight() * 3);
    Page.SetFont(11, true);
    Page.Text(0, Page.Width(), QStringLiteral("Trim"));
    Page.Y += Page.LineHeight();
    Page.SetFont(9, true);
    const QStringList Heads{"Channel", "Zero code: old -> new", "Full-scale code: old -> new", ""};
    for (int Column = 0; Column < 3; ++Column)
        Page.Text(Columns[Column], Mm(50), Heads[Column]);
    Page.Y += Page.LineHeight();
    Page.SetFont(9);
    const bool Written = FDocument["written"].toBool();
    for (const QJsonValue &Value : FDocument["channels"].toArray()) {
        const QJsonObject Channel = Value.toObject();
        const QJsonObject Zero = Channel["zero"].toObject();
        const QJsonObject Full = Channel["fullScale"].toObject();
        Page.Need(Page.LineHeight());
        Page.Text(Columns[0], Mm(20), QString::number(Channel["channel"].toInt()));
        Page.Text(
            Columns[1], Mm(40),
            QStringLiteral("%1 -> %2").arg(Zero["oldCode"].toInt()).arg(Zero["newCode"].toInt()));
        Page.Text(
            Columns[2], Mm(40),
            QStringLiteral("%1 -> %2").arg(Full["oldCode"].toInt()).arg(Full["newCode"].toInt()));
        // A channel counts as passed exactly when its entry has no "problem".
        const bool Passed = !Channel.contains("problem");
        // A failed channel is never reported as written; the others follow the document's single
        // "written" flag.
        Page.Text(Columns[3], Mm(70),
                  !Passed       ? QStringLiteral("failed its check: not written")
                      : Written ? QStringLiteral("written")
                                : QStringLiteral("not written"));
        Page.Y += Page.LineHeight();
    }
    Page.Y += Page.LineHeight();
}

void TCertificate::DrawChannel(TPage &Page, const QJsonObject &Found, const QJsonObject &Left) const
{
    QPainter &Painter = Page.Painter();
    const bool WithLeft = !Left.isEmpty();
    const QJsonArray FoundPoints = Found["points"].toArray();
    const QJsonArray LeftPoints = Left["points"].toArray();
    const QString Unit = Found["unit"].toString();
    // Errors are shown in the finer unit: µA for mA channels, mV otherwise, to match the error *
    // 1000 in Cells.
    const QString Fine = Unit == "mA" ? QStringLiteral("µA") : QStringLiteral("mV");
    const double Row = Page.LineHeight();
    const double PlotHeight = Mm(62);
    const double Rows = Row * static_cast<double>(FoundPoints.size() + 1);
    // Reserves space for the heading, the two fit lines and the table, plus the plot below it when
    // there is an as-left column, or the taller of plot and table when they sit side by side. For
    // example, 11 points give Rows = 12 lines. Row is measured in the 9-point font.
    Page.Need(Row * 3 + (WithLeft ? Rows + PlotHeight + Mm(2) : std::max(PlotHeight, Rows)));

    // Heading: channel, range, verdicts.
    Page.SetFont(11, true);
    const QString Heading = QStringLiteral("Channel %1, range %2")
                                .arg(Found["channel"].toInt())
                                .arg(Found["rangeName"].toString());
    Page.Text(0, Page.Width(), Heading);
    const auto VerdictText = [&](const QString &Label, const QJsonObject &Of, double X) {
        Painter.setPen(Of["passed"].toBool() ? PassColour : FailColour);
        Page.Text(X, Mm(45), Label + Verdict(Of["passed"].toBool()), Qt::AlignRight);
    };
    // With an as-left verdict, the as-found verdict is placed 48 mm to its left; on its own, it
    // takes the right edge without a label.
    VerdictText(WithLeft ? QStringLiteral("as found ") : QString(), Found,
                Page.Width() - Mm(45 + (WithLeft ? 48 : 0)));
    if (WithLeft)
        VerdictText(QStringLiteral("as left "), Left, Page.Width() - Mm(45));
    Painter.setPen(Qt::black);
    Page.Y += Page.LineHeight();
    Page.SetFont(8);
    const auto FitText = [](const QString &Label, const QJsonObject &Of) {
        return QStringLiteral("%1worst %2 codes, offset %3 codes, gain %4 %, nonlinearity %5 codes")
            .arg(Label, Signed(Of["worstCodes"].toDouble(), 2),
                 Signed(Of["offsetCodes"].toDouble(), 2), Signed(Of["gainPercent"].toDouble(), 3),
                 QString::asprintf("%.2f", Of["nonlinearityCodes"].toDouble()));
    };
    // A missing "calibrated" counts as never calibrated.
    const bool Fresh = !Found["calibrated"].toBool();
    Page.Text(0, Page.Width(),
              FitText(WithLeft ? (Fresh ? "As found (never calibrated): " : "As found: ")
                               : (Fresh ? "Never calibrated: " : ""),
                      Found));
    Page.Y += Page.LineHeight();
    if (WithLeft) {
        Page.Text(0, Page.Width(), FitText("As left: ", Left));
        Page.Y += Page.LineHeight();
    }

    // The plot on the right, beside the table.
    // Beside the table, or below it when the table has the as-left columns.
    const double TableWidth = WithLeft ? Page.Width() : Page.Width() * 0.56;
    const double Top = Page.Y;
    const double TableHeight = Page.LineHeight() * static_cast<double>(FoundPoints.size() + 1);
    const QRectF PlotArea = WithLeft
        ? QRectF(Page.Width() * 0.25, Top + TableHeight + Mm(2), Page.Width() * 0.75, PlotHeight)
        : QRectF(TableWidth + Mm(4), Top, Page.Width() - TableWidth - Mm(4), PlotHeight);
    const QJsonArray &Points = FoundPoints;
    // The x axis runs from the first point's set value to the last; a reversed or zero span
    // becomes one unit wide. For example, one point at 5 gives 5..6, and no points give 0..1.
    double Low = Points.isEmpty() ? 0 : Points.first().toObject()["set"].toDouble();
    double High = Points.isEmpty() ? 1 : Points.last().toObject()["set"].toDouble();
    if (High <= Low)
        High = Low + 1;
    TErrorPlot Plot(Low, High, Found["toleranceCodes"].toDouble(), Unit);
    // Only points with "errorCodes" are plotted, so unreachable or unread points leave gaps
    // instead of zeros.
    const auto Series = [](const QJsonArray &Of, const QString &Label, const QColor &Colour,
                           bool Squares) {
        TErrorPlot::TSeries Result{Label, Colour, Squares, {}};
        for (const QJsonValue &Value : Of)
            if (Value.toObject().contains("errorCodes"))
                Result.Points.push_back({Value.toObject()["set"].toDouble(),
                                         Value.toObject()["errorCodes"].toDouble()});
        return Result;
    };
    Plot.Add(Series(FoundPoints, WithLeft ? "as found" : "measured", FoundColour, false));
    if (WithLeft)
        Plot.Add(Series(LeftPoints, "as left", LeftColour, true));
    Page.SetFont(7);
    Plot.Draw(Painter, PlotArea);

    // The table: set value, then reading, error and error in codes, as
    // found and as left.
    Page.SetFont(7, true);
    // Four headings, or seven with as-left, where the second becomes the as-found reading and
    // three as-left columns follow.
    QStringList Heads{"Set " + Unit, "Reading " + Unit, "Error " + Fine, "Codes"};
    if (WithLeft) {
        Heads[1] = "Found " + Unit;
        Heads << "Left " + Unit << "Error " + Fine << "Codes";
    }
    // Equal columns, each cell right-aligned 1 mm short of the next column.
    const double Column = TableWidth / Heads.size();
    for (qsizetype Index = 0; Index < Heads.size(); ++Index)
        Page.Text(Column * static_cast<double>(Index), Column - Mm(1), Heads[Index],
                  Qt::AlignRight);
    Page.Y += Page.LineHeight();
    Page.SetFont(7);
    // Three cells for each point: an unreachable point says so, a point without a reading stays
    // blank, and "reachable" counts as true when absent.
    const auto Cells = [](const QJsonObject &Point) -> QStringList {
        if (!Point["reachable"].toBool(true))
            return {"cannot be set", "", ""};
        if (!Point.contains("reading"))
            return {"", "", ""};
        return {Signed(Point["reading"].toDouble(), 6), Signed(Point["error"].toDouble() * 1000, 3),
                Signed(Point["errorCodes"].toDouble(), 2)};
    };
    for (qsizetype Index = 0; Index < FoundPoints.size(); ++Index) {
        Page.Need(Page.LineHeight());
        const QJsonObject Point = FoundPoints[Index].toObject();
        // The set value has 4 decimals and the reading 6.
        QStringList Texts{Signed(Point["set"].toDouble(), 4)};
        Texts << Cells(Point);
        // As-left points are paired with as-found points by position, not by set value.
        if (WithLeft)
            Texts << Cells(LeftPoints[Index].toObject());
        for (qsizetype Cell = 0; Cell < Texts.size(); ++Cell)
            Page.Text(Column * static_cast<double>(Cell), Column - Mm(1), Texts[Cell],
                      Qt::AlignRight);
        Page.Y += Page.LineHeight();
    }
    // The next section starts a line below whichever ends lower, the table or the plot.
    Page.Y = std::max(Page.Y, PlotArea.bottom()) + Page.LineHeight();
    Page.SetFont(9);
}
