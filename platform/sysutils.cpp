#include "sysutils.h"

#include <cfenv>
#include <chrono>
#include <cmath>

namespace platform {

int64_t Round(double Value)
{
    // nearbyint honours the current rounding mode, which is to-nearest-even
    // unless someone changed it; make sure of it for this one call.
    const int Saved = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double Rounded = std::nearbyint(Value);
    std::fesetround(Saved);
    return static_cast<int64_t>(Rounded);
}

QString IntToHex(uint64_t Value, int Digits)
{
    return QStringLiteral("%1").arg(Value, Digits, 16, QLatin1Char('0')).toUpper();
}

uint32_t GetTickCount()
{
    const auto Now = std::chrono::steady_clock::now().time_since_epoch();
    const auto Millis = std::chrono::duration_cast<std::chrono::milliseconds>(Now).count();
    return static_cast<uint32_t>(static_cast<uint64_t>(Millis));
}

} // namespace platform
