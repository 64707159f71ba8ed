// tessout: sets, reads and zeroes the analog outputs of the cards in volts
// and milliamperes through their calibration, and drives a channel with a
// waveform, from the command line; serves a card as a programmable DC
// source over SCPI.

#include "cmdline/commandline.h"
#include "cmdline/console.h"
#include "tessout/getcommand.h"
#include "tessout/servecommand.h"
#include "tessout/setcommand.h"
#include "tessout/wavecommand.h"
#include "tessout/zerocommand.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication Application(argc, argv);
    QCoreApplication::setApplicationName("tessout");
    QCoreApplication::setApplicationVersion(TESSOUT_VERSION);

    TCommandLine CommandLine(
        {"tessout", TESSOUT_VERSION,
         "Set, read and zero the cards' outputs in volts and milliamperes; drive waveforms; serve "
         "a card over SCPI.",
         "CARD is a card's index as 'tesscal list' prints it, its two addresses as Calib shows them "
         "(E800:EC00), or a real board's PCI address (pci:0000:05:00.0). Channels count from 0. "
         "tessout holds the card shared while it runs, so no calibration starts meanwhile, and "
         "refuses a card a calibration holds (serve waits until the calibration is done)."});
    CommandLine.Add(std::make_unique<TSetCommand>());
    CommandLine.Add(std::make_unique<TGetCommand>());
    CommandLine.Add(std::make_unique<TZeroCommand>());
    CommandLine.Add(std::make_unique<TWaveCommand>());
    CommandLine.Add(std::make_unique<TServeCommand>());
    TConsole Console("tessout");
    return Console.Finish(CommandLine.Run(QCoreApplication::arguments(), Console));
}
