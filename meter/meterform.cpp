/*
 * Builds Meter's window and keeps it current from a timer and from the card box. Each refresh
 * reads the simulated card list and keeps only models boardfacts knows. It rebuilds the card box
 * only when that list changed, then reads the chosen card and writes its channels into the table
 * cell by cell. When the driver's configuration selects PCI, the message worked out once at
 * construction takes the place of every reading. After AttachProbe, each reading shown also sets
 * the probe box's top and shades the probed row; CurrentReading serves the SCPI meter through the
 * state file rather than the table.
 */
#include "meterform.h"

#include "benchreader.h"
#include "probepanel.h"
#include "scpiinstrument.h"

#include "boardfacts/models.h"
#include "boardfacts/ranges.h"
#include "boardfacts/registermap.h"
#include "libtessdrv/backendchoice.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

using simdriver::CardInfo;

namespace {

// The message shown instead of readings when the driver's configuration
// puts the PCI backend in use; empty while the simulation is in use. The
// driver reports the configuration's problems itself.
QString PciBackendMessage()
{
    // FromProcess fills Config and a text that is dropped here; only Choice.InUse and Config.File
    // are used below.
    std::string Ignored;
    tessbus::DriverConfig Config;
    const libtessdrv::BackendChoice Choice = libtessdrv::BackendChoice::FromProcess(Config,
                                                                                    Ignored);
    if (Choice.InUse != tessbus::Backend::Pci)
        return {};
    // With no configuration file named, the message quotes TESSDRV_BACKEND in its place.
    return QStringLiteral("There are no simulated boards: the driver's configuration (%1) selects "
                          "real boards through PCI, and Meter reads only the simulation.")
        .arg(QString::fromStdString(Config.File.empty() ? "TESSDRV_BACKEND" : Config.File));
}

} // namespace

// The message is const and worked out once, so a later change to the driver's configuration shows
// only in a new window.
TMeterForm::TMeterForm(QWidget *Parent) : QWidget(Parent), FPciBackendMessage(PciBackendMessage())
{
    // Must come first: the connects below need RefreshTimer and CardBox to exist.
    SetupUi();
    connect(RefreshTimer, &QTimer::timeout, this, &TMeterForm::Refresh);
    // activated is sent on the user's choice, not on setCurrentIndex, so the box changes made by
    // UpdateCardList and SelectCard cause no second refresh.
    connect(CardBox, &QComboBox::activated, this, &TMeterForm::Refresh);
    // Fills the window at once rather than after the timer's first 100 ms tick.
    Refresh();
    RefreshTimer->start();
}

void TMeterForm::SetupUi()
{
    setObjectName("MeterForm");
    setWindowTitle("Meter - simulated outputs");

    SimulatedLabel = new QLabel(
        "SIMULATED READINGS: the outputs of the simulated driver's model, not a measurement.",
        this);
    SimulatedLabel->setObjectName("SimulatedLabel");
    SimulatedLabel->setWordWrap(true);
    SimulatedLabel->setStyleSheet(
        "QLabel { background: #FFF2A8; color: black; font-weight: bold; padding: 6px; }");

    auto *CardLabel = new QLabel("&Card:", this);
    CardBox = new QComboBox(this);
    CardBox->setObjectName("CardBox");
    CardBox->setMinimumContentsLength(20);
    CardLabel->setBuddy(CardBox);

    IdealLabel = new QLabel("Ideal card: no zero or gain error.", this);
    IdealLabel->setObjectName("IdealLabel");
    IdealLabel->hide();

    // ColumnCount is the enum's last member, 4, one column per header label below.
    ChannelTable = new QTableWidget(0, ColumnCount, this);
    ChannelTable->setObjectName("ChannelTable");
    ChannelTable->setHorizontalHeaderLabels({"Channel", "Range", "D/A code", "Output"});
    ChannelTable->verticalHeader()->hide();
    ChannelTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ChannelTable->setSelectionMode(QAbstractItemView::NoSelection);
    ChannelTable->setFocusPolicy(Qt::NoFocus);
    ChannelTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    QFont Digits = ChannelTable->font();
    Digits.setStyleHint(QFont::Monospace);
    // The Monospace hint is what Qt falls back on when that family is not installed.
    Digits.setFamily("DejaVu Sans Mono");
    ChannelTable->setFont(Digits);
    // Rows as high as their text needs, and room for the most channels a
    // card has, so that every channel shows without scrolling from the start.
    const int RowHeight = QFontMetrics(Digits).height() + 6;
    ChannelTable->verticalHeader()->setMinimumSectionSize(RowHeight);
    ChannelTable->verticalHeader()->setDefaultSectionSize(RowHeight);
    ChannelTable->setMinimumHeight(ChannelTable->horizontalHeader()->sizeHint().height()
                                   + boardfacts::MaxChannels * RowHeight
                                   + 2 * ChannelTable->frameWidth());

    MessageLabel = new QLabel(this);
    MessageLabel->setObjectName("MessageLabel");
    MessageLabel->setWordWrap(true);
    // Messages quote names and words from files: shown as they are, never
    // as markup.
    MessageLabel->setTextFormat(Qt::PlainText);
    // Selectable so that a problem's text can be copied.
    MessageLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    MessageLabel->setStyleSheet("QLabel { color: #A00000; }");
    MessageLabel->hide();

    RefreshTimer = new QTimer(this);
    RefreshTimer->setObjectName("RefreshTimer");
    RefreshTimer->setInterval(RefreshInterval);

    auto *CardRow = new QHBoxLayout;
    CardRow->addWidget(CardLabel);
    CardRow->addWidget(CardBox, 1);
    FLayout = new QVBoxLayout(this);
    FLayout->addWidget(SimulatedLabel);
    FLayout->addLayout(CardRow);
    FLayout->addWidget(IdealLabel);
    FLayout->addWidget(ChannelTable, 1);
    FLayout->addWidget(MessageLabel);
    // The height comes from the layout's size hint, which includes the table's minimum height set
    // above.
    resize(460, sizeHint().height());
}

void TMeterForm::Refresh()
{
    // With PCI in use the card box is never filled and the table stays empty; Refreshed is still
    // emitted so that listeners see every tick.
    if (!FPciBackendMessage.isEmpty()) {
        MessageLabel->setText(FPciBackendMessage);
        MessageLabel->show();
        emit Refreshed();
        return;
    }
    QString Problem;
    // Problem is kept beside whatever cards were listed; both are shown.
    std::vector<CardInfo> Cards = FCardSource.Cards(Problem);
    // Calib lists only the models it knows; so does the meter.
    std::erase_if(Cards,
                  [](const CardInfo &Card) { return !boardfacts::FindModel(Card.DeviceID); });
    UpdateCardList(Cards);

    QStringList Messages;
    if (!Problem.isEmpty())
        Messages << Problem;
    // The index is -1 when the box is empty, which UpdateCardList arranges when no card is listed.
    const int Index = CardBox->currentIndex();
    if (Index < 0) {
        Messages << "No simulated cards to read.";
        ShowReading({});
        IdealLabel->hide();
    } else {
        // FCards and the box's entries are filled together in the same order by UpdateCardList, so
        // the box's index indexes FCards.
        const CardInfo &Card = FCards[static_cast<size_t>(Index)];
        const TCardReading Reading = TBenchReader::Read(Card);
        if (!Reading.Problem.isEmpty())
            Messages << Reading.Problem;
        ShowReading(Reading);
        IdealLabel->setVisible(Card.Ideal);
    }
    const QString Message = Messages.join('\n');
    // Setting only a changed text leaves a steady message alone on every tick.
    if (MessageLabel->text() != Message)
        MessageLabel->setText(Message);
    MessageLabel->setVisible(!Message.isEmpty());
    emit Refreshed();
}

// Calls Refresh itself, since setCurrentIndex does not emit activated.
bool TMeterForm::SelectCard(int Index)
{
    if (Index < 0 || Index >= CardBox->count())
        return false;
    CardBox->setCurrentIndex(Index);
    Refresh();
    return true;
}

// FStateFile is mutable so that this const method can keep the state file open between the SCPI
// meter's many reads.
TCardReading TMeterForm::CurrentReading() const
{
    const int Index = CardBox->currentIndex();
    // Checked against FCards too, not only against the box.
    if (Index < 0 || static_cast<size_t>(Index) >= FCards.size())
        return {"No simulated card is chosen.", {}};
    return FStateFile.Read(FCards[static_cast<size_t>(Index)]);
}

void TMeterForm::AttachProbe(TScpiInstrument &Instrument, TScpiServer &Server)
{
    FInstrument = &Instrument;
    ProbePanel = new TProbePanel(Instrument, Server, this);
    // Inserted just above IdealLabel, between the card row and the table.
    FLayout->insertWidget(FLayout->indexOf(IdealLabel), ProbePanel);
    // Taller by the panel, so that the table keeps room for every channel.
    resize(width(), std::max(height(), sizeHint().height()));
    // Only the mark moves: the readings follow on the next refresh, so a
    // client moving the probe many times a second costs no reading each.
    connect(&Instrument, &TScpiInstrument::ProbeMoved, this, [this](int Channel) {
        // rowCount is the number of channels shown; MarkProbe also moves the probe box's top.
        MarkProbe(ChannelTable->rowCount());
        // The probed row in view, wherever the table was scrolled.
        if (QTableWidgetItem *Item = ChannelTable->item(Channel, colChannel))
            ChannelTable->scrollToItem(Item);
    });
    Refresh();
}

// Rebuilt only when the card file changed; the chosen card stays chosen
// while it is listed.
void TMeterForm::UpdateCardList(const std::vector<CardInfo> &Cards)
{
    // An unchanged list leaves the box and its current choice untouched.
    if (Cards == FCards)
        return;
    const int Old = CardBox->currentIndex();
    const bool HadChoice = Old >= 0 && static_cast<size_t>(Old) < FCards.size();
    // Copied before FCards is overwritten on the next line.
    const CardInfo Chosen = HadChoice ? FCards[static_cast<size_t>(Old)] : CardInfo{};
    FCards = Cards;
    CardBox->clear();
    // The first card is chosen by default; -1 leaves the box with no choice when no card is
    // listed.
    int Keep = Cards.empty() ? -1 : 0;
    for (size_t Index = 0; Index < Cards.size(); ++Index) {
        CardBox->addItem(TBenchReader::CardText(Cards[Index]));
        // A card counts as the same one when DeviceID, Base and Bar3Base all match; for example, a
        // choice at index 2 becomes index 1 when an earlier card leaves the list.
        if (HadChoice && Cards[Index].DeviceID == Chosen.DeviceID
            && Cards[Index].Base == Chosen.Base && Cards[Index].Bar3Base == Chosen.Bar3Base)
            Keep = static_cast<int>(Index);
    }
    CardBox->setCurrentIndex(Keep);
}

void TMeterForm::ShowReading(const TCardReading &Reading)
{
    // setRowCount only on a change; when rows are added they stay empty until SetCell fills them.
    const int Rows = static_cast<int>(Reading.Channels.size());
    if (ChannelTable->rowCount() != Rows)
        ChannelTable->setRowCount(Rows);
    for (int Row = 0; Row < Rows; ++Row) {
        const TChannelReading &Channel = Reading.Channels[static_cast<size_t>(Row)];
        // A negative Range means the channel's range byte named no known range; that row shows the
        // raw byte and "-" for its output.
        const bool Known = Channel.Range >= 0;
        SetCell(Row, colChannel, QString::number(Row));
        SetCell(Row, colRange,
                Known ? QString::fromLatin1(boardfacts::Ranges()[Channel.Range].Name)
                      : QString("byte %1: no range").arg(Channel.RangeByte));
        SetCell(Row, colCode, QString::number(Channel.Code));
        SetCell(Row, colOutput,
                Known ? TBenchReader::FormatOutput(Channel.Range, Channel.Output) : "-");
    }
    // Runs after SetCell, because MarkProbe only recolours items that exist.
    MarkProbe(Rows);
}

// The probed row stands out, as the probe's clip on a real bench would.
void TMeterForm::MarkProbe(int Rows)
{
    // Before AttachProbe there is no instrument and no panel; AttachProbe sets both, so ProbePanel
    // is set whenever FInstrument is.
    if (!FInstrument)
        return;
    ProbePanel->SetChannelCount(Rows);
    const QBrush Probed(QColor(0xC8, 0xE6, 0xFF));
    for (int Row = 0; Row < Rows; ++Row)
        for (int Col = 0; Col < ColumnCount; ++Col) {
            QTableWidgetItem *Item = ChannelTable->item(Row, Col);
            // For example, with the probe on channel 2, all four cells of row 2 get the light blue
            // and every other cell gets the default brush; unchanged cells are not touched.
            const QBrush Wanted = Row == FInstrument->Probe() ? Probed : QBrush();
            if (Item && Item->background() != Wanted)
                Item->setBackground(Wanted);
        }
}

// Touches an item only when its text changes, so a steady reading costs no
// repaint.
void TMeterForm::SetCell(int Row, Column Col, const QString &Text)
{
    // Each cell's item is created once, on its first text; after that only its text changes.
    QTableWidgetItem *Item = ChannelTable->item(Row, Col);
    if (!Item) {
        Item = new QTableWidgetItem;
        // The range name is left-aligned; codes and outputs are right-aligned so that their digits
        // line up.
        Item->setTextAlignment(Col == colRange ? Qt::AlignLeft | Qt::AlignVCenter
                                               : Qt::AlignRight | Qt::AlignVCenter);
        ChannelTable->setItem(Row, Col, Item);
    }
    if (Item->text() != Text)
        Item->setText(Text);
}
