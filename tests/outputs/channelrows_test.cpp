// The channel rows of the outputs window on card 0: what a change writes to
// the D/A register, the controls' bounds and how they follow each other,
// the channel without a range, "All to zero", a refused write and the Tab
// order.

#include "outputsfixture.h"

#include "outputs/channelrow.h"
#include "support/eventloop.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

namespace {

struct TLineCase {
    const char *Name;
    int Range;
    uint8_t ZeroByte;
    uint8_t FullScaleByte;
    double Value;
    unsigned Code; // on the line through the zero code and 4095 - FullScaleByte
    bool Calibrated;
};

// Values whose codes are whole numbers on their lines, worked by hand.
const TLineCase LineCases[] = {
    {"unipolar", 0, 100, 95, 2.5, 100 + 3900 / 2, true},           // 0-5V: 100 .. 4000
    {"bipolar", 5, 128, 95, -5.0, 2048 - (4000 - 2048) / 2, true}, // +/-10V: 2048 at 0 V
    {"current", 6, 40, 55, 12.0, 40 + 4000 / 2, true},             // 4-20mA: 40 at 4 mA
    {"never calibrated", 0, 0, 0, 2.5, 2048, false},               // nominal 128 .. 3968
};

TEST_F(OutputsTest, AValueWritesItsCodeOnTheChannelsLine)
{
    for (int Channel = 0; Channel < 4; ++Channel) {
        const TLineCase &Case = LineCases[Channel];
        SetChannel(Channel, Case.Range, Case.ZeroByte, Case.FullScaleByte);
    }
    const auto Form = OpenForm();
    for (int Channel = 0; Channel < 4; ++Channel) {
        const TLineCase &Case = LineCases[Channel];
        SCOPED_TRACE(Case.Name);
        const TChannelRow &Row = *Form->Rows()[static_cast<size_t>(Channel)];
        EXPECT_EQ(Row.CalibratedLabel->text(),
                  Case.Calibrated ? QString("calibrated") : QString("nominal codes"));
        Row.ValueBox->setValue(Case.Value);
        EXPECT_EQ(Register(Channel), Case.Code);
        EXPECT_EQ(Row.CodeLabel->text(), QString::number(Case.Code));
    }
}

TEST_F(OutputsTest, ATypedValueIsWrittenWhenEntered)
{
    SetChannel(1, 0, 100, 95);
    const auto Form = OpenForm();
    QDoubleSpinBox *Box = Form->Rows()[1]->ValueBox;
    Box->setFocus();
    Box->selectAll();
    const unsigned Before = Register(1);
    QTest::keyClicks(Box, "2.5");
    // Nothing of a number half typed reaches the output.
    EXPECT_EQ(Register(1), Before);
    QTest::keyClick(Box, Qt::Key_Return);
    EXPECT_EQ(Register(1), 2050u);
    EXPECT_EQ(Form->Rows()[1]->Slider->value(), 25000);
}

TEST_F(OutputsTest, SpinBoxAndSliderSpanTheRangeAndFollowEachOther)
{
    // Each channel never calibrated: its range's ends at codes 128 and 3968.
    const struct {
        int Range;
        uint8_t FreshZeroByte;
        double Low, High;
        const char *Name, *Suffix;
    } Cases[] = {{2, 0, 0, 10, "0-10V", " V"},
                 {4, 128, -2.5, 2.5, "+/-2.5V", " V"},
                 {6, 0, 4, 20, "4-20mA", " mA"}};
    for (int Channel = 0; Channel < 3; ++Channel)
        SetChannel(Channel, Cases[Channel].Range, Cases[Channel].FreshZeroByte, 0);
    const auto Form = OpenForm();
    for (int Channel = 0; Channel < 3; ++Channel) {
        SCOPED_TRACE(Cases[Channel].Name);
        const TChannelRow &Row = *Form->Rows()[static_cast<size_t>(Channel)];
        EXPECT_EQ(Row.RangeLabel->text(), Cases[Channel].Name);
        EXPECT_EQ(Row.ValueBox->minimum(), Cases[Channel].Low);
        EXPECT_EQ(Row.ValueBox->maximum(), Cases[Channel].High);
        EXPECT_EQ(Row.ValueBox->suffix(), Cases[Channel].Suffix);
        EXPECT_FALSE(Row.CodeBox);

        // Each end of the slider is an end of the range, written.
        Row.Slider->setValue(Row.Slider->maximum());
        EXPECT_EQ(Row.ValueBox->value(), Cases[Channel].High);
        EXPECT_EQ(Register(Channel), 3968u);
        Row.Slider->setValue(Row.Slider->minimum());
        EXPECT_EQ(Row.ValueBox->value(), Cases[Channel].Low);
        EXPECT_EQ(Register(Channel), 128u);
        // Beyond the ends there is nothing to choose.
        Row.ValueBox->setValue(Cases[Channel].High + 1);
        EXPECT_EQ(Row.ValueBox->value(), Cases[Channel].High);

        // The keys move the slider by a tenth of the range a page, and
        // the spin box follows.
        const double Span = Cases[Channel].High - Cases[Channel].Low;
        Row.Slider->setValue(Row.Slider->minimum());
        QTest::keyClick(Row.Slider, Qt::Key_PageUp);
        EXPECT_DOUBLE_EQ(Row.ValueBox->value(), Cases[Channel].Low + Span / 10);
        QTest::keyClick(Row.Slider, Qt::Key_Right);
        EXPECT_DOUBLE_EQ(Row.ValueBox->value(), Cases[Channel].Low + Span / 10 + 0.01);
        // And the slider follows the spin box.
        QTest::keyClick(Row.ValueBox, Qt::Key_Up);
        EXPECT_DOUBLE_EQ(Row.ValueBox->value(), Cases[Channel].Low + Span / 10 + 0.02);
        Row.ValueBox->setValue(Cases[Channel].Low + Span / 2);
        EXPECT_EQ(Row.Slider->value(), (Row.Slider->maximum() + 1) / 2);
        EXPECT_EQ(Register(Channel), 2048u);
    }
}

TEST_F(OutputsTest, AChannelWithoutARangeOffersOnlyItsCode)
{
    SetRangeByte(2, 9);
    SetRegister(2, 777);
    const auto Form = OpenForm();
    const TChannelRow &Row = *Form->Rows()[2];
    EXPECT_EQ(Row.RangeLabel->text(), "no range");
    EXPECT_TRUE(Row.RangeLabel->toolTip().contains("range byte (9) names no range"));
    ASSERT_TRUE(Row.CodeBox);
    EXPECT_TRUE(Row.CodeBox->isVisible());
    EXPECT_FALSE(Row.ValueBox->isVisible());
    EXPECT_FALSE(Row.Slider->isVisible());
    EXPECT_EQ(Row.CodeBox->minimum(), 0);
    EXPECT_EQ(Row.CodeBox->maximum(), 4095);
    EXPECT_EQ(Row.CodeBox->value(), 777);
    EXPECT_EQ(Row.CalibratedLabel->text(), QString::fromUtf8("\u2014"));

    Row.CodeBox->setValue(4095);
    EXPECT_EQ(Register(2), 4095u);
    EXPECT_EQ(Row.CodeLabel->text(), "4095");
    // The other channels keep their spin boxes and sliders.
    EXPECT_FALSE(Form->Rows()[1]->CodeBox);
    EXPECT_TRUE(Form->Rows()[1]->Slider->isVisible());
}

TEST_F(OutputsTest, AllToZeroWritesEachChannelsZeroCode)
{
    SetChannel(0, 0, 100, 95); // 0-5V: code 100 at 0 V
    SetChannel(1, 3, 17, 0);   // +/-5V: 1920 + 17 at 0 V
    SetChannel(2, 6, 40, 55);  // 4-20mA: 40 at 4 mA
    SetRangeByte(3, 200);      // no range: left alone
    for (int Channel = 0; Channel < 4; ++Channel)
        SetRegister(Channel, 3000);
    const auto Form = OpenForm();
    ASSERT_TRUE(Form->ZeroButton->isEnabled());
    QTest::mouseClick(Form->ZeroButton, Qt::LeftButton);
    EXPECT_EQ(Register(0), 100u);
    EXPECT_EQ(Register(1), 1937u);
    EXPECT_EQ(Register(2), 40u);
    EXPECT_EQ(Register(3), 3000u);
    EXPECT_EQ(Form->Rows()[1]->ValueBox->value(), 0.0);
    EXPECT_EQ(Form->Rows()[2]->ValueBox->value(), 4.0);
    EXPECT_EQ(Form->Rows()[2]->CodeLabel->text(), "40");
    EXPECT_EQ(Form->StatusLabel->text(), "channel 3 left alone: its range byte names no range");
}

TEST_F(OutputsTest, ARefusedWriteIsNamedInTheStatusLine)
{
    // +/-10V with these bytes puts -10 V at code -255.
    SetChannel(0, 5, 0, 0);
    SetRegister(0, 1920);
    const auto Form = OpenForm();
    const TChannelRow &Row = *Form->Rows()[0];
    EXPECT_EQ(Row.ValueBox->value(), 0.0);
    Row.ValueBox->setValue(-10);
    EXPECT_EQ(Register(0), 1920u);
    EXPECT_EQ(Row.CodeLabel->text(), "1920");
    EXPECT_EQ(Form->StatusLabel->text(),
              "channel 0: -10 V needs code -255 on the channel's calibration, outside 0..4095");
    // A write that goes through clears it.
    Row.ValueBox->setValue(0);
    EXPECT_EQ(Form->StatusLabel->text(), "");
}

} // namespace

TEST_F(OutputsTest, TabGoesAlongTheRowsFromTheCardListToTheButton)
{
    SetRangeByte(1, 9); // channel 1 offers only its code
    const auto Form = OpenForm();
    Form->activateWindow();
    ASSERT_TRUE(RunEventLoopUntil([&] { return Form->isActiveWindow(); }));
    Form->CardBox->setFocus();
    QList<QWidget *> Visited;
    for (int Step = 0; Step < 9; ++Step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        Visited << QApplication::focusWidget();
    }
    const std::vector<TChannelRow *> &Rows = Form->Rows();
    const QList<QWidget *> Expected{Rows[0]->ValueBox, Rows[0]->Slider,  Rows[1]->CodeBox,
                                    Rows[2]->ValueBox, Rows[2]->Slider,  Rows[3]->ValueBox,
                                    Rows[3]->Slider,   Form->ZeroButton, Form->CardBox};
    EXPECT_EQ(Visited, Expected);
}
