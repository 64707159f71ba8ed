// Settings: the suite's entry program, which starts the two setup programs
// and the calibration program.

#include "selector/form1.h"

#include "platform/fontlistload.h"
#include "platform/fonts.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication App(argc, argv);
    RegisterFontSubstitutions();
    const TFontListLoad FontList;
    TForm1 Form1;
    Form1.show();
    return App.exec();
}
