#include "setup/setupprogram.h"

#include "setup/mainform.h"

#include "platform/fonts.h"

#include <QApplication>

int RunSetupProgram(int argc, char **argv, const TMainFormVariant &Variant)
{
    QApplication Application(argc, argv);
    RegisterFontSubstitutions();

    TMainForm MainForm(Variant);

    MainForm.show();
    return Application.exec();
}
