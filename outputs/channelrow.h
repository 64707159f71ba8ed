#pragma once
// One channel of the outputs window, as a row of its grid: the channel's
// range, a spin box in the range's unit bounded by its ends, a slider over
// the same span, the D/A code the value gave, and whether the range holds
// calibration bytes. A channel whose range byte names no range offers only
// a code spin box. A change is written to the card at once; before a card
// is attached the row shows placeholders and writes nothing.

#include <tessao.h>

#include <QObject>
#include <QString>

#include <optional>

class QDoubleSpinBox;
class QGridLayout;
class QLabel;
class QSlider;
class QSpinBox;
class QWidget;

class TChannelRow : public QObject {
    Q_OBJECT

public:
    enum TColumn { colChannel, colRange, colValue, colSlider, colCode, colCalibrated };

    // The row's widgets go into Grid's row Row, children of Grid's widget.
    TChannelRow(int Channel, QGridLayout *Grid, int Row, QObject *Parent = nullptr);

    int Channel() const { return FChannel; }

    // Shows the channel of Card, which must outlive the row's use of it,
    // with the code its register holds now; writes nothing.
    void Attach(tessao_card *Card);
    // Back to the placeholders; nothing is written any more.
    void Detach();

    // Writes the channel's zero point; false with the reason when the
    // channel has no range or the library refuses.
    bool Zero(QString *Why);

    // The widgets a Tab visits, in order.
    QList<QWidget *> TabStops() const;

    QLabel *RangeLabel = nullptr;
    QDoubleSpinBox *ValueBox = nullptr;
    QSlider *Slider = nullptr;
    QLabel *CodeLabel = nullptr;
    QLabel *CalibratedLabel = nullptr;
    // Made for a channel whose range byte names no range.
    QSpinBox *CodeBox = nullptr;

signals:
    // A write reached the card.
    void Written();
    // The library refused a write: its message.
    void Failed(const QString &Message);

private:
    void AttachRange(double Low, double High, const char *Unit);
    void AttachCodeOnly(const QString &Why);
    void ShowRegister();
    void ValueChanged(double Value);
    void SliderMoved(int Position);
    void CodeChanged(int Code);
    void ShowWritten(int Status);
    void MakeCodeBox();
    int Position(double Value) const;

    const int FChannel;
    QWidget *FParent;
    QGridLayout *FGrid;
    const int FRow;
    tessao_card *FCard = nullptr;
    std::optional<double> FZero; // the range's zero point; none without a range
    double FLow = 0;
    double FStep = 1; // one slider position, in the range's unit
};
