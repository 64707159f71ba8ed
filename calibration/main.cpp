// Calib: calibrates the analog outputs of the installed boards.

#include "calibration/mainfrm.h"
#include "platform/fonts.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication Application(argc, argv);
    QApplication::setApplicationDisplayName("PCI-ANVO Sample");
    RegisterFontSubstitutions();
    TMainFrm MainFrm;
    MainFrm.show();
    return Application.exec();
}
