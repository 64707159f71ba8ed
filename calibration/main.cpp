// Calib: calibrates the analog outputs of the installed boards.

#include "calibration/mainfrm.h"
#include "platform/fonts.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication Application(argc, argv);
    // The program's own name, not its window's caption: a display name would
    // be appended to every window title.
    QApplication::setApplicationName("PCI-ANVO Sample");
    RegisterFontSubstitutions();
    TMainFrm MainFrm;
    MainFrm.show();
    return Application.exec();
}
