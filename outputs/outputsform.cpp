/*
 * Shows the listed cards, opens the chosen one in the background through TCardOpener, and gives it
 * to one TChannelRow per channel. FChosen is the chosen list index, and FCard holds the open card
 * while the rows drive it. FRows is rebuilt whenever the channel count changes. A timer and window
 * activation call LookAgain, which retries a failed open, or closes and reopens a card that has
 * left the list so the library can say why. CloseCard cancels any open under way before detaching
 * the rows, so no result for an earlier choice is ever attached.
 */
#include "outputs/outputsform.h"

#include "cardaccess/cardselection.h"
#include "outputs/channelrow.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <string>

namespace {

// Where the rows' panel sits in the window's layout, below the note.
constexpr int RowsPlace = 2;

} // namespace

TOutputsForm::TOutputsForm(QWidget *Parent) : QWidget(Parent)
{
    SetupUi();
    ListCards();
    // With no card listed, the list stays disabled and nothing is opened.
    if (!FCards.empty())
        SelectCard(0);
}

void TOutputsForm::SetupUi()
{
    setWindowTitle(tr("Outputs"));
    auto *Layout = new QVBoxLayout(this);
    auto *CardLine = new QHBoxLayout;
    auto *CardCaption = new QLabel(tr("&Card:"), this);
    CardBox = new QComboBox(this);
    CardCaption->setBuddy(CardBox);
    CardLine->addWidget(CardCaption);
    CardLine->addWidget(CardBox);
    CardLine->addStretch();
    Layout->addLayout(CardLine);
    NoteLabel = new QLabel(this);
    NoteLabel->setWordWrap(true);
    // Room for a holder's name from the start: a note that grows once the
    // window is shown would squeeze the rows.
    NoteLabel->setMinimumHeight(2 * NoteLabel->fontMetrics().lineSpacing());
    NoteLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Layout->addWidget(NoteLabel);
    RowsPanel = new QWidget(this);
    Layout->addWidget(RowsPanel);
    auto *ButtonLine = new QHBoxLayout;
    ZeroButton = new QPushButton(tr("All to &zero"), this);
    ZeroButton->setEnabled(false);
    ButtonLine->addWidget(ZeroButton);
    ButtonLine->addStretch();
    Layout->addLayout(ButtonLine);
    StatusLabel = new QLabel(this);
    StatusLabel->setWordWrap(true);
    StatusLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Layout->addWidget(StatusLabel);
    Layout->addStretch();

    RetryTimer = new QTimer(this);
    RetryTimer->setInterval(RetryInterval);
    RetryTimer->start();
    FOpener = new TCardOpener(this);

    connect(CardBox, &QComboBox::activated, this, &TOutputsForm::SelectCard);
    connect(ZeroButton, &QPushButton::clicked, this, &TOutputsForm::AllToZero);
    connect(RetryTimer, &QTimer::timeout, this, &TOutputsForm::LookAgain);
    connect(FOpener, &TCardOpener::Opened, this, &TOutputsForm::Opened);
}

void TOutputsForm::ListCards()
{
    std::string Why;
    FCards = TCardSelection::Cards(&Why);
    for (const TCardItem &Item : FCards)
        CardBox->addItem(QString::fromStdString(Item.Text()));
    if (FCards.empty()) {
        CardBox->addItem(tr("No card found"));
        CardBox->setEnabled(false);
        NoteLabel->setText(tr("No card found: %1.").arg(QString::fromStdString(Why)));
    }
}

void TOutputsForm::SelectCard(int Index)
{
    // Choosing the card already open or opening does nothing, but choosing it again after a failed
    // open starts a new open.
    if (Index < 0 || Index >= static_cast<int>(FCards.size())
        || (Index == FChosen && (FCard || FOpener->Pending())))
        return;
    // Closing before FChosen changes cancels the earlier open, so its card is closed as it arrives
    // instead of being handed on.
    CloseCard();
    FChosen = Index;
    CardBox->setCurrentIndex(Index);
    // The listed last channel sizes the rows for now; Opened rebuilds them if the card itself
    // reports a different count.
    BuildRows(FCards[static_cast<size_t>(Index)].LastChannel + 1);
    NoteLabel->setText(tr("Opening\u2026"));
    StatusLabel->clear();
    StartOpen();
}

// A new panel for the chosen card's channels, in place of the last one.
void TOutputsForm::BuildRows(int Channels)
{
    auto *Panel = new QWidget(this);
    // The panel stays disabled until a card opens.
    Panel->setEnabled(false);
    FGrid = new QGridLayout(Panel);
    FGrid->setContentsMargins(0, 0, 0, 0);
    int Column = 0;
    for (const QString &Heading :
         {tr("Channel"), tr("Range"), tr("Value"), QString(), tr("Code"), tr("Calibration")})
        FGrid->addWidget(new QLabel(Heading, Panel), 0, Column++);
    FGrid->setColumnStretch(TChannelRow::colSlider, 1);
    // The old rows are children of the old panel and go with it when RowsPanel is deleted below.
    FRows.clear();
    for (int Channel = 0; Channel < Channels; ++Channel) {
        auto *Row = new TChannelRow(Channel, FGrid, Channel + 1, Panel);
        connect(Row, &TChannelRow::Written, StatusLabel, &QLabel::clear);
        connect(Row, &TChannelRow::Failed, this, &TOutputsForm::ShowStatus);
        FRows.push_back(Row);
    }
    // The new panel is inserted before the old one is deleted, so the layout keeps its place.
    static_cast<QVBoxLayout *>(layout())->insertWidget(RowsPlace, Panel);
    delete RowsPanel;
    RowsPanel = Panel;

    // Tab goes along the rows, from the card list to the button.
    QWidget *Previous = CardBox;
    for (const TChannelRow *Row : FRows)
        for (QWidget *Stop : Row->TabStops()) {
            setTabOrder(Previous, Stop);
            Previous = Stop;
        }
    setTabOrder(Previous, ZeroButton);
}

QString TOutputsForm::OpenName() const
{
    const TCardItem &Item = FCards[static_cast<size_t>(FChosen)];
    if (!Item.PciAddress.empty())
        return "pci:" + QString::fromStdString(Item.PciAddress);
    // Without a PCI address, the name is the two bases in four uppercase hex digits, for example
    // 0xd000 and 0xd400 giving "D000:D400".
    return QStringLiteral("%1:%2")
        .arg(Item.CardBase, 4, 16, QChar('0'))
        .arg(Item.CalBase, 4, 16, QChar('0'))
        .toUpper();
}

void TOutputsForm::StartOpen()
{
    if (FChosen >= 0)
        FOpener->Open(OpenName());
}

void TOutputsForm::Opened(const TOpenResult &Result)
{
    if (!Result.Card) {
        // A later look tries again; the rows keep saying why they wait.
        NoteLabel->setText(Result.Message);
        // A busy card is only noted, since the next look retries it; other failures also go to the
        // status line.
        if (Result.Status != TESSAO_E_BUSY)
            ShowStatus(Result.Message);
        emit OpenFinished();
        return;
    }
    FCard = Result.Card;
    // The rows must match the card's own channel count before each one is attached.
    if (tessao_channel_count(FCard.get()) != static_cast<int>(FRows.size()))
        BuildRows(tessao_channel_count(FCard.get()));
    for (TChannelRow *Row : FRows)
        Row->Attach(FCard.get());
    NoteLabel->setText(tr("Each change is written to the card at once."));
    // What kept the card from opening is over.
    StatusLabel->clear();
    RowsPanel->setEnabled(true);
    ZeroButton->setEnabled(true);
    emit OpenFinished();
}

void TOutputsForm::CloseCard()
{
    FOpener->Cancel();
    for (TChannelRow *Row : FRows)
        Row->Detach();
    RowsPanel->setEnabled(false);
    ZeroButton->setEnabled(false);
    FCard.reset();
}

void TOutputsForm::LookAgain()
{
    if (FChosen < 0)
        return;
    if (!FCard) {
        if (!FOpener->Pending())
            StartOpen();
        return;
    }
    // While the card is open, each look lists the cards again to see whether it is still present.
    if (ChosenCardListed())
        return;
    // The driver no longer has the card: the open that follows fails and
    // says why in the library's words, and brings it back when it returns.
    CloseCard();
    StartOpen();
}

bool TOutputsForm::ChosenCardListed() const
{
    const TCardItem &Chosen = FCards[static_cast<size_t>(FChosen)];
    // The same card is one that matches all four fields.
    for (const TCardItem &Item : TCardItem::ListCards(TCardItem::MaxCards))
        if (Item.CardBase == Chosen.CardBase && Item.CalBase == Chosen.CalBase
            && Item.PciAddress == Chosen.PciAddress && Item.Model == Chosen.Model)
            return true;
    return false;
}

void TOutputsForm::AllToZero()
{
    QStringList Problems;
    for (TChannelRow *Row : FRows)
        if (QString Why; !Row->Zero(&Why) && !Why.isEmpty())
            Problems << Why;
    // An empty join clears the status line when every row was zeroed.
    ShowStatus(Problems.join(QStringLiteral("; ")));
}

void TOutputsForm::ShowStatus(const QString &Message) { StatusLabel->setText(Message); }

void TOutputsForm::changeEvent(QEvent *Event)
{
    QWidget::changeEvent(Event);
    // Coming back to the window checks at once, instead of waiting for the timer.
    if (Event->type() == QEvent::ActivationChange && isActiveWindow())
        LookAgain();
}

// A closed window drives nothing: the card and its lock are free for a
// calibration.
void TOutputsForm::closeEvent(QCloseEvent *Event)
{
    // The timer stops first so that no look reopens the card after it is closed.
    RetryTimer->stop();
    CloseCard();
    QWidget::closeEvent(Event);
}
