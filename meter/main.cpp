// Meter: reads the simulated boards' outputs, the virtual bench beside Calib.
// With --scpi it also answers as a bench multimeter under remote control.

#include "meter/meterform.h"
#include "meter/scpiinstrument.h"

#include "scpi/scpiserver.h"

#include <QApplication>
#include <QComboBox>
#include <QCommandLineParser>
#include <QHostAddress>

#include <cstdio>

namespace {

int Fail(const QString &Message)
{
    std::fprintf(stderr, "Meter: %s\n", qPrintable(Message));
    return 2;
}

// A whole number in Min..Max, or nullopt.
std::optional<int> Number(const QString &Text, int Min, int Max)
{
    bool Ok = false;
    const int Value = Text.toInt(&Ok);
    if (!Ok || Value < Min || Value > Max)
        return std::nullopt;
    return Value;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication Application(argc, argv);
    QApplication::setApplicationName("Meter");

    QCommandLineParser Parser;
    Parser.setApplicationDescription(
        "The virtual bench: the simulated cards' outputs, and with --scpi a SCPI meter.");
    Parser.addHelpOption();
    Parser.addOptions({
        {"scpi",
         "Answer as a SCPI meter on TCP port PORT (5025 is the usual one; 0 picks a "
         "free port, printed on standard output).",
         "PORT"},
        {"scpi-listen",
         "Listen on ADDR instead of 127.0.0.1 (any address reaches the "
         "simulated card: use only on a trusted network).",
         "ADDR"},
        {"scpi-idle",
         "Close a SCPI client that sends nothing and takes no answer for S seconds "
         "(default 300; 0 never).",
         "S"},
        {"card", "Choose the card at position N of the card list (from 0).", "N"},
        {"noise",
         "Noise of the SCPI readings in digits of the last place, each way (default "
         "1; 0 for none).",
         "DIGITS"},
    });
    Parser.process(Application);

    TMeterForm MeterForm;
    if (Parser.isSet("card")) {
        const std::optional<int> Card = Number(Parser.value("card"), 0, 1 << 20);
        if (!Card || !MeterForm.SelectCard(*Card))
            return Fail(QString("--card %1: the card list has %2 cards (0..%3).")
                            .arg(Parser.value("card"))
                            .arg(MeterForm.CardBox->count())
                            .arg(MeterForm.CardBox->count() - 1));
    }

    TScpiInstrument Instrument([&MeterForm] { return MeterForm.CurrentReading(); });
    TScpiServer Server(Instrument.Parser());
    for (const char *Option : {"scpi-listen", "scpi-idle"})
        if (Parser.isSet(Option) && !Parser.isSet("scpi"))
            return Fail(QString("--%1 needs --scpi PORT.").arg(Option));
    if (Parser.isSet("scpi-idle")) {
        // A day at most, so that the milliseconds stay within a timer's int.
        const std::optional<int> Idle = Number(Parser.value("scpi-idle"), 0, 86400);
        if (!Idle)
            return Fail(
                QString("--scpi-idle %1: give 0..86400 seconds.").arg(Parser.value("scpi-idle")));
        Server.SetIdleTimeout(std::chrono::seconds(*Idle));
    }
    if (Parser.isSet("noise")) {
        const std::optional<int> Noise = Number(Parser.value("noise"), 0, 1000);
        if (!Noise)
            return Fail(QString("--noise %1: give 0..1000 digits.").arg(Parser.value("noise")));
        Instrument.SetNoise(*Noise);
    }
    if (Parser.isSet("scpi")) {
        const std::optional<int> Port = Number(Parser.value("scpi"), 0, 65535);
        if (!Port)
            return Fail(QString("--scpi %1: give a port of 0..65535.").arg(Parser.value("scpi")));
        QHostAddress Address(QHostAddress::LocalHost);
        if (Parser.isSet("scpi-listen") && !Address.setAddress(Parser.value("scpi-listen")))
            return Fail(
                QString("--scpi-listen %1: not an IP address.").arg(Parser.value("scpi-listen")));
        QString Problem;
        if (!Server.Listen(Address, static_cast<quint16>(*Port), Problem))
            return Fail(Problem);
        MeterForm.AttachProbe(Instrument, Server);
        std::printf("SCPI meter listening on %s\n", qPrintable(Server.AddressText()));
        std::fflush(stdout);
    }
    MeterForm.show();
    return Application.exec();
}
