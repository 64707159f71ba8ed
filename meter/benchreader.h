#pragma once
// What Meter knows of the bench: the simulated cards, read from the same card
// file as the driver, and each card's outputs, read from its state file and
// turned into volts or milliamperes by the driver's output model. It reads
// the files directly, never through the driver, so that it neither writes a
// register nor shows up in a program's trace.

#include "simdriver/cardlist.h"
#include "simdriver/outputmodel.h"
#include "simdriver/stateimage.h"

#include <QString>

#include <cstdint>
#include <vector>

struct TChannelReading {
    int Range = -1; // -1 when the range byte names no range
    uint8_t RangeByte = 0;
    uint16_t Code = 0; // the D/A register, as last written
    double Output = 0;
};

struct TCardReading {
    // Empty when the card's registers could be read; else what went wrong,
    // for the user.
    QString Problem;
    std::vector<TChannelReading> Channels;
};

class TBenchReader {
public:
    // The cards as the driver would see them now: the card file named by
    // TESSDRV_CARDS, or the demo set without the variable. Problems with the
    // file itself (missing, unreadable, bad lines) go to Problem.
    static std::vector<simdriver::CardInfo> Cards(QString &Problem);

    // "BASE: E800:EC00:4", as Calib lists the card.
    static QString CardText(const simdriver::CardInfo &Card);

    // The card's outputs from its state file in the driver's state directory.
    static TCardReading Read(const simdriver::CardInfo &Card);
    // The same from a given file, for a state file anywhere.
    static TCardReading ReadFile(const simdriver::CardInfo &Card, const QString &Path);
    // The same from the Size bytes read of the state file at Path; Size 0
    // when the file changed while it was read.
    static TCardReading FromImage(const simdriver::CardInfo &Card, simdriver::StateImage Image,
                                  size_t Size, const QString &Path);

    // "4.0000 V", "-10.0000 V", "4.000 mA": four decimals in volts, three
    // in milliamperes, never a minus sign before a reading of zero.
    static QString FormatOutput(int Range, double Output);
};
