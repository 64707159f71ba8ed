#pragma once
// The codes a trim by the meter should end with, found the slow way: every
// candidate's output from the output model, the closest to the target, on a
// tie the lower code.

#include "trim/trimcard.h"

#include "boardfacts/ranges.h"
#include "simdriver/outputmodel.h"

#include <cmath>

inline TTrimCodes BestCodes(int Range, simdriver::ChannelErrors Errors)
{
    using simdriver::OutputModel;
    const auto Closest = [&](int First, int Last, auto Output, double Target) {
        int Best = First;
        for (int Code = First + 1; Code <= Last; ++Code)
            if (std::fabs(Output(Code) - Target) < std::fabs(Output(Best) - Target))
                Best = Code;
        return Best;
    };
    const boardfacts::Range &Of = boardfacts::Ranges()[Range];
    const int Offset = Of.Bipolar ? 1920 : 0;
    TTrimCodes Codes;
    Codes.Zero = static_cast<uint8_t>(Closest(
        0, 255,
        [&](int Byte) {
            return OutputModel::Output(Range, static_cast<uint16_t>(Byte + Offset), Errors);
        },
        Of.Zero));
    Codes.FullScale = static_cast<uint16_t>(Closest(
        3840, 4095,
        [&](int Code) { return OutputModel::Output(Range, static_cast<uint16_t>(Code), Errors); },
        Of.FullScale));
    return Codes;
}
