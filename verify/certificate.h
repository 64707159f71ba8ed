#pragma once
// The certificate of a verification as a PDF on A4, drawn from the same
// JSON document that --json prints, so the two always carry the same data:
// the card's identity, the time, the program, the meter and the settings,
// a summary of the channels, and per channel a table of its points (as
// found, and as left when the card was trimmed) with a plot of the errors
// in codes against the values set, the tolerance band shaded.
//
// The document holds "card", "time", "program", "meter", "settleMs",
// "average", "points", "tolerance", "fields" (asset, operator, ...), and
// either a verification's "channels" and "passed", or, after a trim,
// "asFound" and "asLeft" verifications, the trim's "channels" and the
// "backup" file's name. It needs a QGuiApplication (any platform).

#include <QJsonObject>
#include <QString>

class QPainter;
class QPdfWriter;

class TCertificate {
public:
    explicit TCertificate(const QJsonObject &Document) : FDocument(Document) {}

    // False, with the reason in Error, when Path cannot be written.
    bool Write(const QString &Path, QString *Error) const;

private:
    class TPage;

    void DrawHeader(TPage &Page) const;
    void DrawSummary(TPage &Page) const;
    void DrawTrim(TPage &Page) const;
    void DrawChannel(TPage &Page, const QJsonObject &Found, const QJsonObject &Left) const;

    QJsonObject Found() const;
    QJsonObject Left() const;
    bool Trimmed() const { return FDocument.contains("asFound"); }

    QJsonObject FDocument;
};
