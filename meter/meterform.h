#pragma once
// Meter's window: the simulated cards, as Calib lists them, and for the
// chosen card every channel's range, last D/A code and output, read ten
// times a second. It only reads; the readings are the simulated driver's
// model of the outputs, and the window says so. When the driver's
// configuration selects real boards it says that there are no simulated ones.

#include "meter/cardsource.h"
#include "meter/statefile.h"

#include "simdriver/cardlist.h"

#include <QWidget>

#include <vector>

class QComboBox;
class QLabel;
class QTableWidget;
class QTimer;
class QVBoxLayout;
class TProbePanel;
class TScpiInstrument;
class TScpiServer;
struct TCardReading;

class TMeterForm : public QWidget {
    Q_OBJECT

public:
    static constexpr int RefreshInterval = 100; // ms: ten readings a second

    explicit TMeterForm(QWidget *Parent = nullptr);

    QLabel *SimulatedLabel = nullptr;
    QComboBox *CardBox = nullptr;
    QLabel *IdealLabel = nullptr;
    QTableWidget *ChannelTable = nullptr;
    QLabel *MessageLabel = nullptr;
    QTimer *RefreshTimer = nullptr;

    // Reads the card file (when it changed) and the chosen card's state
    // file again and shows what they hold.
    void Refresh();

    // Chooses the card at Index of the card list; false when there is none.
    bool SelectCard(int Index);
    // The chosen card's readings now, read afresh from its state file,
    // which stays open for the next; no channels (and the problem) without
    // a card.
    TCardReading CurrentReading() const;

    // Shows the SCPI meter's address, clients and probe, and marks the
    // probed row.
    void AttachProbe(TScpiInstrument &Instrument, TScpiServer &Server);
    TProbePanel *ProbePanel = nullptr;

    enum Column { colChannel, colRange, colCode, colOutput, ColumnCount };

signals:
    void Refreshed();

private:
    void SetupUi();
    void UpdateCardList(const std::vector<simdriver::CardInfo> &Cards);
    void ShowReading(const TCardReading &Reading);
    void SetCell(int Row, Column Col, const QString &Text);
    void MarkProbe(int Rows);

    // Set when the driver's configuration selects the PCI backend.
    const QString FPciBackendMessage;
    TCardSource FCardSource;
    std::vector<simdriver::CardInfo> FCards;
    QVBoxLayout *FLayout = nullptr;
    TScpiInstrument *FInstrument = nullptr;
    // The SCPI meter's readings, many a second: the file stays open.
    mutable TStateFile FStateFile;
};
