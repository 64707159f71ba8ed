#pragma once
// The calibration window: the card list, sixteen channel rows with their
// ranges and range-switch diagrams, and the Zero / Full Scale / Done steps
// that drive the outputs with the stored codes while the user trims them.

#include "boardfacts/registermap.h"
#include "calibration/calstate.h"
#include "cardaccess/calhistory.h"
#include "cardaccess/calregisters.h"
#include "cardaccess/carditem.h"
#include "cardaccess/cardlock.h"

#include <QWidget>

#include <array>
#include <optional>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTimer;
class TImage;

class TMainFrm : public QWidget {
    Q_OBJECT

public:
    static constexpr int NumChannels = boardfacts::MaxChannels;
    // Card indexes asked of the driver at most, whatever count it reports.
    static constexpr int32_t MaxListedCards = TCardItem::MaxCards;

    // Builds the stored window and runs FormCreate, which lists the cards and
    // selects the first one.
    explicit TMainFrm(QWidget *Parent = nullptr);

    // The stored components, in the stored order.
    QLabel *CardName = nullptr;
    QComboBox *AddressList = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *CalibLabel = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QLabel *RangeLabel = nullptr;
    QLabel *RangeLabel3 = nullptr;
    QLabel *CalibLabel2 = nullptr;
    QTimer *timer = nullptr;
    QWidget *Panel3 = nullptr;
    TImage *RangesImage = nullptr;
    QPushButton *ExitButton = nullptr;
    QPushButton *ZeroButton = nullptr;
    QPushButton *FSVButton = nullptr;
    QPushButton *DoneButton = nullptr;
    QPushButton *RangesButton = nullptr;
    QComboBox *RangesBox = nullptr;
    QLabel *RangeLabel2 = nullptr;

    // The channel rows; filled only when a card was found.
    std::array<TImage *, NumChannels> ChanImages{};
    std::array<QLabel *, NumChannels> ChanLabels{};
    std::array<QComboBox *, NumChannels> ChanBoxes{};
    std::array<QSpinBox *, NumChannels> ChanSpins{};
    std::array<QPushButton *, NumChannels> ChanButtons{};
    std::array<QLabel *, NumChannels> ChanRangeLabels{};

    const TCalState &State() const { return FState; }

    // Card list and selection.
    void FormCreate();
    void AddressListChange();
    void ExitButtonClick();

    // Channel rows and ranges.
    void BoxChange(QComboBox *Sender);
    void ButtonClick(QPushButton *Sender);
    void RangesBoxChange();
    void RangesButtonClick();
    void UpdateChannels();

    // Calibration steps.
    void ZeroButtonClick();
    void FSVButtonClick();
    void DoneButtonClick();
    void timerTimer();
    void StoreCalValues();
    std::optional<uint16_t> ReadCalValue(int Channel) const;
    void WriteCalValue(int Channel, uint16_t Value) const;

protected:
    void closeEvent(QCloseEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;
    void showEvent(QShowEvent *Event) override;

private:
    void SetupUi();
    void SetTabOrder();
    void CreateChannelRows();
    void CreateChannelRow(int Channel);
    void SetClientHeight(int Height);
    void AddMemoLine(const QString &Line);
    bool LockCard(int Index, TCardLock *Lock);
    void ShowStepLabels(const QString &Caption, const QString &Caption2);
    void ShowRangeLabels();
    void StartStep(QPushButton *Button, TCalPhase NewPhase, const QString &Caption);
    void SelectChannelRange(int Channel, int Range);
    void LoadCalValue(int Channel);
    std::optional<TCalChange> ChangeOf(int Channel, uint16_t Value) const;
    void RecordHistory(const TCalChange &Change);
    void WarnHistory(const QString &Error);
    void TellInterruptedWrite(const QString &CardText);
    TCalRegisters Registers() const { return TCalRegisters(FState.CardBase, FState.CalBase); }

    // A channel's byte as the spin edit was loaded with it: the history's
    // old value, so that storing costs no extra port access.
    struct TLoadedByte {
        int Range;
        TCalPhase Phase;
        uint8_t Byte;
    };

    TCalState FState;
    bool FCentred = false;
    std::array<std::optional<TLoadedByte>, NumChannels> FLoaded{};
    std::optional<TCalHistory> FHistory; // of the selected card
    int FCardIndex = -1;                 // the selected card's place in AddressList
    // The selected card, held exclusively while the output timer drives it
    // and while range bytes are written.
    TCardLock FCardLock;
    bool FHistoryWarned = false;
};
