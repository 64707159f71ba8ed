#include "mainfrm.h"

#include "calibration/carditemmeta.h"
#include "calibration/rangeswitches.h"
#include "cardaccess/writemarker.h"
#include "platform/fonts.h"
#include "platform/image.h"
#include "platform/messagebox.h"
#include "tessbus/statefolder.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QTextCursor>
#include <QTimer>

namespace {

const QString FormFont = QStringLiteral("MS Sans Serif");
constexpr int ClientWidth = 622;
constexpr int StoredClientHeight = 393;
constexpr int PanelHeight = 65;

QLabel *MakeLabel(QWidget *Parent, const char *Name, QRect Geometry, const QString &Caption,
                  int FontHeight)
{
    auto *Label = new QLabel(Caption, Parent);
    Label->setObjectName(QString::fromLatin1(Name));
    if (FontHeight != 0)
        Label->setFont(OldFont(FormFont, -FontHeight));
    Label->setGeometry(Geometry);
    // Labels size themselves to their captions; an empty one keeps its place.
    if (!Caption.isEmpty())
        Label->adjustSize();
    return Label;
}

QPushButton *MakeButton(QWidget *Parent, const char *Name, QRect Geometry, const QString &Caption,
                        bool Enabled)
{
    auto *Button = new QPushButton(Caption, Parent);
    Button->setObjectName(QString::fromLatin1(Name));
    Button->setGeometry(Geometry);
    Button->setEnabled(Enabled);
    return Button;
}

} // namespace

TMainFrm::TMainFrm(QWidget *Parent) : QWidget(Parent)
{
    SetupUi();
    FormCreate();
}

// The window as stored: every component at its place, in the stored order.
void TMainFrm::SetupUi()
{
    setObjectName("MainFrm");
    setWindowTitle("PCI-VRX-16 Calibration Program");
    // A dialog border: fixed size, no minimise or maximise.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(OldFont(FormFont, -11));
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    setFixedSize(ClientWidth, StoredClientHeight);

    CardName = MakeLabel(this, "CardName", {44, 8, 281, 29}, "PCI-VRX-16/8 Calibration", 24);
    QPalette Black = CardName->palette();
    Black.setColor(QPalette::WindowText, Qt::black);
    CardName->setPalette(Black);

    AddressList = new QComboBox(this);
    AddressList->setObjectName("AddressList");
    AddressList->setGeometry(200, 56, 145, 21);
    connect(AddressList, &QComboBox::activated, this, [this] { AddressListChange(); });

    Label1 = MakeLabel(this, "Label1", {43, 62, 140, 16}, "Select card to calibrate.", 13);
    CalibLabel = MakeLabel(this, "CalibLabel", {32, 80, 3, 16}, QString(), 13);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName("Memo1");
    Memo1->setGeometry(392, 16, 225, 105);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Its one stored line is empty: the empty document is that line.

    RangeLabel = MakeLabel(this, "RangeLabel", {32, 88, 340, 16},
                           "Select the range for each channel and click the Set button.", 13);
    RangeLabel3 = MakeLabel(this, "RangeLabel3", {32, 104, 314, 16},
                            "The diagram will change to show the switch positions.", 13);
    CalibLabel2 = MakeLabel(this, "CalibLabel2", {32, 96, 3, 16}, QString(), 13);

    timer = new QTimer(this);
    timer->setObjectName("timer");
    timer->setInterval(100);
    connect(timer, &QTimer::timeout, this, &TMainFrm::timerTimer);

    Panel3 = new QWidget(this);
    Panel3->setObjectName("Panel3");
    Panel3->setGeometry(0, StoredClientHeight - PanelHeight, ClientWidth, PanelHeight);

    RangesImage = new TImage(Panel3);
    RangesImage->setObjectName("RangesImage");
    RangesImage->setGeometry(544, 11, 32, 30);

    ExitButton = MakeButton(Panel3, "ExitButton", {88, 37, 154, 23}, "EXIT PROGRAM", true);
    ExitButton->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    connect(ExitButton, &QPushButton::clicked, this, &TMainFrm::ExitButtonClick);
    ZeroButton = MakeButton(Panel3, "ZeroButton", {24, 8, 75, 25}, "Zero", false);
    connect(ZeroButton, &QPushButton::clicked, this, &TMainFrm::ZeroButtonClick);
    FSVButton = MakeButton(Panel3, "FSVButton", {120, 8, 75, 25}, "Full Scale", false);
    connect(FSVButton, &QPushButton::clicked, this, &TMainFrm::FSVButtonClick);
    DoneButton = MakeButton(Panel3, "DoneButton", {216, 8, 75, 25}, "Done", false);
    connect(DoneButton, &QPushButton::clicked, this, &TMainFrm::DoneButtonClick);
    RangesButton = MakeButton(Panel3, "RangesButton", {384, 8, 83, 25}, "Set All Ranges", false);
    connect(RangesButton, &QPushButton::clicked, this, &TMainFrm::RangesButtonClick);

    // Select-only: typed text could not name a range.
    RangesBox = new QComboBox(Panel3);
    RangesBox->setObjectName("RangesBox");
    RangesBox->setGeometry(472, 12, 65, 21);
    RangesBox->addItems(RangeNames());
    connect(RangesBox, &QComboBox::activated, this, [this] { RangesBoxChange(); });

    RangeLabel2 = MakeLabel(this, "RangeLabel2", {80, 133, 32, 13}, "Range", 0);

    SetTabOrder();
}

void TMainFrm::SetTabOrder()
{
    setTabOrder(AddressList, Memo1);
    setTabOrder(Memo1, ExitButton);
    setTabOrder(ExitButton, ZeroButton);
    setTabOrder(ZeroButton, FSVButton);
    setTabOrder(FSVButton, DoneButton);
    setTabOrder(DoneButton, RangesButton);
    setTabOrder(RangesButton, RangesBox);
}

void TMainFrm::FormCreate()
{
    FState.Phase = cpRanges;
    FState.LastChannel = -1;
    FState.CardFound = false;

    // A driver is outside our control: a count beyond any real machine
    // would freeze the program, so only the first cards are asked for.
    for (const TCardItem &Item : TCardItem::ListCards(MaxListedCards)) {
        AddressList->addItem(QString::fromStdString(Item.Text()), QVariant::fromValue(Item));
        FState.CardFound = true;
    }

    if (!FState.CardFound) {
        Memo1->setPlainText(
            "No Card Found!\n"
            "This may mean the card is not installed, or that TESSDRV is not installed, or the card you "
            "have installed is not a PCI-ANVO card.\n"
            "If you are uncertain if VEXBUS is installed, please run Cardscout.EXE.");
        AddressList->addItem("No Card Found");
    }
    RangesButton->setEnabled(FState.CardFound);
    AddressList->setCurrentIndex(0);
    RangesBox->setCurrentIndex(0);
    if (FState.CardFound)
        CreateChannelRows();
    AddressListChange();
}

void TMainFrm::AddressListChange()
{
    if (!FState.CardFound) {
        // At start the window is not on screen yet: the box then centres on
        // the screen rather than over the window's unplaced frame.
        platform::MessageBox(
            isVisible() ? this : nullptr,
            "This program requires that the PCI-VRX-X be installed.  It was not found.",
            "Error: Card Not Found", platform::MB_OK);
        return;
    }
    // A running timer takes its lock along to the new card; when that card
    // is in use, the old one stays chosen.
    const int Index = AddressList->currentIndex();
    TCardLock NewCardLock;
    if (FCardLock.Held() && Index != FCardIndex && !LockCard(Index, &NewCardLock)) {
        AddressList->setCurrentIndex(FCardIndex);
        return;
    }
    if (FState.FirstSelection) {
        FState.FirstSelection = false;
    } else {
        // The previous card's codes, while the state still describes it.
        StoreCalValues();
        AddMemoLine("New Card Selected: " + AddressList->currentText());
    }
    if (NewCardLock.Held())
        FCardLock = std::move(NewCardLock);
    FCardIndex = Index;

    const auto Item = AddressList->itemData(Index).value<TCardItem>();
    FState.CardBase = Item.CardBase;
    FState.CalBase = Item.CalBase;
    CardName->setText(QString::fromStdString(Item.Heading()));
    CardName->adjustSize();
    FState.LastChannel = Item.LastChannel;
    FHistory.emplace(QString::fromStdString(tessbus::StateDirectory()), Item);
    TellInterruptedWrite(QString::fromStdString(Item.Text()));
    Registers().ReadStatus();

    FState.Phase = cpRanges;
    UpdateChannels();
    SetClientHeight((FState.LastChannel / 4) * 40 + 273);
}

// A write to the card that a killed program left unfinished, with the
// backup that undoes it, is told when the card is chosen.
void TMainFrm::TellInterruptedWrite(const QString &CardText)
{
    const std::optional<TWriteMarker::TInfo> Left
        = TWriteMarker(FHistory->MarkerPath().toStdString()).Find();
    if (!Left)
        return;
    QString Notice = QString::fromStdString(TWriteMarker::Notice(*Left));
    Notice[0] = Notice[0].toUpper();
    // At start the window is not on screen yet (see AddressListChange).
    platform::MessageBox(isVisible() ? this : nullptr, CardText + "\n\n" + Notice + ".",
                         "Interrupted Write", platform::MB_OK | platform::MB_ICONWARNING);
}

// A line after the memo's last, even when that is the stored empty line, and
// scrolled into view.
void TMainFrm::AddMemoLine(const QString &Line)
{
    QTextCursor Cursor(Memo1->document());
    Cursor.movePosition(QTextCursor::End);
    Cursor.insertBlock();
    Cursor.insertText(Line);
    Memo1->setTextCursor(Cursor);
    Memo1->ensureCursorVisible();
}

// Takes the exclusive lock of the listed card at Index into Lock; false after
// telling the user who holds it, so that the caller can stay where it was.
bool TMainFrm::LockCard(int Index, TCardLock *Lock)
{
    const auto Item = AddressList->itemData(Index).value<TCardItem>();
    const QString Card = QString::fromStdString(Item.Text());
    std::string Why;
    switch (Lock->Take(Item, TCardLock::lmExclusive, "Calib", &Why)) {
    case TCardLock::lrTaken:
        return true;
    case TCardLock::lrBusy:
        platform::MessageBox(this,
                             QStringLiteral("The card %1 is in use by %2. Close it and try again.")
                                 .arg(Card, QString::fromStdString(Why)),
                             "Card in use", platform::MB_OK | platform::MB_ICONWARNING);
        return false;
    case TCardLock::lrFailed:
        break;
    }
    platform::MessageBox(this,
                         QStringLiteral("The card %1 cannot be locked against other programs: %2.")
                             .arg(Card, QString::fromStdString(Why)),
                         "Card Lock", platform::MB_OK | platform::MB_ICONWARNING);
    return false;
}

void TMainFrm::ExitButtonClick() { close(); }

// A closed window drives no card, so the card is free for other programs.
void TMainFrm::closeEvent(QCloseEvent *Event)
{
    timer->stop();
    FCardLock.Release();
    QWidget::closeEvent(Event);
}

void TMainFrm::SetClientHeight(int Height) { setFixedSize(ClientWidth, Height); }

// Panel3 is aligned to the bottom of the window.
void TMainFrm::resizeEvent(QResizeEvent *Event)
{
    QWidget::resizeEvent(Event);
    Panel3->setGeometry(0, height() - PanelHeight, ClientWidth, PanelHeight);
}

void TMainFrm::showEvent(QShowEvent *Event)
{
    QWidget::showEvent(Event);
    if (FCentred || Event->spontaneous())
        return;
    FCentred = true;
    if (const QScreen *Screen = screen())
        move(Screen->availableGeometry().center() - rect().center());
}
