// Meter: reads the simulated boards' outputs, the virtual bench beside Calib.
// With --scpi it also answers as a bench multimeter under remote control.

#include "meter/metercommandline.h"
#include "meter/meterform.h"
#include "meter/scpiinstrument.h"

#include "scpi/scpiserver.h"

#include <QApplication>
#include <QComboBox>
#include <QHostAddress>

#include <cstdio>

namespace {

int Fail(const QString &Message)
{
    std::fprintf(stderr, "Meter: %s\n", qPrintable(Message));
    // The same status as a usage error from the command line.
    return 2;
}

// A whole number in Min..Max, or nullopt.
std::optional<int> Number(const QString &Text, int Min, int Max)
{
    bool Ok = false;
    const int Value = Text.toInt(&Ok);
    // toInt fails on text with other characters, so "3x" gives nullopt just like an out-of-range
    // number.
    if (!Ok || Value < Min || Value > Max)
        return std::nullopt;
    return Value;
}

} // namespace

int main(int argc, char **argv)
{
    QStringList Words;
    // Words include the program name, which Parse skips.
    for (int Index = 0; Index < argc; ++Index)
        Words << QString::fromLocal8Bit(argv[Index]);
    // Before QApplication, which needs a display: help and usage errors do not.
    const TMeterCommandLine Line = TMeterCommandLine::Parse(Words);
    if (!Line.Error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(Line.Error));
        return 2;
    }
    if (Line.Help || Line.Version) {
        std::fputs(Line.Help ? qPrintable(TMeterCommandLine::HelpText())
                             : "Meter " TESS_VERSION "\n",
                   stdout);
        return 0;
    }

    QApplication Application(argc, argv);
    QApplication::setApplicationName("Meter");

    TMeterForm MeterForm;
    if (Line.IsSet("card")) {
        // The bound 1 << 20 only rejects absurd numbers. SelectCard decides whether the position
        // exists, and the message then gives the list's size, for example 3 cards (0..2).
        const std::optional<int> Card = Number(Line.Value("card"), 0, 1 << 20);
        if (!Card || !MeterForm.SelectCard(*Card))
            return Fail(QString("--card %1: the card list has %2 cards (0..%3).")
                            .arg(Line.Value("card"))
                            .arg(MeterForm.CardBox->count())
                            .arg(MeterForm.CardBox->count() - 1));
    }

    // The reading callback holds MeterForm by reference; the form outlives it, since both live
    // until main returns.
    TScpiInstrument Instrument([&MeterForm] { return MeterForm.CurrentReading(); });
    TScpiServer Server(Instrument.Parser());
    // The options are checked before anything listens, so a misuse exits before a port is opened.
    for (const char *Option : {"scpi-listen", "scpi-idle"})
        if (Line.IsSet(Option) && !Line.IsSet("scpi"))
            return Fail(QString("--%1 needs --scpi PORT.").arg(Option));
    if (Line.IsSet("scpi-idle")) {
        // A day at most, so that the milliseconds stay within a timer's int.
        const std::optional<int> Idle = Number(Line.Value("scpi-idle"), 0, 86400);
        if (!Idle)
            return Fail(
                QString("--scpi-idle %1: give 0..86400 seconds.").arg(Line.Value("scpi-idle")));
        // At most 86400 s is 86,400,000 ms, well inside an int's 2,147,483,647.
        Server.SetIdleTimeout(std::chrono::seconds(*Idle));
    }
    if (Line.IsSet("noise")) {
        const std::optional<int> Noise = Number(Line.Value("noise"), 0, 1000);
        if (!Noise)
            return Fail(QString("--noise %1: give 0..1000 digits.").arg(Line.Value("noise")));
        Instrument.SetNoise(*Noise);
    }
    if (Line.IsSet("scpi")) {
        const std::optional<int> Port = Number(Line.Value("scpi"), 0, 65535);
        if (!Port)
            return Fail(QString("--scpi %1: give a port of 0..65535.").arg(Line.Value("scpi")));
        // Only the local loopback address unless --scpi-listen names another.
        QHostAddress Address(QHostAddress::LocalHost);
        if (Line.IsSet("scpi-listen") && !Address.setAddress(Line.Value("scpi-listen")))
            return Fail(
                QString("--scpi-listen %1: not an IP address.").arg(Line.Value("scpi-listen")));
        QString Problem;
        // With port 0 the system picks the port, which the AddressText printed below then shows.
        if (!Server.Listen(Address, static_cast<quint16>(*Port), Problem))
            return Fail(Problem);
        MeterForm.AttachProbe(Instrument, Server);
        std::printf("SCPI meter listening on %s\n", qPrintable(Server.AddressText()));
        // Flushed so that a program reading Meter's piped output sees the address before the event
        // loop starts.
        std::fflush(stdout);
    }
    MeterForm.show();
    return Application.exec();
}
