#include "setupctrls/popuppreload.h"

#include "setupctrls/dipswitch.h"
#include "setupctrls/popupform.h"

#include "platform/cursorpreload.h"
#include "platform/fonts.h"

#include <QImage>
#include <QPainter>
#include <QString>

namespace {

// The popup's memo, buttons and panel draw in the suite's font: its glyphs,
// rendered once, stay in Qt's glyph cache for every later paint.
void RenderSuiteFontGlyphs()
{
    QString Printable;
    for (char16_t Code = 0x21; Code < 0x7F; ++Code)
        Printable += QChar(Code);
    QImage Scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
    QPainter Painter(&Scratch);
    Painter.setFont(SuiteFormFont());
    Painter.drawText(0, 0, Printable);
}

} // namespace

void PreloadPopupResources()
{
    // The size grip takes one diagonal cursor when it is made and the other
    // when the window is laid out.
    platform::PreloadCursors({Qt::SizeFDiagCursor, Qt::SizeBDiagCursor});
    TPopupForm::TitleFitWidth(QStringLiteral("Popup"));
    TDipSwitch::PreloadLabelFont();
    RenderSuiteFontGlyphs();
}
