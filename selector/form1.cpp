#include "form1.h"

#include "platform/colors.h"
#include "platform/fonts.h"
#include "platform/jpegimage.h"
#include "platform/programstart.h"

#include <QScreen>

namespace {

QImage BoardPicture(const QString &Resource)
{
    TJPEGImage Jpeg;
    QString Error;
    if (!Jpeg.LoadFromFile(Resource, &Error))
        qWarning("%s", qPrintable(Error));
    return Jpeg.Image();
}

void SetFaceColor(QWidget *Widget, TColor Color)
{
    QPalette Palette = Widget->palette();
    Palette.setColor(QPalette::Window, ToQColor(Color));
    Widget->setPalette(Palette);
    Widget->setAutoFillBackground(true);
}

} // namespace

TForm1::TForm1(QWidget *Parent) : QWidget(Parent)
{
    SetupUi();
    FormCreate(this);
}

void TForm1::SetupUi()
{
    setObjectName("Form1");
    // A tool window: small caption, no minimize or maximize, fixed size.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    // Qt lets no tool window end the program; this one is the main window.
    setAttribute(Qt::WA_QuitOnClose);
    setWindowTitle("Setup Selector");
    setFont(SuiteFormFont());
    SetFaceColor(this, clBtnFace);

    Panel1 = new TPanel(this);
    Panel1->setObjectName("Panel1");
    Panel1->setGeometry(0, 0, 606, 241);
    Panel1->SetBevelOuter(bvRaised);
    Panel1->SetBevelWidth(3);
    Panel1->SetCaption("Panel1");
    Panel1->OnMouseDown = [this](auto... Args) { Panel1MouseDown(Args...); };
    Panel1->OnMouseUp = [this](auto... Args) { Panel1MouseUp(Args...); };

    Image1 = new TImage(Panel1);
    Image1->setObjectName("Image1");
    Image1->setGeometry(3, 3, 600, 235);
    Image1->SetAlign(TImage::alLeft);
    Image1->SetAutoSize(true);
    Image1->SetPicture(BoardPicture(":/pictures/larkfield.jpg"));
    Image1->OnMouseDown = Panel1->OnMouseDown;
    Image1->OnMouseUp = Panel1->OnMouseUp;

    Panel2 = new TPanel(this);
    Panel2->setObjectName("Panel2");
    Panel2->setGeometry(0, 240, 321, 185);
    Panel2->SetBevelOuter(bvRaised);
    Panel2->SetBevelWidth(3);
    Panel2->SetCaption("Panel2");
    Panel2->OnMouseDown = [this](auto... Args) { Panel2MouseDown(Args...); };
    Panel2->OnMouseUp = [this](auto... Args) { Panel2MouseUp(Args...); };

    Image2 = new TImage(Panel2);
    Image2->setObjectName("Image2");
    Image2->setGeometry(3, 3, 315, 179);
    Image2->SetAlign(TImage::alClient);
    Image2->SetStretch(true);
    Image2->SetPicture(BoardPicture(":/pictures/wrenfield.jpg"));
    Image2->OnMouseDown = Panel2->OnMouseDown;
    Image2->OnMouseUp = Panel2->OnMouseUp;

    Button1 = new QPushButton("E&xit", this);
    Button1->setObjectName("Button1");
    Button1->setGeometry(480, 392, 75, 25);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(Button1); });

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setGeometry(328, 248, 273, 137);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Tab moves on to the next control, as in every other field of a form.
    Memo1->setTabChangesFocus(true);
    Memo1->setPlainText("Memo1");

    Button2 = new QPushButton("&Calibrate", this);
    Button2->setObjectName("Button2");
    Button2->setGeometry(360, 392, 73, 25);
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(Button2); });

    // The panels take no focus; the tab order runs Exit, memo, Calibrate.
    setTabOrder(Button1, Memo1);
    setTabOrder(Memo1, Button2);

    // The window fits its controls: the union of their rectangles from the
    // client area's origin.
    QRect Extent;
    for (QWidget *Control : {static_cast<QWidget *>(Panel1), static_cast<QWidget *>(Panel2),
                             static_cast<QWidget *>(Button1), static_cast<QWidget *>(Memo1),
                             static_cast<QWidget *>(Button2)})
        Extent |= Control->geometry();
    setFixedSize(Extent.right() + 1, Extent.bottom() + 1);
    PlaceOnScreenCenter();
}

void TForm1::PlaceOnScreenCenter()
{
    const QScreen *Screen = screen();
    if (!Screen)
        return;
    // The middle of the whole screen, halves rounded down, as the old
    // toolkit placed a screen-centred window; not the work area.
    const QRect Area = Screen->geometry();
    move(Area.left() + (Area.width() - width()) / 2, Area.top() + (Area.height() - height()) / 2);
}

void TForm1::FormCreate(QObject *)
{
    const QStringList Lines{
        "Select which type of card to set up.",
        "The top image is for the 16-channel or 8-channel model.  The bottom image is for the 6-channel, "
        "4-channel, or 2-channel model.",
        "This program will execute the appropriate settings program when you click the card's image.",
        // The programs' names on Linux, and where they are found.
        "If there is an error, you can manually run Larkfield for the 16/8 models, or Wrenfield for the "
        "6/4/2 models; both are in the folder of Settings or on your PATH.",
        "The Calibrate button will run Calib, a graphical calibration program capable of calibrating any of "
        "these models.",
    };
    // Replacing the whole text leaves the memo showing its first line.
    Memo1->setPlainText(Lines.join(QLatin1Char('\n')));
}

void TForm1::Panel1MouseDown(QObject *, Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    Panel1->SetBevelOuter(bvLowered);
}

void TForm1::Panel1MouseUp(QObject *, Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    platform::WinExec("Larkfield.exe", platform::SW_SHOWMAXIMIZED);
    Panel1->SetBevelOuter(bvRaised);
}

void TForm1::Panel2MouseDown(QObject *, Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    Panel2->SetBevelOuter(bvLowered);
}

void TForm1::Panel2MouseUp(QObject *, Qt::MouseButton, Qt::KeyboardModifiers, int, int)
{
    platform::WinExec("Wrenfield.exe", platform::SW_SHOWMAXIMIZED);
    Panel2->SetBevelOuter(bvRaised);
}

void TForm1::Button1Click(QObject *) { close(); }

void TForm1::Button2Click(QObject *) { platform::WinExec("Calib.exe", platform::SW_SHOWNORMAL); }
