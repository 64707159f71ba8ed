// The bare Qt programs the suite's windows are measured against:
//
//   firstframe_twin main PICTURE
//     a maximized QMainWindow with a menu bar and PICTURE centred in it;
//   firstframe_twin hover PICTURE X Y W H
//     the same, with a bare tool window shown and activated when the pointer
//     enters the area X, Y, W, H of the picture;
//   firstframe_twin plain W H
//     a plain window of that client size;
//   firstframe_twin rows N
//     the outputs window's widgets for N channels in a plain window, its rows
//     disabled and empty as while a calibration holds the card.

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QVBoxLayout>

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

void AddRow(QGridLayout *Grid, int Row)
{
    const QString Unknown = QStringLiteral("\u2014");
    Grid->addWidget(new QLabel(QString::number(Row - 1)), Row, 0, Qt::AlignRight);
    Grid->addWidget(new QLabel(Unknown), Row, 1);
    auto *Value = new QDoubleSpinBox;
    Value->setRange(0, 0);
    Value->setSpecialValueText(QStringLiteral(" "));
    Value->setMinimumWidth(Value->fontMetrics().horizontalAdvance(" -10.0000 mA ") + 24);
    Grid->addWidget(Value, Row, 2);
    auto *Slider = new QSlider(Qt::Horizontal);
    Slider->setMinimumWidth(200);
    Grid->addWidget(Slider, Row, 3);
    auto *Code = new QLabel(Unknown);
    Code->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Code->setMinimumWidth(Code->fontMetrics().horizontalAdvance("00000"));
    Grid->addWidget(Code, Row, 4);
    Grid->addWidget(new QLabel(Unknown), Row, 5);
}

int Rows(QApplication &App, int Count)
{
    QWidget Window;
    Window.setWindowTitle(QStringLiteral("Outputs"));
    auto *Layout = new QVBoxLayout(&Window);
    auto *CardLine = new QHBoxLayout;
    auto *Caption = new QLabel(QStringLiteral("&Card:"));
    CardLine->addWidget(Caption);
    auto *Cards = new QComboBox;
    Caption->setBuddy(Cards);
    Cards->addItem(QStringLiteral("BASE: D000:D400:16"));
    CardLine->addWidget(Cards);
    CardLine->addStretch();
    Layout->addLayout(CardLine);
    auto *Note = new QLabel(QStringLiteral(
        "card 'D000:D400': card 0 (BASE: D000:D400:16) is being calibrated by another program; "
        "try again when it is done"));
    Note->setWordWrap(true);
    Layout->addWidget(Note);
    auto *Panel = new QWidget;
    Panel->setEnabled(false);
    auto *Grid = new QGridLayout(Panel);
    Grid->setContentsMargins(0, 0, 0, 0);
    int Column = 0;
    for (const char *Heading : {"Channel", "Range", "Value", "", "Code", "Calibration"})
        Grid->addWidget(new QLabel(QString::fromLatin1(Heading)), 0, Column++);
    Grid->setColumnStretch(3, 1);
    for (int Row = 1; Row <= Count; ++Row)
        AddRow(Grid, Row);
    Layout->addWidget(Panel);
    auto *ButtonLine = new QHBoxLayout;
    auto *Zero = new QPushButton(QStringLiteral("All to &zero"));
    Zero->setEnabled(false);
    ButtonLine->addWidget(Zero);
    ButtonLine->addStretch();
    Layout->addLayout(ButtonLine);
    auto *Status = new QLabel;
    Status->setWordWrap(true);
    Layout->addWidget(Status);
    Layout->addStretch();
    Window.show();
    return App.exec();
}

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
    if (std::strcmp(Mode, "rows") == 0 && argc == 3)
        return Rows(App, std::atoi(argv[2]));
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
