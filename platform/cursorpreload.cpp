/*
 * Loads each shape by setting it in turn on a native window that is created but never shown.
 */
#include "cursorpreload.h"

#include <QCursor>
#include <QWindow>

namespace platform {

void PreloadCursors(std::initializer_list<Qt::CursorShape> Shapes)
{
    QWindow Loader;
    Loader.create();
    for (const Qt::CursorShape Shape : Shapes)
        Loader.setCursor(Shape);
}

} // namespace platform
