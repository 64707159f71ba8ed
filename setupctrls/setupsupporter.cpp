#include "setupctrls/setupsupporter.h"

#include "setupctrls/helpform.h"
#include "setupctrls/pciform.h"
#include "setupctrls/techform.h"

#include "driver/lltessdrv.h"

#include "platform/application.h"
#include "platform/button.h"
#include "platform/colors.h"
#include "platform/exception.h"
#include "platform/fonts.h"
#include "platform/messagebox.h"
#include "platform/rtfreader.h"
#include "platform/sysutils.h"
#include "platform/timerwindow.h"
#include "platform/windowtools.h"

#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QTextEdit>

#include <algorithm>

namespace {

const char CRLF[] = "\r\n";

// A memo's Lines.Text: the text split at its line breaks, one line each.
void SetLinesText(QPlainTextEdit *Memo, const QStringList &Lines)
{
    Memo->setPlainText(Lines.join(u'\n'));
}

QStringList SplitLines(const QString &Text)
{
    static const QRegularExpression Break(QStringLiteral("\r\n|\r|\n"));
    QStringList Lines = Text.split(Break);
    // A break at the very end makes no empty last line.
    if (Lines.size() > 1 && Lines.last().isEmpty())
        Lines.removeLast();
    return Lines;
}

// A value in RTF: the characters that structure the text are escaped, and
// anything outside ASCII is written as a Unicode escape, with "?" for
// readers that skip it.
QByteArray RtfText(const QString &Text)
{
    QByteArray Result;
    for (const QChar C : Text) {
        const char16_t U = C.unicode();
        if (U == u'\\' || U == u'{' || U == u'}') {
            Result += '\\';
            Result += static_cast<char>(U);
        } else if (U < 0x80) {
            Result += static_cast<char>(U);
        } else {
            Result += "\\u" + QByteArray::number(static_cast<int16_t>(U)) + '?';
        }
    }
    return Result;
}

QPlainTextEdit *MakeMemo(QWidget *Parent, const char *Name)
{
    auto *Memo = new QPlainTextEdit(Parent);
    Memo->setObjectName(QLatin1String(Name));
    Memo->setGeometry(8, 8, 305, 89);
    Memo->setReadOnly(true);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return Memo;
}

// The Close button of a window whose only other control is Memo.
QPushButton *MakeCloseButton(TSupportForm *Form, QWidget *Memo, int Left)
{
    auto *Button = new QPushButton(QStringLiteral("Close"), Form);
    Button->setObjectName(QStringLiteral("CloseButton"));
    Button->setGeometry(Left, 105, 73, 25);
    Form->SetCancelButton(Button);
    // First in the tab order: it has the focus when the window opens.
    QWidget::setTabOrder(Button, Memo);
    Button->setFocus();
    return Button;
}

} // namespace

TSetupSupporter::TSetupSupporter(QObject *Owner)
    : QObject(Owner), FWindowHandle(std::make_unique<platform::TTimerWindow>(
                          [this](platform::TMessageEvent &Message) { WndProc(Message); }))
{}

// The windows belong to the main window and outlive nothing of ours; only
// the timer ends here.
TSetupSupporter::~TSetupSupporter()
{
    FCalibrating = false;
    FWindowHandle->KillTimer(TimerId);
}

void TSetupSupporter::SetOnBeginCalib(TNotifyEvent Value)
{
    FOnBeginCalib = std::move(Value);
    UpdateTimer();
}

THelpForm *TSetupSupporter::HelpForm() const { return FHelpForm; }

TTechForm *TSetupSupporter::TechForm() const { return FTechForm; }

TPCIForm *TSetupSupporter::PCIForm() const { return FPCIForm; }

QLabel *TSetupSupporter::HeaderLabel() const { return FHeaderLabel; }

QString TSetupSupporter::FamilyName() const { return FUseCardNameB ? FCardNameB : FCardNameA; }

void TSetupSupporter::AppIdle(platform::TApplication *Sender, bool &)
{
    if (Sender)
        Sender->SetOnIdle(nullptr);
    CreateSupportWindows();
}

void TSetupSupporter::CreateSupportWindows()
{
    QWidget *Main = platform::Application()->MainForm();
    if (FBuilt || !Main)
        return;
    FBuilt = true;
    const QString Family = FamilyName();

    CreateHeading(Main);
    CreateHelpForm(Main);
    CreateTechForm(Main);
    bool Found = true;
    if (OnGetCardString) {
        CreateMenuItem(Main, Family);
        CreatePCIForm(Main, Family);
        Found = ListCards();
    }
    FHeaderLabel->setText(HeaderCaption(Found));
    FHeaderLabel->resize(FHeaderLabel->width(), FHeaderLabel->sizeHint().height());

    FShowHelpPending = true;
    UpdateTimer();
}

// A label across the top of the main window's client area.
void TSetupSupporter::CreateHeading(QWidget *Main)
{
    QWidget *Client = platform::ClientArea(Main);
    FHeaderLabel = new QLabel(Client);
    FHeaderLabel->setObjectName(QStringLiteral("HeaderLabel"));
    FHeaderLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    FHeaderLabel->setFont(OldFontPt(QStringLiteral("Tahoma"), 18, true));
    QPalette Palette = FHeaderLabel->palette();
    Palette.setColor(QPalette::WindowText, ToQColor(clBlack));
    FHeaderLabel->setPalette(Palette);
    FHeaderLabel->setGeometry(0, 0, Client->width(), FHeaderLabel->sizeHint().height());
    FHeaderLabel->show();
    Client->installEventFilter(this);
}

bool TSetupSupporter::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Event->type() == QEvent::Resize && FHeaderLabel && Watched == FHeaderLabel->parent())
        FHeaderLabel->resize(static_cast<QWidget *>(Watched)->width(), FHeaderLabel->height());
    return QObject::eventFilter(Watched, Event);
}

void TSetupSupporter::CreateHelpForm(QWidget *Main)
{
    auto *Form = new THelpForm(Main);
    FHelpForm = Form;
    Form->setObjectName(QStringLiteral("HelpForm"));
    Form->setWindowTitle(QStringLiteral("Instructions for Settings utility"));
    Form->SetPosition(TSupportForm::poMainFormCenter);

    Form->HelpLabel = new QLabel(QStringLiteral("How to use this program"), Form);
    Form->HelpLabel->setObjectName(QStringLiteral("HelpLabel"));
    Form->HelpLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Form->HelpLabel->setFont(OldFontPt(QStringLiteral("Verdana"), 12, true));
    Form->HelpLabel->resize(Form->HelpLabel->sizeHint());
    Form->AlignTop(Form->HelpLabel);

    Form->HelpRich = new QTextEdit(Form);
    Form->HelpRich->setObjectName(QStringLiteral("HelpRich"));
    Form->HelpRich->setGeometry(0, 24, 305, 73);
    Form->HelpRich->setReadOnly(true);
    Form->HelpRich->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Form->HelpRich->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette Palette = Form->HelpRich->palette();
    Palette.setColor(QPalette::Base, ToQColor(0x00DDDDDD));
    Form->HelpRich->setPalette(Palette);
    QString Problem;
    if (!platform::TRtfReader::Load(HelpText(), Form->HelpRich->document(), &Problem))
        qWarning("The help text could not be read in full: %s", qPrintable(Problem));
    // The text is read from its beginning.
    Form->HelpRich->moveCursor(QTextCursor::Start);

    Form->StartButton = new QPushButton(QStringLiteral("Start"), Form);
    Form->StartButton->setObjectName(QStringLiteral("StartButton"));
    Form->StartButton->setDefault(true);
    Form->StartButton->setGeometry(0, 105, 173, 25);
    Form->SetDefaultButton(Form->StartButton);
    Form->SetCancelButton(Form->StartButton);
    QWidget::setTabOrder(Form->StartButton, Form->HelpRich);
    Form->StartButton->setFocus();
    connect(Form->StartButton, &QPushButton::clicked, Form,
            [Form] { Form->StartButtonClick(Form->StartButton); });

    Form->SetClientSize(Form->HelpRich->width(), Form->height());
    Form->FitToControls();
    Form->SetClientSize(Form->width(), Form->height() + 8);

    Form->Anchor(Form->HelpRich, akLeft | akTop | akRight | akBottom);
    Form->StartButton->move((Form->width() - Form->StartButton->width()) / 2,
                            Form->StartButton->y());
    Form->Anchor(Form->StartButton, akBottom);

    const QSize Screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->size()
                                                          : QSize(800, 600);
    const double F = ScaleFactor(Screen.width(), Screen.height());
    Form->SetClientSize(static_cast<int>(platform::Round(Form->width() * F)), Form->height());
    Form->SetClientSize(Form->width(), static_cast<int>(platform::Round(Form->height() * F)));
}

void TSetupSupporter::CreateTechForm(QWidget *Main)
{
    auto *Form = new TTechForm(Main);
    FTechForm = Form;
    Form->setObjectName(QStringLiteral("TechForm"));
    Form->setWindowTitle(QStringLiteral("Technical Support"));
    Form->SetPosition(TSupportForm::poMainFormCenter);

    Form->TechMemo = MakeMemo(Form, "TechMemo");
    SetLinesText(Form->TechMemo, SplitLines(SupportText()));
    Form->CloseButton = MakeCloseButton(Form, Form->TechMemo, 165);
    connect(Form->CloseButton, &QPushButton::clicked, this,
            [this, Form] { CloseButtonClick(Form->CloseButton); });

    Form->FitToControls();
    Form->Anchor(Form->TechMemo, akLeft | akTop | akRight | akBottom);
    Form->CloseButton->move((Form->width() - Form->CloseButton->width()) / 2,
                            Form->CloseButton->y());
    Form->Anchor(Form->CloseButton, akBottom);
}

// "Display <family> Cards Installed" at the top of the menu captioned
// exactly "&File", when the main window has one.
void TSetupSupporter::CreateMenuItem(QWidget *Main, const QString &Family)
{
    auto *Window = qobject_cast<QMainWindow *>(Main);
    auto *Bar = Window ? qobject_cast<QMenuBar *>(Window->menuWidget()) : nullptr;
    if (!Bar)
        return;
    for (QAction *TopItem : Bar->actions()) {
        QMenu *File = TopItem->menu();
        if (TopItem->text() != QLatin1String("&File") || !File)
            continue;
        auto *Item = new QAction(QStringLiteral("Display %1 Cards Installed").arg(Family), File);
        Item->setObjectName(QStringLiteral("DisplayPCI"));
        connect(Item, &QAction::triggered, this, [this, Item] { DisplayPCIClick(Item); });
        File->insertAction(File->actions().value(0), Item);
        return;
    }
}

void TSetupSupporter::CreatePCIForm(QWidget *Main, const QString &Family)
{
    auto *Form = new TPCIForm(Main);
    FPCIForm = Form;
    Form->setObjectName(QStringLiteral("PCIForm"));
    Form->setWindowTitle(Family + QStringLiteral(" Cards installed"));
    Form->SetPosition(TSupportForm::poMainFormCenter);
    // Shown at once; its controls follow.
    Form->show();

    Form->PCIMemo = MakeMemo(Form, "PCIMemo");
    Form->PCIMemo->setFont(OldFontPt(QStringLiteral("Tahoma"), 10, true));
    Form->PCIMemo->show();
    // Centred on the new window's width; not centred again after fitting.
    Form->CloseButton = MakeCloseButton(Form, Form->PCIMemo, (Form->width() - 73) / 2);
    Form->CloseButton->show();
    // A hidden control cannot take the focus: given again now it is shown.
    Form->CloseButton->setFocus();
    connect(Form->CloseButton, &QPushButton::clicked, this,
            [this, Form] { CloseButtonClick(Form->CloseButton); });

    Form->FitToControls();
    Form->Anchor(Form->PCIMemo, akLeft | akTop | akRight | akBottom);
    Form->Anchor(Form->CloseButton, akBottom);
    // It was centred at its first size, before the fitting.
    Form->CenterOnOwner();
}

// Asks the driver for the card count and the host for each card's
// description. True when at least one card was described.
bool TSetupSupporter::ListCards()
{
    LLTESSDRV::LoadDriverLibrary();
    const int32_t Reported = LLTESSDRV::GetNumCards ? LLTESSDRV::GetNumCards() : 0;
    const int Listed = ListedCardCount(Reported);

    QStringList Lines;
    bool Found = false;
    for (int CardIndex = 0; CardIndex < Listed && OnGetCardString; ++CardIndex) {
        const QString S = OnGetCardString(this, CardIndex);
        if (!S.isEmpty()) {
            Lines << SplitLines(S);
            Found = true;
        }
    }
    if (!Found)
        Lines = QStringList{QStringLiteral("No Card Found")};
    if (Listed < Reported)
        Lines << QStringLiteral("(The driver reports %1 cards; the first %2 are listed.)")
                     .arg(Reported)
                     .arg(Listed);
    SetLinesText(FPCIForm->PCIMemo, Lines);
    return Found;
}

int TSetupSupporter::ListedCardCount(int32_t Reported)
{
    return std::clamp<int32_t>(Reported, 0, MaxListedCards);
}

QString TSetupSupporter::HeaderCaption(bool Found) const
{
    const QString Family = FamilyName();
    if (Found)
        return Family + (FbSeries ? QStringLiteral(" Series") : QString())
            + QStringLiteral(" Settings Program");
    return QStringLiteral("No ") + Family + (FbSeries ? QStringLiteral(" Series Card") : QString())
        + QStringLiteral(" Found");
}

double TSetupSupporter::ScaleFactor(int ScreenWidth, int ScreenHeight)
{
    return std::max(1.0, std::min(ScreenHeight / 450.0, ScreenWidth / 800.0));
}

QByteArray TSetupSupporter::HelpText() const
{
    const QByteArray Family = RtfText(FamilyName());
    QByteArray Rtf;
    Rtf += "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fswiss\\fprq2\\fcharset0 "
           "Verdana;}}{\\colortbl\\red64\\green64\\blue64;\\red255\\green255\\blue64;\\red64\\green64"
           "\\blue255;\\red255\\green64\\blue64;}\\viewkind4\\uc1\\pard\\f0\\fs32\\cf0";
    Rtf += CRLF;
    Rtf += "{\\b ";
    Rtf += RtfText(FCompanyName) + ' ' + Family;
    if (FbSeries)
        Rtf += " Series";
    Rtf += " Settings Program}\\par\\par\\fs24";
    Rtf += CRLF;
    Rtf += "This program will help you configure the option jumpers and settings associated with "
           "this product. You should have the product in-hand when first using this "
           "program.\\par\\par";
    Rtf += CRLF;
    Rtf += "{\\cf1\\fs24\\b Yellow circles} provide information on configuring jumpers and "
           "switches.\\par\\par";
    Rtf += CRLF;
    Rtf += "{\\cf2\\fs24\\b Blue circles} are informational only. They provide information on "
           "standard and optional features of the product family.\\par\\par";
    Rtf += CRLF;
    Rtf += "{\\cf3\\fs24\\b Red circles} handle calibration and types of configuration that "
           "require actually controlling the hardware device. Run this settings program again "
           "once the card is installed. ";
    Rtf += "Repeat the {\\cf1 setup circles} (using the same settings) to configure this program, "
           "then perform the {\\cf3 calibration circles}.\\par\\par";
    Rtf += CRLF;
    Rtf += "Mouse over the highlight circles to see configuration or information popups for {\\cf1 "
           "setup}, {\\cf2 features}, and {\\cf3 calibration}. Click a highlight circle to make its "
           "popup remain on-screen. ";
    Rtf += "You can have all or as many of these popups onscreen at the same time as you "
           "desire.\\par\\par";
    Rtf += CRLF;
    if (FMultiPort) {
        Rtf += "{\\fs32\\b Note:} Make sure to set the jumpers for each option group \\emdash  the "
               "configuration options for each port are handled identically; ";
        Rtf += "this program only shows the setup once, but you need to perform this setup for "
               "each group of options on your device.\\par\\par";
        Rtf += CRLF;
    }
    if (OnGetCardString) {
        Rtf += "To see a list of " + Family + " cards installed, click \"Display " + Family
            + " Cards Installed\" under the File menu.\\par\\par";
        Rtf += CRLF;
    }
    Rtf += "}";
    return Rtf;
}

QString TSetupSupporter::SupportText() const
{
    return QStringLiteral("There are several ways to get technical support. First and fastest is "
                          "to skim the relevant sections of the manual. However, some questions "
                          "require personal assistance, and ")
        + FCompanyName + QStringLiteral(" stands ready to provide that help. You can call us ")
        + FCallHow + QStringLiteral(" for any of your product questions.") + CRLF + CRLF
        + QStringLiteral("In order to provide the best and fastest support possible, we ask that "
                         "you be at your computer when you call, and have the ")
        + FCompanyName + QStringLiteral(" product manual and Softlane CD at hand.");
}

void TSetupSupporter::DisplayPCIClick(QObject *) { platform::BringToFront(FPCIForm); }

void TSetupSupporter::CloseButtonClick(QObject *Sender)
{
    auto *Control = qobject_cast<QWidget *>(Sender);
    if (Control && Control->parentWidget())
        Control->parentWidget()->hide();
}

// The hidden window's procedure. Qt does not deliver a timer again while its
// previous tick still runs (an exception's message box runs an event loop of
// its own), so passes and their boxes never pile up.
void TSetupSupporter::WndProc(platform::TMessageEvent &Message)
{
    if (Message.Msg != platform::WM_TIMER) {
        platform::TTimerWindow::DefWindowProc(Message);
        return;
    }
    try {
        TimerTick();
    } catch (...) {
        platform::Application()->HandleException(this);
    }
}

void TSetupSupporter::UpdateTimer()
{
    FWindowHandle->KillTimer(TimerId);
    if (FCalibrating || FShowHelpPending) {
        if (!FWindowHandle->SetTimer(TimerId, TimerInterval))
            throw platform::EOutOfResources(QStringLiteral("Not enough timers available"));
    }
}

void TSetupSupporter::TimerTick()
{
    if (!FShowHelpPending) {
        CalibrationPass();
        return;
    }
    platform::BringToFront(FHelpForm);
    FShowHelpPending = false;
    UpdateTimer();
}

void TSetupSupporter::SetCalibrating(bool Value)
{
    if (Value == FCalibrating)
        return;
    FCalibrating = Value;
    UpdateTimer();
}

void TSetupSupporter::BeginCalibration()
{
    if (FChangeButtons)
        SetDisplayButtons(QStringLiteral("Stop"), OnStopButtonClick);
    SetCalibrating(true);
}

void TSetupSupporter::EndCalibration()
{
    if (FChangeButtons)
        SetDisplayButtons(QStringLiteral("Start"), OnStartButtonClick);
    SetCalibrating(false);
}

void TSetupSupporter::SetDisplayButtons(const QString &Caption, const TNotifyEvent &OnClick)
{
    for (const TCalibDisplay &Display : FCalibDisplays) {
        if (TButton *Button = Display.Button ? Display.Button() : nullptr) {
            Button->OnClick = OnClick;
            Button->setText(Caption);
        }
    }
}

void TSetupSupporter::SetChannelLine(uint8_t Channel, const QString &S)
{
    const QString Line = QStringLiteral("Channel %1\t%2").arg(int(Channel)).arg(S);
    for (const TCalibDisplay &Display : FCalibDisplays) {
        QComboBox *Combo = Display.ChannelCombo ? Display.ChannelCombo() : nullptr;
        if (Combo && Channel < Combo->count())
            Combo->setItemText(Channel, Line);
    }
}

bool TSetupSupporter::AddCalibDisplay(TCalibDisplay Display)
{
    if (CalibDisplayCount() >= MaxCalibDisplays)
        return false;
    FCalibDisplays.push_back(std::move(Display));
    return true;
}

void TSetupSupporter::CalibrationPass()
{
    if (FOnBeginCalib)
        FOnBeginCalib(this);
    if (!OnGetCalibString) {
        SetCalibrating(false);
        platform::MessageBox(
            platform::Application()->MainForm(),
            QStringLiteral("Error: calibration begun, but OnGetCalibString isn't assigned."),
            QStringLiteral("OnGetCalibString Not Assigned"),
            platform::MB_OK | platform::MB_ICONWARNING | platform::MB_SETFOREGROUND
                | platform::MB_TOPMOST);
        EndCalibration();
        return;
    }
    for (const TCalibDisplay &Display : FCalibDisplays) {
        if (QWidget *Control = Display.HideOnPass ? Display.HideOnPass() : nullptr)
            Control->hide();
    }
    // A copy: the handler may replace itself during the pass.
    const TCalibEvent GetCalibString = OnGetCalibString;
    bool ItsAllBad = true;
    for (int Channel = 0; Channel < FChannels; ++Channel) {
        const QString S = GetCalibString(this, static_cast<uint8_t>(Channel), ItsAllBad);
        SetChannelLine(static_cast<uint8_t>(Channel), S);
    }
    if (!ItsAllBad)
        return;
    SetCalibrating(false);
    const int Answer = platform::MessageBox(
        platform::Application()->MainForm(),
        QStringLiteral(
            "Total A/D failure. The card may not be installed, or it may be installed at "
            "a different base address."),
        QStringLiteral("Total A/D failure"),
        platform::MB_RETRYCANCEL | platform::MB_ICONWARNING | platform::MB_DEFBUTTON2
            | platform::MB_SETFOREGROUND | platform::MB_TOPMOST);
    if (Answer == platform::IDRETRY)
        SetCalibrating(true);
    else
        EndCalibration();
}
