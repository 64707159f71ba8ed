// The SCPI parser that instruments register their commands with: header
// patterns, the splitting of lines and parameters, the common commands,
// and the status registers the error queue drives.

#include "scpi/scpiheader.h"
#include "scpi/scpiparser.h"
#include "scpi/scpistatus.h"

#include <gtest/gtest.h>

namespace {

TEST(ScpiHeader, MatchesLongAndShortFormsAndOptionalNodes)
{
    const struct {
        const char *Pattern;
        const char *Header;
        bool Matches;
    } Cases[] = {
        {"[SENSe:]VOLTage[:DC]:RANGe?", "VOLT:RANG?", true},
        {"[SENSe:]VOLTage[:DC]:RANGe?", "sens:voltage:dc:range?", true},
        {"[SENSe:]VOLTage[:DC]:RANGe?", ":SENS:VOLT:RANGE?", true},
        {"[SENSe:]VOLTage[:DC]:RANGe?", "VOLT:RANG", false},     // not the query
        {"[SENSe:]VOLTage[:DC]:RANGe?", "VOLTA:RANG?", false},   // neither form
        {"[SENSe:]VOLTage[:DC]:RANGe?", "DC:VOLT:RANG?", false}, // order
        {"[SENSe:]VOLTage[:DC]:RANGe?", "VOLT:RANG:AUTO?", false},
        {"SYSTem:ERRor[:NEXT]?", "SYST:ERR:NEXT?", true},
        {"SYSTem:ERRor[:NEXT]?", "SYST:ERR?", true},
        {"SYSTem:ERRor[:NEXT]?", "SYST::ERR?", false},
        {"*IDN?", "*idn?", true},
        {"*IDN?", "*IDN", false},
        {"*OPC", "*OPC?", false},
    };
    for (const auto &Case : Cases) {
        SCOPED_TRACE(std::string(Case.Pattern) + " / " + Case.Header);
        EXPECT_EQ(TScpiHeader(Case.Pattern).Matches(Case.Header), Case.Matches);
    }
}

TEST(ScpiParser, SplitsOutsideQuotesAndChannelLists)
{
    EXPECT_EQ(TScpiParser::Split(" FUNC \"A;B\" ;; *OPC? ;"),
              QStringList({"FUNC \"A;B\"", "*OPC?"}));
    EXPECT_EQ(TScpiParser::Split("X 'a;\"b';Y"), QStringList({"X 'a;\"b'", "Y"}));
    EXPECT_EQ(TScpiParser::SplitParameters("10, DEF ,(@1,2)"),
              QStringList({"10", "DEF", "(@1,2)"}));
    EXPECT_EQ(TScpiParser::SplitParameters("  "), QStringList());
}

// An instrument's own commands beside the common ones, and what the parser
// checks for them before their handler runs.
TEST(ScpiParser, RunsTheTableAndQueuesWhatItRefuses)
{
    int Resets = 0;
    TScpiParser Parser("Maker,Model,0,1", [&] { ++Resets; });
    QStringList Got;
    using P = TScpiParser::TParameters;
    Parser.Add("[SOURce:]VOLTage[:LEVel]", P::Required, [&](const QString &Parameters) {
        Got << Parameters;
        return std::nullopt;
    });
    Parser.Add("ECHO?", P::Optional, [](const QString &Parameters) { return Parameters; });

    const std::pair<const char *, const char *> Steps[] = {
        {"*IDN?;*RST;*OPC?", "Maker,Model,0,1;1"},
        {"SOUR:VOLT 2.5,(@1,2);volt:lev 1", ""},
        {"ECHO? \"a;b\";ECHO?", "\"a;b\";"},
        {"VOLT", ""},
        {"*IDN? now", ""},
        {"*ESE", ""},
        {"*SRE 256", ""},
        {"*ESE x", ""},
        {"NOPE?", ""},
        {"SYST:ERR?", "-109,\"Missing parameter\""},
        {"SYST:ERR?", "-108,\"Parameter not allowed\""},
        {"SYST:ERR?", "-109,\"Missing parameter\""},
        {"SYST:ERR?", "-222,\"Data out of range\""},
        {"SYST:ERR?", "-104,\"Data type error\""},
        {"SYST:ERR?", "-113,\"Undefined header\""},
        {"SYST:ERR?", "+0,\"No error\""},
    };
    for (const auto &[Line, Answer] : Steps) {
        SCOPED_TRACE(Line);
        EXPECT_EQ(Parser.Execute(Line).toStdString(), Answer);
    }
    EXPECT_EQ(Resets, 1);
    EXPECT_EQ(Got, QStringList({"2.5,(@1,2)", "1"}));
}

// Each class of error sets its own bit of the event register; the status
// byte sums up the queue and the enabled events, *CLS clears both but keeps
// the masks.
TEST(ScpiStatus, ErrorsSetTheirClassBitsAndTheStatusByte)
{
    const std::pair<int, int> Classes[] = {
        {-113, TScpiStatus::CommandError}, {-222, TScpiStatus::ExecutionError},
        {-350, TScpiStatus::DeviceError},  {-410, TScpiStatus::QueryError},
        {201, TScpiStatus::DeviceError},
    };
    for (const auto &[Code, Bit] : Classes) {
        TScpiStatus Status;
        Status.PushError(Code, "x");
        EXPECT_EQ(Status.TakeEvents(), Bit) << Code;
        EXPECT_EQ(Status.TakeEvents(), 0);
        EXPECT_EQ(Status.StatusByte(), TScpiStatus::ErrorQueueNotEmpty);
    }

    TScpiStatus Status;
    Status.SetEventEnable(TScpiStatus::CommandError);
    Status.SetServiceEnable(0xFF);
    EXPECT_EQ(Status.ServiceEnable(), 0xBF);
    Status.PushError(-222, "Data out of range");
    EXPECT_EQ(Status.StatusByte(), 0x04 | 0x40); // the queue, enabled for service
    Status.PushError(-113, "Undefined header");
    EXPECT_EQ(Status.StatusByte(), 0x04 | 0x20 | 0x40);
    Status.Clear();
    EXPECT_EQ(Status.StatusByte(), 0);
    EXPECT_EQ(Status.PopError(), "+0,\"No error\"");
    EXPECT_EQ(Status.EventEnable(), TScpiStatus::CommandError);

    for (int Index = 0; Index < TScpiStatus::MaxErrors + 3; ++Index)
        Status.PushError(-113, "Undefined header");
    for (int Index = 0; Index < TScpiStatus::MaxErrors - 1; ++Index)
        Status.PopError();
    EXPECT_EQ(Status.PopError(), "-350,\"Queue overflow\"");
}

} // namespace
