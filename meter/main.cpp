// Meter: reads the simulated boards' outputs, the virtual bench beside Calib.

#include "meter/meterform.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication Application(argc, argv);
    QApplication::setApplicationName("Meter");
    TMeterForm MeterForm;
    MeterForm.show();
    return Application.exec();
}
