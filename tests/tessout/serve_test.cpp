// tessout serve's SCPI source on its server: what each command writes,
// what is refused with which error and nothing written, the queries, *RST,
// each client's own error queue, a disconnect, a calibration holding the
// card, and a client flooding the server beside another.

#include "servefixture.h"

#include "support/eventloop.h"

#include "cardaccess/cardlock.h"

#include <QElapsedTimer>

#include <unistd.h>

namespace {

struct TRefused {
    const char *Command;
    const char *Error; // the start of what SYST:ERR? answers
};

// Each refused command leaves every register as it was, queues exactly
// its error, and a refused query answers nothing (the next line read is
// the error).
TEST_F(ServeTest, RefusedCommandsQueueTheirErrorAndWriteNothing)
{
    StartServer();
    const TRefused Cases[] = {
        // Beyond a range's ends, on the last channel of the list too.
        {"VOLT 5.01,(@1)", "-222,\"Data out of range\""},
        {"VOLT -0.1,(@1)", "-222,\"Data out of range\""},
        {"VOLT 3,(@1,3,2)", "-222,\"Data out of range\""},
        {"VOLT -3,(@4,1:3)", "-222,\"Data out of range\""},
        {"CURR 0.0201,(@7)", "-222,\"Data out of range\""},
        {"CURR 3.9 MA,(@14,7)", "-222,\"Data out of range\""},
        // Channels the card does not have.
        {"VOLT 1,(@0)", "-222,\"Data out of range\""},
        {"VOLT 1,(@17)", "-222,\"Data out of range\""},
        {"VOLT 1,(@1:17)", "-222,\"Data out of range\""},
        {"VOLT? (@3:0)", "-222,\"Data out of range\""},
        // Volts on a current channel and the reverse.
        {"VOLT 1,(@7)", "-221,\"Settings conflict\""},
        {"VOLT 1,(@1,7)", "-221,\"Settings conflict\""},
        {"CURR 0.01,(@1)", "-221,\"Settings conflict\""},
        {"CURR? (@6:8)", "-221,\"Settings conflict\""},
        {"VOLT:RANG? (@14)", "-221,\"Settings conflict\""},
        {"CURR:RANG? (@1)", "-221,\"Settings conflict\""},
        // A channel whose range byte names no range: the library's message.
        {"VOLT 1,(@15,16)", "-200,\"Execution error; channel 15"},
        {"VOLT? (@16)", "-200,\"Execution error; channel 15"},
        // Malformed values and lists.
        {"VOLT abc,(@1)", "-102,\"Syntax error\""},
        {"VOLT 1..2,(@1)", "-102,\"Syntax error\""},
        {"VOLT NAN,(@1)", "-102,\"Syntax error\""},
        {"VOLT 1,(@1", "-102,\"Syntax error\""},
        {"VOLT 1,(1)", "-102,\"Syntax error\""},
        {"VOLT 1,(@)", "-102,\"Syntax error\""},
        {"VOLT 1,(@a)", "-102,\"Syntax error\""},
        {"VOLT 1,(@-1)", "-102,\"Syntax error\""},
        {"VOLT 1,(@1:2:3)", "-102,\"Syntax error\""},
        {"VOLT 1,(@1,,2)", "-102,\"Syntax error\""},
        {"VOLT 1", "-102,\"Syntax error\""},
        {"VOLT 1,2,(@1)", "-102,\"Syntax error\""},
        {"VOLT? 1", "-102,\"Syntax error\""},
        {"VOLT 1 A,(@1)", "-131,\"Invalid suffix\""},
        {"VOLT", "-109,\"Missing parameter\""},
        {"VOLT?", "-109,\"Missing parameter\""},
        // Headers no source has.
        {"VOLTS 1,(@1)", "-113,\"Undefined header\""},
        {"SOUR:VOLT:LIM 1,(@1)", "-113,\"Undefined header\""},
        {"OUTP ON,(@1)", "-113,\"Undefined header\""},
        {"MEAS:VOLT? (@1)", "-113,\"Undefined header\""},
    };
    auto Client = Connect();
    for (const TRefused &Case : Cases) {
        SCOPED_TRACE(Case.Command);
        Client->Send(Case.Command);
        EXPECT_TRUE(Client->Ask("SYST:ERR?").startsWith(Case.Error));
        EXPECT_EQ(Client->Ask("SYST:ERR?"), "+0,\"No error\"");
        EXPECT_EQ(Codes(), AllAt(Untouched));
    }
}

struct TAccepted {
    const char *Command;
    std::vector<std::pair<int, uint16_t>> Codes; // SCPI channel, code
};

TEST_F(ServeTest, SetsEveryChannelOfItsListToTheValueOrWord)
{
    StartServer();
    const TAccepted Cases[] = {
        {"VOLT 2.5,(@1)", {{1, 2048}}},
        {"SOUR:VOLT:LEV:IMM:AMPL 1.25,(@2)", {{2, 2048}}},
        {"volt 2,(@1:3)", {{1, 1664}, {2, 3200}, {3, 896}}},
        {"VOLT 250 MV,(@1,8,15)", {{1, 320}, {8, 320}, {15, 320}}},
        {"VOLT -2.5,(@6:4)", {{4, 1088}, {5, 128}, {6, 1568}}},
        {"VOLT MIN,(@4:6)", {{4, 128}, {5, 128}, {6, 128}}},
        {"VOLT MAX,(@1,3,5)", {{1, 3968}, {3, 3968}, {5, 3968}}},
        {"VOLT DEF,(@1:6)", {{1, 128}, {2, 128}, {3, 128}, {4, 2048}, {5, 2048}, {6, 2048}}},
        {"CURR 0.012,(@7,14)", {{7, 2048}, {14, 2048}}},
        {"curr:lev 12 ma,(@7)", {{7, 2048}}},
        {"CURR MAX,(@14)", {{14, 3968}}},
        {"CURR MIN,(@7)", {{7, 128}}},
        {"CURR 0.02,(@7)", {{7, 3968}}},
        {"CURR DEF,(@7)", {{7, 128}}},
        {"CURR 4000 UA,(@14)", {{14, 128}}},
    };
    auto Client = Connect();
    TCodes Expected = AllAt(Untouched);
    for (const TAccepted &Case : Cases) {
        SCOPED_TRACE(Case.Command);
        Client->Send(Case.Command);
        EXPECT_EQ(Client->Ask("SYST:ERR?"), "+0,\"No error\"");
        for (const auto &[Channel, Code] : Case.Codes)
            Expected[static_cast<size_t>(Channel - 1)] = Code;
        EXPECT_EQ(Codes(), Expected);
    }
}

// A query answers one value per channel in the list's order: the value
// set while the register still holds its code, else the value of the code
// the register holds.
TEST_F(ServeTest, QueriesAnswerOneValuePerChannelInTheListsOrder)
{
    StartServer();
    auto Client = Connect();
    Client->Send("VOLT 2.5,(@1);VOLT -1,(@4);VOLT MAX,(@3);CURR 0.012,(@7)");
    EXPECT_EQ(Client->Ask("VOLT? (@4,1,3)"), "-1.00000000E+00,+2.50000000E+00,+1.00000000E+01");
    EXPECT_EQ(Client->Ask("SOUR:CURR? (@7)"), "+1.20000000E-02");
    // Code 777 on 0-5V, never set here: (777 - 128) / 3840 * 5 V.
    EXPECT_EQ(Client->Ask("VOLT? (@8)"), "+8.45052083E-01");
    EXPECT_EQ(Client->Ask("VOLT? (@1:3,1)"),
              "+2.50000000E+00,+4.22526042E-01,+1.00000000E+01,+2.50000000E+00");
    EXPECT_EQ(Client->Ask("VOLT:RANG? (@6)"), "-1.00000000E+01,+1.00000000E+01");
    EXPECT_EQ(Client->Ask("VOLT:RANG? (@1,5)"),
              "+0.00000000E+00,+5.00000000E+00,-2.50000000E+00,+2.50000000E+00");
    EXPECT_EQ(Client->Ask("CURR:RANG? (@7)"), "+4.00000000E-03,+2.00000000E-02");
    EXPECT_EQ(Client->Ask("SYST:CHAN:COUN?"), "16");
    EXPECT_EQ(Client->Ask("*IDN?"), "Tess Suite,Analog Output Source (card 1),0,1.0");
    EXPECT_EQ(Client->Ask("SYST:ERR?"), "+0,\"No error\"");
}

TEST_F(ServeTest, ResetSetsEveryChannelWithARangeToItsZeroPoint)
{
    StartServer();
    auto Client = Connect();
    EXPECT_EQ(Client->Ask("*RST;*OPC?"), "1");
    TCodes Expected{};
    for (int Channel = 1; Channel <= Channels; ++Channel) {
        const int Range = (Channel - 1) % 7;
        Expected[static_cast<size_t>(Channel - 1)] = Channel == NoRange ? Untouched
            : Range >= 3 && Range <= 5                                  ? 2048
                                                                        : 128;
    }
    EXPECT_EQ(Codes(), Expected);
    EXPECT_EQ(Client->Ask("VOLT? (@1,4);CURR? (@7)"),
              "+0.00000000E+00,+0.00000000E+00;+4.00000000E-03");
    EXPECT_EQ(Client->Ask("SYST:ERR?"), "+0,\"No error\"");
}

// Each client reads its own errors, and *CLS clears only its own queue.
TEST_F(ServeTest, EachClientHasItsOwnErrorQueue)
{
    StartServer();
    auto A = Connect();
    auto B = Connect();
    A->Send("VOLT 9,(@1)");
    B->Send("FOO;VOLT 1,(@7)");
    EXPECT_EQ(B->Ask("*ESR?"), "+48"); // a command and an execution error
    EXPECT_EQ(A->Ask("SYST:ERR?"), "-222,\"Data out of range\"");
    EXPECT_EQ(A->Ask("SYST:ERR?"), "+0,\"No error\"");
    A->Send("VOLT 9,(@1);*CLS");
    EXPECT_EQ(A->Ask("SYST:ERR?"), "+0,\"No error\"");
    EXPECT_EQ(B->Ask("SYST:ERR?"), "-113,\"Undefined header\"");
    EXPECT_EQ(B->Ask("SYST:ERR?"), "-221,\"Settings conflict\"");
    EXPECT_EQ(B->Ask("SYST:ERR?"), "+0,\"No error\"");
}

// A client that goes away, in the middle of its lines too, leaves the
// outputs as it set them; the next client finds them there.
TEST_F(ServeTest, ADisconnectChangesNoOutput)
{
    StartServer();
    auto Client = Connect();
    EXPECT_EQ(Client->Ask("VOLT 2.5,(@1:2,8);*OPC?"), "1");
    const TCodes Set = Codes();
    Client->Send("VOLT? (@1);VOLT? (@2)");
    Client->Socket.abort();
    Client.reset();
    ASSERT_TRUE(RunEventLoopUntil([&] { return Server->ClientCount() == 0; }, 3000));
    EXPECT_EQ(Codes(), Set);
    auto Next = Connect();
    EXPECT_EQ(Next->Ask("VOLT? (@1,8)"), "+2.50000000E+00,+2.50000000E+00");
}

// A calibration that holds the card when the source starts: every command
// that needs the card is refused naming the holder, and writes nothing;
// once the calibration ends, the next command opens the card.
TEST_F(ServeTest, ACalibrationHoldingTheCardIsNamedUntilItEnds)
{
    TCardLock Calibration;
    std::string Why;
    ASSERT_EQ(Calibration.Take(*TCardItem::ForCard(0x6CB0, 0xD000, 0xD400), TCardLock::lmExclusive,
                               "tesscal", &Why),
              TCardLock::lrTaken)
        << Why;
    Source = std::make_unique<TScpiSource>("1", "1.0");
    QString Problem;
    EXPECT_NE(Source->Open(Problem), 0);
    Server = std::make_unique<TScpiServer>(Source->Parser());
    ASSERT_TRUE(Server->Listen(QHostAddress::LocalHost, 0, Problem));
    auto Client = Connect();
    const QString Holder = QStringLiteral("tesscal (process %1)").arg(getpid());
    for (const char *Command : {"VOLT 1,(@1)", "VOLT? (@1)", "SYST:CHAN:COUN?", "*RST"}) {
        SCOPED_TRACE(Command);
        Client->Send(Command);
        const QString Error = Client->Ask("SYST:ERR?");
        EXPECT_TRUE(Error.startsWith("-200,\"Execution error; card '1': card 1 (BASE: "
                                     "D000:D400:16) is being calibrated by "
                                     + Holder))
            << Error.toStdString();
    }
    EXPECT_EQ(Client->Ask("*IDN?"), "Tess Suite,Analog Output Source (card 1),0,1.0");
    EXPECT_EQ(Codes(), AllAt(Untouched));

    Calibration.Release();
    EXPECT_EQ(Client->Ask("VOLT 2.5,(@1);SYST:ERR?"), "+0,\"No error\"");
    EXPECT_EQ(Codes()[0], 2048);
}

// A client sending long lines of set commands without waiting: a second
// client's query is answered within a second (a generous bound), while the
// flood is still being served: its last line has not been reached.
TEST_F(ServeTest, AFloodingClientDoesNotStarveAnother)
{
    StartServer();
    auto Flooder = Connect();
    auto Other = Connect();
    const QByteArray Line = QByteArray("VOLT 1,(@1);VOLT 2,(@1);").repeated(160) + '\n';
    Flooder->Socket.write(Line.repeated(40) + "VOLT 3,(@1)\n*OPC?\n");
    Flooder->Socket.flush();
    ASSERT_TRUE(RunEventLoopUntil([&] { return Codes()[0] != Untouched; }, 5000));
    QElapsedTimer Waited;
    Waited.start();
    EXPECT_EQ(Other->Ask("VOLT? (@8)"), "+8.45052083E-01");
    EXPECT_LT(Waited.elapsed(), 1000);
    const uint16_t ThreeVolts = 2432;
    EXPECT_NE(Codes()[0], ThreeVolts);
    ASSERT_TRUE(RunEventLoopUntil([&] { return Flooder->Socket.canReadLine(); }, 120000));
    EXPECT_EQ(Codes()[0], ThreeVolts);
    EXPECT_EQ(Other->Ask("SYST:ERR?"), "+0,\"No error\"");
}

} // namespace
