#include "setup/setupprogram.h"

#include "setup/mainform.h"

#include "platform/application.h"
#include "platform/fontlistload.h"
#include "platform/fonts.h"

#include <QApplication>
#include <QScreen>
#include <QWindow>

namespace {

// A window manager maximizes the window as it maps it, before the window is
// first exposed. On a bare X server nobody acts on the maximized state: the
// window is exposed at its restored size, and then takes the screen's
// available area itself. That first exposure is not painted, so the first
// frame drawn is the maximized one. Where a window manager did its part the
// window is left alone, so that a second, conflicting request never reaches
// it.
class TMaximizeFallback : public QObject {
public:
    explicit TMaximizeFallback(QWidget &Window)
        : QObject(&Window), FWindow(Window), FRestoredSize(Window.size())
    {
        Window.windowHandle()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() != QEvent::Expose || !FWindow.windowHandle()->isExposed())
            return false;
        Watched->removeEventFilter(this);
        deleteLater();
        if (!FWindow.isMaximized() || FWindow.size() != FRestoredSize || !FWindow.screen()
            || FWindow.screen()->availableGeometry().size() == FRestoredSize)
            return false;
        FWindow.setGeometry(FWindow.screen()->availableGeometry());
        return true;
    }

private:
    QWidget &FWindow;
    const QSize FRestoredSize;
};

// Shows the window maximized; its restored bounds stay as stored.
void ShowMaximized(QMainWindow &Window)
{
    Window.show();
    if (Window.windowHandle())
        new TMaximizeFallback(Window);
}

} // namespace

int RunSetupProgram(int argc, char **argv, const TMainFormVariant &Variant)
{
    QApplication Application(argc, argv);
    RegisterFontSubstitutions();
    const TFontListLoad FontList;

    TMainForm MainForm(Variant);
    // The first window created is the main window: it owns the others.
    platform::Application()->SetMainForm(&MainForm);

    ShowMaximized(MainForm);
    return Application.exec();
}
