#include "platform/windowtools.h"

#include <QWidget>

namespace platform {

void BringToFront(QWidget *Window)
{
    if (!Window)
        return;
    // show() alone leaves a minimized window minimized.
    Window->setWindowState(Window->windowState() & ~Qt::WindowMinimized);
    Window->show();
    Window->raise();
    Window->activateWindow();
}

} // namespace platform
