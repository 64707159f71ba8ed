#pragma once
// The search for one trim point: the code in Low..High whose reading is
// closest to Target, ties to the lower code. The output rises or falls
// linearly with the code, so two readings far apart give the slope, the
// slope gives the code to read next, and the neighbours of the best code so
// far are read until none is better. Each code is read at most once.
//
// The search takes one reading at a time (Next, then Take), so that a run
// can drive several channels' searches in step; Find drives it alone.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>

struct TTrimPoint {
    uint16_t Code = 0;
    double Reading = 0; // at Code
    double Error = 0;   // Reading - Target
    double Step = 0;    // the reading's change per code, from the first two readings
    uint16_t First = 0; // the two codes the step was read at
    uint16_t Second = 0;
    int Readings = 0; // codes read
    // Not the search's: the caller reads Code once more when the search is
    // done, and how far the readings it averaged at Code spread.
    double Again = 0;
    double Noise = 0;
};

class TTrimSearch {
public:
    // Reads the output with the channel driven at Code.
    using Measure = std::function<double(uint16_t Code)>;

    // More readings than this for one point means the output is not the
    // straight line the search expects; it stops with the best code seen.
    static constexpr int MaxReadings = 8;

    TTrimSearch(uint16_t Low, uint16_t High, double Target);

    // The code to read next; nullopt once the search is done.
    std::optional<uint16_t> Next() const;
    // The reading at the code Next named.
    void Take(uint16_t Code, double Reading);
    // What the search found; only once Next is nullopt.
    TTrimPoint Point() const;

    // Runs the whole search, reading through At.
    TTrimPoint Find(const Measure &At);

private:
    // The search's course over the readings taken so far, from its start:
    // the code it needs next, or, when it needs none, the point found.
    struct TCourse {
        std::optional<uint16_t> Needed;
        TTrimPoint Point;
    };

    TCourse Follow() const;
    // The better of two read codes: the smaller error, on a tie the lower code.
    uint16_t Better(uint16_t A, uint16_t B) const;

    uint16_t FLow;
    uint16_t FHigh;
    double FTarget;
    std::map<uint16_t, double> FRead;
};
