#pragma once
// One channel's trim as a series of settled readings, taken one at a time
// so that the channels of a group can be driven in step: the search for
// the zero code, that code read once more, the search for the full-scale
// code and that code read once more. Each step drives the channel as
// Calib's Zero and Full Scale steps do; the caller settles and reads.

#include "trim/channeltrim.h"
#include "trim/meterreading.h"
#include "trim/trimcard.h"
#include "trim/trimsearch.h"

#include <map>

class TChannelSteps {
public:
    TChannelSteps(int Channel, int Range, TTrimCodes Old);

    int Channel() const { return FTrim.Channel; }
    int Range() const { return FTrim.Range; }
    bool Done() const { return FStage == TStage::Done; }
    // "zero" or "full scale": the point the next reading belongs to.
    const char *PointName() const;

    // Drives the channel at the code the next reading is taken at; only
    // while not Done.
    void Drive(const TTrimCard &Card) const;
    // The settled reading at the code driven; only while not Done.
    void Take(TMeterReading Reading);

    // The channel, its range and old codes from the start; the codes found,
    // their readings and the checks' verdict once Done.
    const TChannelTrim &Result() const { return FTrim; }

private:
    enum class TStage { Zero, ZeroAgain, FullScale, FullScaleAgain, Done };

    bool FullScale() const
    {
        return FStage == TStage::FullScale || FStage == TStage::FullScaleAgain;
    }
    TTrimSearch &Search() { return FullScale() ? FFullSearch : FZeroSearch; }
    const TTrimSearch &Search() const { return FullScale() ? FFullSearch : FZeroSearch; }
    TTrimPoint &Point() { return FullScale() ? FTrim.FullScale : FTrim.Zero; }
    uint16_t Code() const;
    // After a search's reading: on to reading its code again once it is done.
    void Searched();
    // After that reading: the other point, or the check.
    void ReadAgain(TMeterReading Reading);

    TChannelTrim FTrim;
    TTrimSearch FZeroSearch;
    TTrimSearch FFullSearch;
    TStage FStage = TStage::Zero;
    // How far the readings averaged at each code of the point spread.
    std::map<uint16_t, double> FSpread;
};
