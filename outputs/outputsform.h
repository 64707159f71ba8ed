#pragma once
// The outputs window: the cards as Calib lists them and, for the chosen
// card, one row per channel to set its output in its range's unit or, on a
// channel without a range, by its code; "All to zero" sets every channel
// with a range to its zero point. Everything goes through the outputs
// library, so the window works on the simulation and on real boards alike.
//
// The rows show at once; the card is opened in the background and the rows
// stay disabled, saying why, until it is open: while it opens, while a
// calibration holds it (naming the holder) or when it cannot be opened. The
// window tries again every second and when it is activated, and closes the
// card, releasing its lock, when it is closed.

#include "cardaccess/carditem.h"
#include "outputs/cardopener.h"

#include <QWidget>

#include <vector>

class QComboBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QTimer;
class TChannelRow;

class TOutputsForm : public QWidget {
    Q_OBJECT

public:
    static constexpr int RetryInterval = 1000; // ms between looks at a card not open

    explicit TOutputsForm(QWidget *Parent = nullptr);

    QComboBox *CardBox = nullptr;
    // Why the rows are disabled: opening, the card's holder, a failure.
    QLabel *NoteLabel = nullptr;
    QWidget *RowsPanel = nullptr;
    QPushButton *ZeroButton = nullptr;
    // The last failure: a refused write, a card gone.
    QLabel *StatusLabel = nullptr;
    QTimer *RetryTimer = nullptr;

    const std::vector<TCardItem> &Cards() const { return FCards; }
    // The chosen card's rows, one per channel.
    const std::vector<TChannelRow *> &Rows() const { return FRows; }
    // The chosen card is open and its rows enabled.
    bool CardOpen() const { return FCard != nullptr; }

    // Chooses the listed card at Index and opens it in the background.
    void SelectCard(int Index);
    // Sets every channel with a range to its zero point.
    void AllToZero();
    // Opens the chosen card again when it is not open, and checks that an
    // open card is still there.
    void LookAgain();

signals:
    // An open of the chosen card ended, opened or not.
    void OpenFinished();

protected:
    void changeEvent(QEvent *Event) override;
    void closeEvent(QCloseEvent *Event) override;

private:
    void SetupUi();
    void ListCards();
    void BuildRows(int Channels);
    void StartOpen();
    void Opened(const TOpenResult &Result);
    void CloseCard();
    bool ChosenCardListed() const;
    void ShowStatus(const QString &Message);
    QString OpenName() const;

    TCardOpener *FOpener = nullptr;
    QGridLayout *FGrid = nullptr;
    std::vector<TCardItem> FCards;
    std::vector<TChannelRow *> FRows;
    int FChosen = -1;
    TOutputCardPtr FCard;
};
