/*
 * Builds one row of grid widgets and ties them to one channel of an open card. Attach asks the
 * library for the channel's range. With a range, the value box and the slider share one scale,
 * where each slider position is one step of the box's last decimal counted from Low, and only the
 * box writes. Without a range, a code spin box writes raw codes. Every change made by the code
 * itself happens under QSignalBlocker, so showing the register or zeroing never writes a second
 * time. After each write, ShowWritten reads the code back and emits Written or Failed.
 */
#include "outputs/channelrow.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>

#include <cmath>

namespace {

constexpr int MaxCode = 4095;
// The placeholder shown wherever nothing is known yet.
const QString Unknown = QStringLiteral("\u2014");

// Volts to a tenth of a millivolt, milliamperes to a microampere: the
// readings Meter shows.
int DecimalsFor(const QString &Unit) { return Unit == QLatin1String("mA") ? 3 : 4; }

} // namespace

// Every widget is a child of the grid's widget, so all of them go away with that panel.
TChannelRow::TChannelRow(int Channel, QGridLayout *Grid, int Row, QObject *Parent)
    : QObject(Parent), FChannel(Channel), FParent(Grid->parentWidget()), FGrid(Grid), FRow(Row)
{
    Grid->addWidget(new QLabel(QString::number(Channel), FParent), Row, colChannel, Qt::AlignRight);
    RangeLabel = new QLabel(FParent);
    Grid->addWidget(RangeLabel, Row, colRange);
    ValueBox = new QDoubleSpinBox(FParent);
    ValueBox->setAccessibleName(QStringLiteral("Channel %1 value").arg(Channel));
    // A typed value is written once it is complete (Enter, or the focus
    // leaving), never the partial numbers on the way to it.
    ValueBox->setKeyboardTracking(false);
    ValueBox->setMinimumWidth(ValueBox->fontMetrics().horizontalAdvance(" -10.0000 mA ") + 24);
    Grid->addWidget(ValueBox, Row, colValue);
    Slider = new QSlider(Qt::Horizontal, FParent);
    Slider->setAccessibleName(QStringLiteral("Channel %1 slider").arg(Channel));
    Slider->setMinimumWidth(200);
    Grid->addWidget(Slider, Row, colSlider);
    CodeLabel = new QLabel(FParent);
    CodeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    CodeLabel->setMinimumWidth(CodeLabel->fontMetrics().horizontalAdvance("00000"));
    Grid->addWidget(CodeLabel, Row, colCode);
    CalibratedLabel = new QLabel(FParent);
    Grid->addWidget(CalibratedLabel, Row, colCalibrated);

    connect(ValueBox, &QDoubleSpinBox::valueChanged, this, &TChannelRow::ValueChanged);
    connect(Slider, &QSlider::valueChanged, this, &TChannelRow::SliderMoved);
    // Starting detached leaves FCard null, so nothing can write before Attach.
    Detach();
}

void TChannelRow::Detach()
{
    FCard = nullptr;
    FZero.reset();
    const QSignalBlocker BlockValue(ValueBox);
    const QSignalBlocker BlockSlider(Slider);
    RangeLabel->setText(Unknown);
    RangeLabel->setToolTip({});
    // An empty box until the card tells what the channel holds.
    ValueBox->setRange(0, 0);
    ValueBox->setSpecialValueText(QStringLiteral(" "));
    ValueBox->setSuffix({});
    // Once a row has made its code box, that box keeps the value column until a range attaches
    // again.
    ValueBox->setVisible(!CodeBox);
    Slider->setRange(0, 0);
    Slider->setVisible(!CodeBox);
    CodeLabel->setText(Unknown);
    CodeLabel->setToolTip({});
    CalibratedLabel->setText(Unknown);
}

void TChannelRow::Attach(tessao_card *Card)
{
    Detach();
    FCard = Card;
    const char *Name = nullptr;
    const char *Unit = nullptr;
    double Low = 0;
    double High = 0;
    double Zero = 0;
    // A failed range query leaves the row writing raw codes, with the library's reason as the
    // range's tooltip.
    if (tessao_range(Card, FChannel, nullptr, &Name, &Unit, &Low, &High, &Zero) != TESSAO_OK) {
        AttachCodeOnly(QString::fromUtf8(tessao_error_message(Card)));
        return;
    }
    FZero = Zero;
    RangeLabel->setText(QString::fromUtf8(Name));
    CalibratedLabel->setText(tessao_calibrated(Card, FChannel) == 1 ? tr("calibrated")
                                                                    : tr("nominal codes"));
    AttachRange(Low, High, Unit);
    ShowRegister();
}

void TChannelRow::AttachRange(double Low, double High, const char *Unit)
{
    const QString UnitText = QString::fromUtf8(Unit);
    const int Decimals = DecimalsFor(UnitText);
    FLow = Low;
    // With 4 decimals, FStep is 0.0001. A -10 to 10 V range then has slider positions 0 to 200000.
    FStep = std::pow(10.0, -Decimals);
    const QSignalBlocker BlockValue(ValueBox);
    const QSignalBlocker BlockSlider(Slider);
    if (CodeBox)
        CodeBox->hide();
    ValueBox->show();
    Slider->show();
    ValueBox->setSpecialValueText({});
    ValueBox->setDecimals(Decimals);
    ValueBox->setRange(Low, High);
    ValueBox->setSingleStep(0.01);
    ValueBox->setSuffix(" " + UnitText);
    Slider->setRange(0, Position(High));
    // The slider's step is 0.01 in the range's unit, the same as the box's: 100 positions for
    // volts, 10 for mA.
    Slider->setSingleStep(Position(Low + 0.01));
    // A page is a tenth of the span, for example 20000 positions on -10 to 10 V.
    Slider->setPageStep(Position(Low + (High - Low) / 10));
}

void TChannelRow::AttachCodeOnly(const QString &Why)
{
    RangeLabel->setText(tr("no range"));
    RangeLabel->setToolTip(Why);
    MakeCodeBox();
    ValueBox->hide();
    Slider->hide();
    CodeBox->show();
    ShowRegister();
}

void TChannelRow::MakeCodeBox()
{
    if (CodeBox)
        return;
    CodeBox = new QSpinBox(FParent);
    CodeBox->setAccessibleName(QStringLiteral("Channel %1 code").arg(FChannel));
    CodeBox->setRange(0, MaxCode);
    CodeBox->setKeyboardTracking(false);
    FGrid->addWidget(CodeBox, FRow, colValue);
    QWidget::setTabOrder(ValueBox, CodeBox);
    connect(CodeBox, &QSpinBox::valueChanged, this, &TChannelRow::CodeChanged);
}

// Shows the code in the channel's register and the value it stands for,
// writing nothing. A real board's register does not read back: the code is
// then unknown until the row writes one.
void TChannelRow::ShowRegister()
{
    unsigned Code = 0;
    // When the register cannot be read, the controls rest at the zero point and the code stays
    // unknown.
    if (tessao_read_code(FCard, FChannel, &Code) != TESSAO_OK) {
        CodeLabel->setText(Unknown);
        CodeLabel->setToolTip(QString::fromUtf8(tessao_error_message(FCard)));
        if (FZero) {
            const QSignalBlocker BlockValue(ValueBox);
            const QSignalBlocker BlockSlider(Slider);
            ValueBox->setValue(*FZero);
            // The slider follows the box's value after the box has clamped and rounded it.
            Slider->setValue(Position(ValueBox->value()));
        }
        return;
    }
    CodeLabel->setText(QString::number(Code));
    if (!FZero) {
        const QSignalBlocker Block(CodeBox);
        CodeBox->setValue(static_cast<int>(Code));
        return;
    }
    double Value = *FZero;
    // Value starts at the zero point before the library converts Code.
    tessao_value_of(FCard, FChannel, Code, &Value);
    const QSignalBlocker BlockValue(ValueBox);
    const QSignalBlocker BlockSlider(Slider);
    // A code beyond the range's ends shows at the nearest end.
    ValueBox->setValue(Value);
    Slider->setValue(Position(ValueBox->value()));
}

int TChannelRow::Position(double Value) const
{
    // Rounds to the nearest position. With FLow -10 and FStep 0.0001, the value 1.23456 gives
    // 112345.6, which rounds to 112346.
    return static_cast<int>(std::lround((Value - FLow) / FStep));
}

void TChannelRow::ValueChanged(double Value)
{
    {
        const QSignalBlocker Block(Slider);
        // Blocking the slider keeps SliderMoved from setting the box again, so this write happens
        // once.
        Slider->setValue(Position(Value));
    }
    if (FCard)
        ShowWritten(tessao_set(FCard, FChannel, Value));
}

void TChannelRow::SliderMoved(int Position)
{
    // The spin box writes, and says so.
    ValueBox->setValue(FLow + Position * FStep);
}

void TChannelRow::CodeChanged(int Code)
{
    if (FCard)
        ShowWritten(tessao_set_code(FCard, FChannel, static_cast<unsigned>(Code)));
}

void TChannelRow::ShowWritten(int Status)
{
    if (Status != TESSAO_OK) {
        emit Failed(QString::fromUtf8(tessao_error_message(FCard)));
        return;
    }
    unsigned Code = 0;
    // The label shows the code the library chose for the value, and the tooltip of an earlier
    // failed read is cleared.
    tessao_get_code(FCard, FChannel, &Code);
    CodeLabel->setText(QString::number(Code));
    CodeLabel->setToolTip({});
    emit Written();
}

bool TChannelRow::Zero(QString *Why)
{
    // With no card, Why is left untouched, so AllToZero reports nothing for this row.
    if (!FCard)
        return false;
    if (!FZero) {
        *Why = tr("channel %1 left alone: its range byte names no range").arg(FChannel);
        return false;
    }
    {
        // The controls follow without a write of their own.
        const QSignalBlocker BlockValue(ValueBox);
        const QSignalBlocker BlockSlider(Slider);
        ValueBox->setValue(*FZero);
        Slider->setValue(Position(*FZero));
    }
    // The write happens once here, after the controls were set silently.
    if (tessao_set(FCard, FChannel, *FZero) != TESSAO_OK) {
        *Why = QString::fromUtf8(tessao_error_message(FCard));
        return false;
    }
    ShowWritten(TESSAO_OK);
    return true;
}

QList<QWidget *> TChannelRow::TabStops() const
{
    // A code box takes the place just after the value box, giving ValueBox, CodeBox, Slider.
    QList<QWidget *> Stops{ValueBox, Slider};
    if (CodeBox)
        Stops.insert(1, CodeBox);
    return Stops;
}
