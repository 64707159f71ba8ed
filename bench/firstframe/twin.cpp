// The bare Qt programs the suite's windows are measured against:
//
//   firstframe_twin main PICTURE
//     a maximized QMainWindow with a menu bar and PICTURE centred in it;
//   firstframe_twin hover PICTURE X Y W H
//     the same, with a bare tool window shown and activated when the pointer
//     enters the area X, Y, W, H of the picture;
//   firstframe_twin plain W H
//     a plain window of that client size.

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPixmap>
#include <QScreen>

#include <cstdlib>
#include <cstring>

namespace {

class THotArea : public QWidget {
public:
    // Area is in the coordinates of the picture, which Parent centres.
    THotArea(QWidget *Parent, QSize Picture, QRect Area)
        : QWidget(Parent), FPicture(Picture), FArea(Area)
    {
        Parent->installEventFilter(this);
        FTool.setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
        FTool.setWindowTitle(QStringLiteral("Output Voltage Range"));
        FTool.resize(250, 206);
        // Where Wrenfield shows its Range popup, clear of the hot area:
        // a tool window under the pointer would take the enter and hide.
        FTool.move(839, 303);
    }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() == QEvent::Resize) {
            const QSize Size = static_cast<QWidget *>(Watched)->size();
            setGeometry(FArea.translated((Size.width() - FPicture.width()) / 2,
                                         (Size.height() - FPicture.height()) / 2));
        }
        return false;
    }
    void enterEvent(QEnterEvent *) override
    {
        FTool.show();
        FTool.activateWindow();
    }
    void leaveEvent(QEvent *) override { FTool.hide(); }

private:
    QSize FPicture;
    QRect FArea;
    QWidget FTool;
};

int Main(int argc, char **argv)
{
    QApplication App(argc, argv);
    const char *Mode = argc > 1 ? argv[1] : "";
    if (std::strcmp(Mode, "plain") == 0 && argc == 4) {
        QWidget Window;
        Window.resize(std::atoi(argv[2]), std::atoi(argv[3]));
        Window.show();
        return App.exec();
    }
    const bool Hover = std::strcmp(Mode, "hover") == 0 && argc == 7;
    if (!Hover && (std::strcmp(Mode, "main") != 0 || argc != 3))
        return 2;

    QMainWindow Window;
    Window.menuBar()->addMenu(QStringLiteral("&File"))->addAction(QStringLiteral("&Exit"));
    Window.menuBar()->addMenu(QStringLiteral("&Help"));
    auto *Picture = new QLabel;
    QPalette Palette = Picture->palette();
    Palette.setColor(QPalette::Window, Qt::white);
    Picture->setPalette(Palette);
    Picture->setAutoFillBackground(true);
    Picture->setAlignment(Qt::AlignCenter);
    const QPixmap Image(QString::fromLocal8Bit(argv[2]));
    Picture->setPixmap(Image);
    Window.setCentralWidget(Picture);
    if (Hover)
        new THotArea(
            Picture, Image.size(),
            QRect(std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6])));
    // Full screen already where no window manager maximizes it.
    Window.setGeometry(Window.screen()->availableGeometry());
    Window.showMaximized();
    return App.exec();
}

} // namespace

int main(int argc, char **argv) { return Main(argc, argv); }
