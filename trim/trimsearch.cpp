#include "trimsearch.h"

#include <algorithm>
#include <cmath>

TTrimSearch::TTrimSearch(uint16_t Low, uint16_t High, double Target)
    : FLow(Low), FHigh(High), FTarget(Target)
{}

double TTrimSearch::Read(const Measure &At, uint16_t Code)
{
    const auto Known = FRead.find(Code);
    if (Known != FRead.end())
        return Known->second;
    const double Value = At(Code);
    FRead.emplace(Code, Value);
    return Value;
}

uint16_t TTrimSearch::Better(uint16_t A, uint16_t B) const
{
    const double ErrorA = std::fabs(FRead.at(A) - FTarget);
    const double ErrorB = std::fabs(FRead.at(B) - FTarget);
    if (ErrorA != ErrorB)
        return ErrorA < ErrorB ? A : B;
    return std::min(A, B);
}

TTrimPoint TTrimSearch::Find(const Measure &At)
{
    FRead.clear();
    // A quarter in from each end: far enough apart for the slope, and clear
    // of the ends where a badly offset output could meet its rail.
    const int Quarter = (FHigh - FLow) / 4;
    const auto First = static_cast<uint16_t>(FLow + Quarter);
    const auto Second = static_cast<uint16_t>(FHigh - Quarter);
    const double Low = Read(At, First);
    const double High = Read(At, Second);
    TTrimPoint Point;
    Point.Step = Second > First ? (High - Low) / (Second - First) : 0;
    Point.First = First;
    Point.Second = Second;

    uint16_t Best = Better(First, Second);
    if (Point.Step != 0 && std::isfinite(Point.Step)) {
        const double Aim = std::nearbyint(First + (FTarget - Low) / Point.Step);
        const auto Guess = static_cast<uint16_t>(std::clamp<double>(Aim, FLow, FHigh));
        Read(At, Guess);
        Best = Better(Best, Guess);
    }
    while (static_cast<int>(FRead.size()) < MaxReadings) {
        uint16_t Next = Best;
        for (const int Neighbour : {Best - 1, Best + 1}) {
            if (Neighbour < FLow || Neighbour > FHigh
                || static_cast<int>(FRead.size()) >= MaxReadings)
                continue;
            Read(At, static_cast<uint16_t>(Neighbour));
            Next = Better(Next, static_cast<uint16_t>(Neighbour));
        }
        if (Next == Best)
            break;
        Best = Next;
    }
    Point.Code = Best;
    Point.Reading = FRead.at(Best);
    Point.Error = Point.Reading - FTarget;
    Point.Readings = static_cast<int>(FRead.size());
    return Point;
}
