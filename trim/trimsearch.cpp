#include "trimsearch.h"

#include <algorithm>
#include <cmath>

TTrimSearch::TTrimSearch(uint16_t Low, uint16_t High, double Target)
    : FLow(Low), FHigh(High), FTarget(Target)
{}

std::optional<uint16_t> TTrimSearch::Next() const { return Follow().Needed; }

void TTrimSearch::Take(uint16_t Code, double Reading) { FRead.emplace(Code, Reading); }

TTrimPoint TTrimSearch::Point() const { return Follow().Point; }

TTrimPoint TTrimSearch::Find(const Measure &At)
{
    FRead.clear();
    for (std::optional<uint16_t> Code = Next(); Code; Code = Next())
        Take(*Code, At(*Code));
    return Point();
}

uint16_t TTrimSearch::Better(uint16_t A, uint16_t B) const
{
    const double ErrorA = std::fabs(FRead.at(A) - FTarget);
    const double ErrorB = std::fabs(FRead.at(B) - FTarget);
    if (ErrorA != ErrorB)
        return ErrorA < ErrorB ? A : B;
    return std::min(A, B);
}

// The search is deterministic, so following it again from its start over
// the readings taken reaches the code it needs next. Seen holds the codes
// read at each point of its course, as the count of readings so far is what
// limits it.
TTrimSearch::TCourse TTrimSearch::Follow() const
{
    std::set<uint16_t> Seen;
    const auto Has = [&](uint16_t Code) {
        if (!FRead.contains(Code))
            return false;
        Seen.insert(Code);
        return true;
    };
    // A quarter in from each end: far enough apart for the slope, and clear
    // of the ends where a badly offset output could meet its rail.
    const int Quarter = (FHigh - FLow) / 4;
    const auto First = static_cast<uint16_t>(FLow + Quarter);
    const auto Second = static_cast<uint16_t>(FHigh - Quarter);
    if (!Has(First))
        return {First, {}};
    if (!Has(Second))
        return {Second, {}};
    const double Low = FRead.at(First);
    const double High = FRead.at(Second);
    TTrimPoint Point;
    Point.Step = Second > First ? (High - Low) / (Second - First) : 0;
    Point.First = First;
    Point.Second = Second;

    uint16_t Best = Better(First, Second);
    if (Point.Step != 0 && std::isfinite(Point.Step)) {
        const double Aim = std::nearbyint(First + (FTarget - Low) / Point.Step);
        const auto Guess = static_cast<uint16_t>(std::clamp<double>(Aim, FLow, FHigh));
        if (!Has(Guess))
            return {Guess, {}};
        Best = Better(Best, Guess);
    }
    while (static_cast<int>(Seen.size()) < MaxReadings) {
        uint16_t Next = Best;
        for (const int Neighbour : {Best - 1, Best + 1}) {
            if (Neighbour < FLow || Neighbour > FHigh
                || static_cast<int>(Seen.size()) >= MaxReadings)
                continue;
            if (!Has(static_cast<uint16_t>(Neighbour)))
                return {static_cast<uint16_t>(Neighbour), {}};
            Next = Better(Next, static_cast<uint16_t>(Neighbour));
        }
        if (Next == Best)
            break;
        Best = Next;
    }
    Point.Code = Best;
    Point.Reading = FRead.at(Best);
    Point.Error = Point.Reading - FTarget;
    Point.Readings = static_cast<int>(Seen.size());
    return {std::nullopt, Point};
}
