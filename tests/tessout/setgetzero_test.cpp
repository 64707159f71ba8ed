// tessout set, get and zero against the simulated card: the codes the card
// got for each form of VALUE, what is refused and with which status, and a
// channel whose range byte names no range.

#include "tessoutfixture.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Codes follow the fixture's calibration. On Volts it is 100 + 390 a volt, so 2.5 V gives 1075 and
// 500 mV gives 295. On Current it is 128 + 242 a milliamp, so 12 mA gives 2064. On Bipolar it is
// 2048 + 390.4 a volt, so -1.5 V gives 1462.4, written as 1462. Status 1 marks a value the channel
// refuses and status 2 one that does not parse.
TEST_F(TessOutTest, SetWritesTheCodeOfEachValueFormAndRefusesTheRest)
{
    const struct {
        int Channel;
        const char *Value;
        int Status;
        int Code; // -1: the register keeps 777
    } Cases[] = {
        {Volts, "2.5", 0, 1075},    {Volts, "2.5V", 0, 1075},
        {Volts, "2500mV", 0, 1075}, {Volts, "500mV", 0, 295},
        {Volts, "+5V", 0, 2050},    {Volts, "1e1V", 0, 4000},
        {Volts, "0", 0, 100},       {Bipolar, "-1.5V", 0, 1462},
        {Bipolar, "-1.5", 0, 1462}, {Bipolar, "-5V", 0, 96},
        {Current, "12mA", 0, 2064}, {Current, "12", 0, 2064},
        {Current, "5V", 1, -1},     {Volts, "12mA", 1, -1},
        {Current, "500mV", 1, -1},  {Volts, "10.01V", 1, -1},
        {Volts, "-0.5V", 1, -1},    {Current, "3.9", 1, -1},
        {NoRange, "1V", 1, -1},     {7, "1V", 1, -1},
        {Volts, "2.5X", 2, -1},     {Volts, "2.5 V V", 2, -1},
        {Volts, "nan", 2, -1},      {Volts, "inf", 2, -1},
        {Volts, "V", 2, -1},        {Volts, "", 2, -1},
        {Volts, "2,5", 2, -1},
    };
    for (const auto &Case : Cases) {
        SCOPED_TRACE(std::string(Case.Value) + " on channel " + std::to_string(Case.Channel));
        // Channel 7 maps to register 3 here, the channel without a range, so its case still checks
        // that nothing was written.
        SetCode(Case.Channel % 4, 777);
        const TRun Set = RunOut({"set", "0", QString::number(Case.Channel), Case.Value});
        EXPECT_EQ(Set.Status, Case.Status) << Set.Err.toStdString();
        EXPECT_EQ(Code(Case.Channel % 4), Case.Code < 0 ? 777 : Case.Code);
        // Standard error is empty exactly when the set succeeds, in every case.
        EXPECT_EQ(Set.Err.isEmpty(), Case.Status == 0) << Set.Err.toStdString();
    }
}

// The text and JSON forms report the same facts: 12 mA on Current gives code 2064 and -1.5 V on
// Bipolar gives 1462, as in the table above.
TEST_F(TessOutTest, SetSaysWhatItWroteInTextAndJson)
{
    TRun Set = RunOut({"set", "0", "1", "12mA"});
    EXPECT_EQ(Set.Out, "channel 1 at 12.0000 mA (code 2064)\n");
    Set = RunOut({"set", "--json", "0", "2", "-1.5V"});
    ASSERT_EQ(Set.Status, 0) << Set.Err.toStdString();
    const QJsonObject Json = ReadJson(Set.Out);
    EXPECT_EQ(Json["channel"].toInt(), 2);
    EXPECT_EQ(Json["range"].toString(), "+/-5V");
    EXPECT_EQ(Json["unit"].toString(), "V");
    EXPECT_DOUBLE_EQ(Json["value"].toDouble(), -1.5);
    EXPECT_EQ(Json["code"].toInt(), 1462);
}

// SetUp left every register at 777. Volts and Current are given the codes of 2.5 V and 12 mA,
// while NoRange keeps 777 and so reports a code but no range or value.
TEST_F(TessOutTest, GetShowsEachChannelAndTheOneWithoutARange)
{
    SetCode(Volts, 1075);
    SetCode(Current, 2064);
    const TRun Get = RunOut({"get", "--json", "0"});
    ASSERT_EQ(Get.Status, 0) << Get.Err.toStdString();
    const QJsonArray Channels = QJsonDocument::fromJson(Get.Out.toUtf8()).array();
    ASSERT_EQ(Channels.size(), 4);
    const QJsonObject Volt = Channels[Volts].toObject();
    EXPECT_EQ(Volt["range"].toString(), "0-10V");
    EXPECT_EQ(Volt["code"].toInt(), 1075);
    EXPECT_NEAR(Volt["value"].toDouble(), 2.5, 1e-9);
    EXPECT_DOUBLE_EQ(Volt["high"].toDouble(), 10);
    EXPECT_TRUE(Volt["calibrated"].toBool());
    EXPECT_NEAR(Channels[Current].toObject()["value"].toDouble(), 12, 1e-9);
    const QJsonObject None = Channels[NoRange].toObject();
    EXPECT_TRUE(None["range"].isNull());
    EXPECT_EQ(None["code"].toInt(), 777);
    EXPECT_TRUE(None["value"].isNull());

    // Channels are listed in the order the command line names them, not by number.
    const TRun Some = RunOut({"get", "0", "3", "0"});
    ASSERT_EQ(Some.Status, 0) << Some.Err.toStdString();
    EXPECT_EQ(Some.Out,
              "channel 3: no range, code 777\n"
              "channel 0: 0-10V, 0.0000 V to 10.0000 V, calibrated, code 1075, "
              "2.5000 V\n");
    // Channel 4 is past the card's four channels and card 7 is no card, so both give status 1. "x"
    // does not parse as a channel, so it gives status 2.
    EXPECT_EQ(RunOut({"get", "0", "4"}).Status, 1);
    EXPECT_EQ(RunOut({"get", "0", "x"}).Status, 2);
    EXPECT_EQ(RunOut({"get", "7"}).Status, 1);
}

// Each channel with a range goes to its zero: code 100 for 0 V, 128 for 4 mA, 2048 for 0 V on
// +/-5V. The channel left alone makes the status 1 even though the others were written.
TEST_F(TessOutTest, ZeroSetsTheChannelsWithARangeAndNamesTheOneLeftAlone)
{
    const TRun Zero = RunOut({"zero", "--json", "0"});
    EXPECT_EQ(Zero.Status, 1);
    EXPECT_EQ(Code(Volts), 100);
    EXPECT_EQ(Code(Current), 128);
    EXPECT_EQ(Code(Bipolar), 2048);
    EXPECT_EQ(Code(NoRange), 777);
    EXPECT_TRUE(Zero.Err.contains("channel 3 left alone")) << Zero.Err.toStdString();
    const QJsonObject Json = ReadJson(Zero.Out);
    EXPECT_EQ(Json["zeroed"].toArray().size(), 3);
    // The second zeroed entry is Current, whose zero point is 4 mA.
    EXPECT_EQ(Json["zeroed"].toArray()[1].toObject()["value"].toDouble(), 4);
    EXPECT_EQ(Json["leftAlone"].toArray(), QJsonArray{3});
}

TEST_F(TessOutTest, FollowsTesscalsConventions)
{
    const struct {
        QStringList Arguments;
        int Status;
        const char *Out; // in standard output, or "" for none
        const char *Err; // in standard error, or "" for none
    } Cases[] = {
        {{"--help"}, 0, "Usage: tessout [--json] COMMAND [ARGUMENTS]", ""},
        {{"wave", "--help"}, 0, "Usage: tessout wave --shape SHAPE --freq HZ --amplitude A", ""},
        {{"get", "--help"}, 0, "do not read back", ""},
        {{"--version"}, 0, "tessout ", ""},
        {{}, 2, "", "tessout: no command given\nTry 'tessout --help'"},
        {{"blink", "0"}, 2, "", "'blink' is not a command"},
        {{"set", "0", "1"}, 2, "", "usage: tessout set [--json] CARD CH VALUE"},
        {{"set", "0", "-1", "1V"}, 2, "", "'-1' is not a channel"},
        {{"set", "0", "0", "1V", "2V"}, 2, "", "usage: tessout set"},
    };
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.Arguments.join(' ').toStdString());
        const TRun Result = RunOut(Case.Arguments);
        EXPECT_EQ(Result.Status, Case.Status) << Result.Err.toStdString();
        EXPECT_TRUE(Result.Out.contains(Case.Out)) << Result.Out.toStdString();
        EXPECT_TRUE(Result.Err.contains(Case.Err)) << Result.Err.toStdString();
    }
    // None of these cases wrote to any port, the help and the usage errors included.
    EXPECT_EQ(PortWrites(), QStringList{});
}

} // namespace
