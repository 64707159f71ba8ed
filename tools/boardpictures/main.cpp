// Draws the two setup programs' board pictures and writes them as
// progressive JPEGs into the folder given on the command line:
//   boardpictures setup/pictures
// The build does not run it; its output is committed.

#include <cstdio>

#include <QDir>
#include <QGuiApplication>

#include "boards.h"
#include "platform/jpegimage.h"

using namespace boardpictures;

int main(int argc, char **argv)
{
    // Fonts need a GUI application; no window is ever shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication App(argc, argv);
    const QStringList Args = App.arguments();
    if (Args.size() != 2) {
        std::fprintf(stderr, "usage: boardpictures <output folder>\n");
        return 2;
    }
    const QDir Folder(Args.at(1));
    if (!Folder.exists()) {
        std::fprintf(stderr, "boardpictures: %s: no such folder\n", qPrintable(Args.at(1)));
        return 1;
    }
    const struct {
        TBoardLayout Layout;
        QImage (*Draw)(const TBoardLayout &);
    } Boards[] = {{WrenfieldLayout(), DrawWrenfield}, {LarkfieldLayout(), DrawLarkfield}};
    for (const auto &Board : Boards) {
        TJPEGImage Jpeg;
        Jpeg.Assign(Board.Draw(Board.Layout));
        Jpeg.SetProgressiveEncoding(true);
        Jpeg.SetCompressionQuality(92);
        const QString Path = Folder.filePath(Board.Layout.FileName);
        QString Error;
        if (!Jpeg.SaveToFile(Path, &Error)) {
            std::fprintf(stderr, "boardpictures: %s\n", qPrintable(Error));
            return 1;
        }
        std::printf("%s: %d x %d\n", qPrintable(Path), Jpeg.Width(), Jpeg.Height());
    }
    return 0;
}
