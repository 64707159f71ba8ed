#include "setupctrls/popuppreload.h"

#include "setupctrls/dipswitch.h"
#include "setupctrls/popupform.h"

#include "platform/cursorpreload.h"

#include <QString>

void PreloadPopupResources()
{
    // The size grip takes one diagonal cursor when it is made and the other
    // when the window is laid out.
    platform::PreloadCursors({Qt::SizeFDiagCursor, Qt::SizeBDiagCursor});
    TPopupForm::TitleFitWidth(QStringLiteral("Popup"));
    TDipSwitch::PreloadLabelFont();
}
