// The selector in a process of its own, for the test that started programs
// outlive it: it looks for programs in the folder that
// TESS_SELECTOR_PROGRAM_FOLDER names, clicks the upper picture, then "E&xit",
// and ends as Settings ends, through the end of its event loop.

#include "selector/form1.h"

#include "platform/programstart.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

int main(int argc, char **argv)
{
    QApplication App(argc, argv);
    const QString Folder = qEnvironmentVariable("TESS_SELECTOR_PROGRAM_FOLDER");
    if (Folder.isEmpty())
        return 2;
    const platform::ScopedProgramFolder Beside(Folder);
    TForm1 Form1;
    Form1.show();
    QTimer::singleShot(0, &Form1, [&Form1] {
        QTest::mouseClick(Form1.Image1, Qt::LeftButton, {}, {300, 100});
        QTest::mouseClick(Form1.Button1, Qt::LeftButton);
    });
    return App.exec();
}
