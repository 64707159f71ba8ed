#include "setup/setupprogram.h"

#include "setup/mainform.h"

#include "platform/fonts.h"

#include <QApplication>
#include <QScreen>

namespace {

// Shows the window maximized. On a bare X server without a window manager
// nobody acts on the maximized state, so the window also takes the screen's
// available area itself; its restored bounds stay as stored.
void ShowMaximized(QMainWindow &Window)
{
    Window.show();
    if (Window.isMaximized() && Window.screen())
        Window.setGeometry(Window.screen()->availableGeometry());
}

} // namespace

int RunSetupProgram(int argc, char **argv, const TMainFormVariant &Variant)
{
    QApplication Application(argc, argv);
    RegisterFontSubstitutions();

    TMainForm MainForm(Variant);

    ShowMaximized(MainForm);
    return Application.exec();
}
