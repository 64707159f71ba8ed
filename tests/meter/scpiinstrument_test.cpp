// Meter's SCPI instrument on a simulated card: the commands and their
// answers in order, the error queue, and the noise.

#include "driver/tessdrv.h"
#include "meter/benchreader.h"
#include "meter/scpiinstrument.h"
#include "simdriver/outputmodel.h"
#include "support/simdriverenv.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <variant>

namespace {

using simdriver::CardInfo;
using simdriver::OutputModel;

// Same device id and port bases as the SimDriverEnv string, so Model and TBenchReader work on the
// card the simulation holds.
const CardInfo InstrumentCard4{0x6C98, 0xE800, 0xEC00};

// The card's channel 0 on 0-10 V at code 2048, channel 1 on 4-20 mA at 128.
class ScpiInstrumentTest : public ::testing::Test {
protected:
    ScpiInstrumentTest()
    {
        // Range bytes lie one per channel from 0xECF0, and codes one word per channel from 0xE800,
        // so 0xECF1 and 0xE802 belong to channel 1.
        OutPortB(0xECF0, 2);
        OutPortB(0xECF1, 6);
        OutPort(0xE800, 2048);
        OutPort(0xE802, 128);
        // With no noise, readings are exactly the model's values, which the steps compare against.
        Instrument.SetNoise(0);
    }

    // The output the simulation gives for this channel, range and code, with that channel's own
    // errors and bow.
    static double Model(int Channel, int Range, uint16_t Code)
    {
        return OutputModel::Output(Range, Code, OutputModel::ErrorsFor(InstrumentCard4, Channel),
                                   OutputModel::BowFor(InstrumentCard4, Channel));
    }

    SimDriverEnv Env{{"0x6C98 0xE800 0xEC00"}};
    // Each reading calls TBenchReader::Read on the card, so port writes made later in a test
    // change what the instrument reads.
    TScpiInstrument Instrument{[] { return TBenchReader::Read(InstrumentCard4); }};
};

// An exact answer, or a reading: a number in the meter's format within
// half a digit of the given value.
struct TReading {
    // The expected reading.
    double Value;
    // The resolution of the range; the tolerance is half of it.
    double Digit;
};
using TAnswer = std::variant<const char *, TReading>;

TEST_F(ScpiInstrumentTest, AnswersEachCommandInTurn)
{
    const double Volts = Model(0, 2, 2048);
    // The model gives the 4-20 mA range in milliamperes, and the meter answers in amperes.
    const double Amps = Model(1, 6, 128) / 1000;
    // The steps share state. ROUT:CLOS (@2) moves the probe to channel 1, so the next current
    // measurement reads the 4-20 mA channel. The line joined with semicolons returns only the
    // READ? answer and leaves the probe on (@1), which the later ROUT:CLOS? shows because the
    // failed closes between them changed nothing. Each bad line answers nothing and queues one
    // error, and the errors are read back in the same order.
    const std::pair<const char *, TAnswer> Steps[] = {
        {"*RST", ""},
        {"*IDN?", "Tess Suite,Virtual Bench Meter (simulated),0,1.0"},
        {"*idn?", "Tess Suite,Virtual Bench Meter (simulated),0,1.0"},
        // Autoranging: the range and resolution the readings have.
        {"CONF?", "\"VOLT +1.00000000E+01,+1.00000000E-05\""},
        {"READ?", TReading{Volts, 1e-5}},
        {"CONF:VOLT:DC 10", ""},
        {"CONF?", "\"VOLT +1.00000000E+01,+1.00000000E-05\""},
        {"READ?", TReading{Volts, 1e-5}},
        {"MEASure:VOLTage:DC? 100", TReading{Volts, 1e-4}},
        {"MEAS:CURR:DC?", "+0.00000000E+00"}, // current on a voltage range
        {"ROUT:CLOS?", "(@1)"},
        {"ROUT:CLOS (@2)", ""},
        {"rout:clos?", "(@2)"},
        {"MEAS:CURR:DC? 0.02", TReading{Amps, 1e-7}},
        {"CONF?", "\"CURR +1.00000000E-01,+1.00000000E-07\""},
        {"MEAS:VOLT?", "+0.00000000E+00"}, // voltage on the 4-20 mA range
        {"ROUT:CLOSE ( @1 );:CONFIGURE:VOLTAGE:DC 2.5;READ?", TReading{Volts, 1e-5}},
        {"CONF?", "\"VOLT +1.00000000E+01,+1.00000000E-05\""},
        {"SYST:ERR?", "+0,\"No error\""},
        // Errors queue up in order and are read out one by one.
        {"VOLT:RANG:BOGUS 10", ""},
        {"ROUT:CLOS (@5)", ""},
        {"ROUT:CLOS 3", ""},
        {"ROUT:CLOS", ""},
        {"CONF:VOLT:DC 5000", ""},
        {"CONF:CURR:DC fast", ""},
        {"*IDN? now", ""},
        {"SYST:ERR?", "-113,\"Undefined header\""},
        {"SYST:ERR?", "-222,\"Data out of range\""},
        {"SYST:ERR?", "-102,\"Syntax error\""},
        {"SYST:ERR?", "-109,\"Missing parameter\""},
        {"SYST:ERR?", "-222,\"Data out of range\""},
        {"SYST:ERR?", "-224,\"Illegal parameter value\""},
        {"SYST:ERROR:NEXT?", "-108,\"Parameter not allowed\""},
        {"SYST:ERR?", "+0,\"No error\""},
        {"ROUT:CLOS?", "(@1)"},
        {"BOGUS", ""},
        {"*CLS", ""},
        {"SYST:ERR?", "+0,\"No error\""},
    };
    // For example +5.00012345E+00: sign, one digit, point, eight digits, then E with a signed
    // two-digit exponent.
    static const QRegularExpression Format("^[+-]\\d\\.\\d{8}E[+-]\\d\\d$");
    for (const auto &[Command, Expected] : Steps) {
        SCOPED_TRACE(Command);
        const QString Answer = Instrument.Execute(Command);
        // Text answers must match exactly, including the empty answer of commands that reply
        // nothing.
        if (const auto *Text = std::get_if<const char *>(&Expected)) {
            EXPECT_EQ(Answer.toStdString(), *Text);
            continue;
        }
        const TReading Reading = std::get<TReading>(Expected);
        EXPECT_TRUE(Format.match(Answer).hasMatch()) << Answer.toStdString();
        // 1e-12 keeps a value lying exactly half a digit away from failing on double rounding.
        EXPECT_NEAR(Answer.toDouble(), Reading.Value, Reading.Digit / 2 + 1e-12);
    }
}

TEST_F(ScpiInstrumentTest, AFullErrorQueueEndsInOverflow)
{
    // MaxErrors + 5 undefined headers overflow the queue. MaxErrors - 1 of them stay in order, the
    // last place holds the overflow error, and after it the queue is empty.
    for (int Index = 0; Index < TScpiInstrument::MaxErrors + 5; ++Index)
        Instrument.Execute("NOPE");
    for (int Index = 0; Index < TScpiInstrument::MaxErrors - 1; ++Index)
        ASSERT_EQ(Instrument.Execute("SYST:ERR?"), "-113,\"Undefined header\"") << Index;
    EXPECT_EQ(Instrument.Execute("SYST:ERR?"), "-350,\"Queue overflow\"");
    EXPECT_EQ(Instrument.Execute("SYST:ERR?"), "+0,\"No error\"");
}

TEST_F(ScpiInstrumentTest, AChannelWithoutRangeOrStateReadsAsNoReading)
{
    // Range byte 9 on channel 2 leaves that channel without a usable range. READ? then answers the
    // SCPI not-a-number value 9.91E37 and queues -230.
    OutPortB(0xECF2, 9);
    Instrument.Execute("ROUT:CLOS (@3)");
    EXPECT_EQ(Instrument.Execute("READ?"), "+9.91000000E+37");
    EXPECT_EQ(Instrument.Execute("SYST:ERR?"), "-230,\"Data corrupt or stale\"");
    // Overload: 10 V on the 1 V range.
    Instrument.Execute("ROUT:CLOS (@1)");
    EXPECT_EQ(Instrument.Execute("MEAS:VOLT:DC? 1"), "+9.90000000E+37");
}

TEST_F(ScpiInstrumentTest, NoiseIsSeededAndWithinItsDigits)
{
    // Both instruments are built alike and get the same noise setting, so being seeded, they must
    // answer identically in step.
    TScpiInstrument Second{[] { return TBenchReader::Read(InstrumentCard4); }};
    Instrument.SetNoise(1);
    Second.SetNoise(1);
    const double Exact = Model(0, 2, 2048);
    QStringList Answers;
    for (int Index = 0; Index < 40; ++Index) {
        const QString Answer = Instrument.Execute("MEAS:VOLT:DC? 10");
        EXPECT_EQ(Answer, Second.Execute("MEAS:VOLT:DC? 10"));
        // 1.5e-5 is one and a half digits at the 10 V range's resolution of 1e-5.
        EXPECT_NEAR(Answer.toDouble(), Exact, 1.5e-5);
        Answers << Answer;
    }
    Answers.removeDuplicates();
    // At least two distinct answers in 40 show that the noise moves readings, and at most three
    // show that it stays within neighbouring digits.
    EXPECT_GE(Answers.size(), 2);
    EXPECT_LE(Answers.size(), 3);
}

} // namespace
