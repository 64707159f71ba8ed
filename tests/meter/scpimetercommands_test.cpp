// The commands that real meters' drivers send to Meter as a SCPI meter:
// function, range, integration time, triggered readings, the channel list
// of MEAS and CONF, and the common commands, each answered as a real meter
// answers it.

#include "driver/tessdrv.h"
#include "meter/benchreader.h"
#include "meter/scpiinstrument.h"
#include "simdriver/outputmodel.h"
#include "support/simdriverenv.h"

#include <gtest/gtest.h>

#include <variant>

namespace {

using simdriver::CardInfo;
using simdriver::OutputModel;

const CardInfo CommandsCard4{0x6C98, 0xE800, 0xEC00};

// Channel 0 on 0-10 V at code 2048 (about 5 V), channel 2 on 0-2.5 V at
// code 1000 (about 0.6 V).
class ScpiMeterCommandsTest : public ::testing::Test {
protected:
    ScpiMeterCommandsTest()
    {
        OutPortB(0xECF0, 2);
        OutPortB(0xECF2, 1);
        OutPort(0xE800, 2048);
        OutPort(0xE804, 1000);
        Instrument.SetNoise(0);
    }

    static double Model(int Channel, int Range, uint16_t Code)
    {
        return OutputModel::Output(Range, Code, OutputModel::ErrorsFor(CommandsCard4, Channel),
                                   OutputModel::BowFor(CommandsCard4, Channel));
    }

    // Runs the steps in order: each line and its exact answer, or a reading
    // within half a digit.
    struct TReading {
        double Value;
        double Digit;
    };
    using TAnswer = std::variant<const char *, TReading>;
    void Run(std::initializer_list<std::pair<const char *, TAnswer>> Steps)
    {
        for (const auto &[Line, Expected] : Steps) {
            SCOPED_TRACE(Line);
            const QString Answer = Instrument.Execute(Line);
            if (const auto *Text = std::get_if<const char *>(&Expected)) {
                EXPECT_EQ(Answer.toStdString(), *Text);
                continue;
            }
            const TReading Reading = std::get<TReading>(Expected);
            EXPECT_NEAR(Answer.toDouble(), Reading.Value, Reading.Digit / 2 + 1e-12)
                << Answer.toStdString();
        }
    }

    SimDriverEnv Env{{"0x6C98 0xE800 0xEC00"}};
    TScpiInstrument Instrument{[] { return TBenchReader::Read(CommandsCard4); }};
};

TEST_F(ScpiMeterCommandsTest, CommonCommandsAnswerAsARealMetersDo)
{
    Run({
        {"*RST;*CLS", ""},
        {"*OPC?", "1"},
        {"*TST?", "+0"},
        {"*OPT?", "0"},
        {"SYST:VERS?", "1999.0"},
        {"SYST:REM;*WAI;*OPC;SYST:LOC", ""},
        {"*ESR?", "+1"}, // operation complete, and read out
        {"*ESR?", "+0"},
        {"*STB?", "+0"},
        // An error sets its class's bit and the status byte's queue bit.
        {"CONF:VOLT:DC 5000", ""},
        {"*STB?", "+4"},
        {"*ESE 16;*ESE?;*STB?", "+16;+36"},
        {"*SRE 32;*SRE?;*STB?", "+32;+100"},
        {"*ESR?;*STB?", "+16;+4"},
        {"SYST:ERR?;*STB?", "-222,\"Data out of range\";+0"},
        {"*IDN?;*OPC?", "Tess Suite,Virtual Bench Meter (simulated),0,1.0;1"},
    });
}

TEST_F(ScpiMeterCommandsTest, FunctionRangeAndIntegrationTimeAreKeptAndReportedBack)
{
    const double Volts = Model(0, 2, 2048);
    Run({
        {"*RST;FUNC?", "\"VOLT\""},
        {"SENS:FUNC \"CURR:DC\";FUNC?", "\"CURR\""},
        {"CONF?", "\"CURR +1.00000000E-02,+1.00000000E-08\""}, // 0 A, autoranged
        {"READ?", "+0.00000000E+00"},                          // current on a voltage range
        {"FUNCTION 'volt';SENS:FUNC?", "\"VOLT\""},
        {"VOLT:DC:RANG 100;VOLT:RANG?;VOLT:RANG:AUTO?", "+1.00000000E+02;0"},
        {"CONF?", "\"VOLT +1.00000000E+02,+1.00000000E-04\""},
        {"READ?", TReading{Volts, 1e-4}},
        {"SENS:VOLT:RANG AUTO;VOLT:RANG:AUTO?;VOLT:RANG?", "1;+1.00000000E+01"},
        {"VOLT:RANG:AUTO OFF;VOLT:RANG?;VOLT:RANG:AUTO?", "+1.00000000E+01;0"},
        {"VOLT:RANGE MIN;VOLT:DC:RANG?", "+1.00000000E-01"},
        {"READ?", "+9.90000000E+37"}, // 5 V on the 0.1 V range
        {"VOLT:NPLC?", "+1.00000000E+01"},
        {"VOLT:NPLC 1;SENS:VOLT:DC:NPLC?", "+1.00000000E+00"},
        {"VOLT:NPLC 0.5;VOLT:NPLC?", "+1.00000000E+00"},
        {"CURR:NPLC MAX;CURR:NPLC?;VOLT:NPLC?", "+1.00000000E+02;+1.00000000E+00"},
        {"VOLT:RANG 1;VOLT:RES 1E-5;VOLT:DC:RES?", "+1.00000000E-06"},
        {"*RST;VOLT:NPLC?;VOLT:RANG:AUTO?", "+1.00000000E+01;1"},
        {"SYST:ERR?", "+0,\"No error\""},
        {"FUNC \"RES\";FUNC?", "\"VOLT\""},
        {"VOLT:NPLC 1000", ""},
        {"VOLT:RANG fast", ""},
        {"CURR:RANG 5", ""},
        {"FUNC", ""},
        {"SYST:ERR?", "-224,\"Illegal parameter value\""},
        {"SYST:ERR?", "-222,\"Data out of range\""},
        {"SYST:ERR?", "-224,\"Illegal parameter value\""},
        {"SYST:ERR?", "-222,\"Data out of range\""},
        {"SYST:ERR?", "-109,\"Missing parameter\""},
        {"SYST:ERR?", "+0,\"No error\""},
    });
}

// After *RST the meter autoranges; CONF? tells the range the readings are
// taken on, and their resolution is a millionth of it.
TEST_F(ScpiMeterCommandsTest, ConfigurationTellsTheRangeTheReadingsHave)
{
    const double Small = Model(2, 1, 1000);
    Run({
        {"*RST;CONF?", "\"VOLT +1.00000000E+01,+1.00000000E-05\""},
        {"ROUT:CLOS (@3);CONF?", "\"VOLT +1.00000000E+00,+1.00000000E-06\""},
        {"READ?", TReading{Small, 1e-6}},
    });
}

TEST_F(ScpiMeterCommandsTest, TriggeredReadingsAreFetchedUntilTheSettingChanges)
{
    const double Volts = Model(0, 2, 2048);
    Run({
        {"*RST;FETC?", "+9.91000000E+37"},
        {"SYST:ERR?", "-230,\"Data corrupt or stale\""},
        {"INIT", ""},
    });
    // The output moves; the fetched reading is the one INIT took.
    OutPort(0xE800, 0);
    Run({
        {"FETC?", TReading{Volts, 1e-5}},
        {"FETCH?", TReading{Volts, 1e-5}},
        {"CONF:VOLT:DC 10;FETC?", "+9.91000000E+37"},
        {"INIT;FETC?", TReading{Model(0, 2, 0), 1e-5}},
        {"SYST:ERR?", "-230,\"Data corrupt or stale\""},
        {"SYST:ERR?", "+0,\"No error\""},
    });
}

// A channel list in MEAS or CONF moves the probe before the reading; a bad
// one reads nothing and leaves the probe where it was.
TEST_F(ScpiMeterCommandsTest, AChannelListMovesTheProbe)
{
    const double Small = Model(2, 1, 1000);
    const double Volts = Model(0, 2, 2048);
    Run({
        {"MEAS:VOLT:DC? 10,DEF,(@3)", TReading{Small, 1e-5}},
        {"ROUT:CLOS?", "(@3)"},
        {"MEAS:VOLT:DC? (@1)", TReading{Volts, 1e-5}},
        {"CONF:VOLT:DC 1,(@3);READ?", TReading{Small, 1e-6}},
        {"MEAS:VOLT:DC? 10,DEF,(@9)", ""},
        {"MEAS:VOLT:DC? 10,DEF,@3", ""},
        {"ROUT:CLOS?", "(@3)"},
        {"SYST:ERR?", "-222,\"Data out of range\""},
        {"SYST:ERR?", "-108,\"Parameter not allowed\""},
        // Opening a channel is accepted; the probe stays on its channel.
        {"ROUT:OPEN (@3);ROUT:OPEN;ROUT:CLOS?", "(@3)"},
        {"ROUT:OPEN (@17)", ""},
        {"SYST:ERR?", "-222,\"Data out of range\""},
        {"SYST:ERR?", "+0,\"No error\""},
    });
}

} // namespace
