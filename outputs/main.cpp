// Outputs: sets the analog outputs of the installed boards by hand, a
// channel at a time, through the outputs library.

#include "outputs/outputsform.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication Application(argc, argv);
    QApplication::setApplicationName("Outputs");
    TOutputsForm Form;
    Form.show();
    return Application.exec();
}
