#include "setupctrls/setupsupporter.h"

#include "setupctrls/helpform.h"
#include "setupctrls/pciform.h"
#include "setupctrls/popuppreload.h"
#include "setupctrls/techform.h"

#include "driver/lltessdrv.h"

#include "platform/application.h"
#include "platform/colors.h"
#include "platform/exception.h"
#include "platform/fonts.h"
#include "platform/timerwindow.h"
#include "platform/windowtools.h"

#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QWindow>

#include <algorithm>

namespace {

const char SupportCRLF[] = "\r\n";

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
                          [this](platform::TMessageEvent &Message) { WndProc(Message); })),
      FCalibration(this, [this] { UpdateTimer(); })
{}

// The windows belong to the main window and outlive nothing of ours; only
// the timer ends here.
TSetupSupporter::~TSetupSupporter() { FWindowHandle->KillTimer(TimerId); }

THelpForm *TSetupSupporter::HelpForm() const { return FHelpForm; }

TTechForm *TSetupSupporter::TechForm() const { return FTechForm; }

TPCIForm *TSetupSupporter::PCIForm() const { return FPCIForm; }

QLabel *TSetupSupporter::HeaderLabel() const { return FHeaderLabel; }

QString TSetupSupporter::FamilyName() const { return FUseCardNameB ? FCardNameB : FCardNameA; }

// The heading is part of the main window's first frame: an idle moment
// before that frame builds it (while the window system is still mapping the
// window) and keeps the hook. Everything else waits for the first idle
// moment after the first paint, so that nothing delays that frame and no
// other window maps before it.
void TSetupSupporter::AppIdle(platform::TApplication *Sender, bool &)
{
    if (MainFormAwaitsFirstPaint()) {
        BuildHeading(platform::Application()->MainForm());
        return;
    }
    if (Sender)
        Sender->SetOnIdle(nullptr);
    CreateSupportWindows();
}

bool TSetupSupporter::MainFormAwaitsFirstPaint()
{
    const QWidget *Main = platform::Application()->MainForm();
    if (!Main || !Main->isVisible() || Main->isMinimized())
        return false;
    const QWindow *Handle = Main->windowHandle();
    return Handle && !Handle->isExposed();
}

void TSetupSupporter::CreateSupportWindows()
{
    QWidget *Main = platform::Application()->MainForm();
    if (FBuilt || !Main)
        return;
    FBuilt = true;
    const QString Family = FamilyName();

    BuildHeading(Main);
    CreateHelpForm(Main);
    CreateTechForm(Main);
    if (OnGetCardString) {
        CreateMenuItem(Main, Family);
        CreatePCIForm(Main, Family);
        SetLinesText(FPCIForm->PCIMemo, FCardLines);
    }

    PreloadPopupResources();

    FShowHelpPending = true;
    UpdateTimer();
}

// The heading with its caption, which tells whether the driver finds a card.
void TSetupSupporter::BuildHeading(QWidget *Main)
{
    if (FHeaderLabel || !Main)
        return;
    const bool Found = OnGetCardString ? QueryCards() : true;
    CreateHeading(Main);
    FHeaderLabel->setText(HeaderCaption(Found));
    FHeaderLabel->resize(FHeaderLabel->width(), FHeaderLabel->sizeHint().height());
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
    FHelpForm = new THelpForm(Main, HelpContent());
    connect(FHelpForm, &THelpForm::TourRequested, this, &TSetupSupporter::TourRequested);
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
bool TSetupSupporter::QueryCards()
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
    FCardLines = Lines;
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

THelpContent TSetupSupporter::HelpContent() const
{
    return {FCompanyName, FamilyName(), FbSeries, FMultiPort, bool(OnGetCardString)};
}

QByteArray TSetupSupporter::HelpText() const { return THelpForm::HelpText(HelpContent()); }

QString TSetupSupporter::SupportText() const
{
    return QStringLiteral("There are several ways to get technical support. First and fastest is "
                          "to skim the relevant sections of the manual. However, some questions "
                          "require personal assistance, and ")
        + FCompanyName + QStringLiteral(" stands ready to provide that help. You can call us ")
        + FCallHow + QStringLiteral(" for any of your product questions.") + SupportCRLF
        + SupportCRLF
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
    if (FCalibration.Calibrating() || FShowHelpPending) {
        if (!FWindowHandle->SetTimer(TimerId, TimerInterval))
            throw platform::EOutOfResources(QStringLiteral("Not enough timers available"));
    }
}

void TSetupSupporter::TimerTick()
{
    if (!FShowHelpPending) {
        FCalibration.Pass();
        return;
    }
    platform::BringToFront(FHelpForm);
    FShowHelpPending = false;
    UpdateTimer();
}
