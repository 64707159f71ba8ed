/*
 * The ellipse's bounding box is mapped onto the square from -1 to 1. Each pixel's squared distance
 * from the centre chooses a tint weight, and every colour channel is mixed toward the tint in
 * float, under a round-to-nearest mode set for the whole call.
 */
#include "setupctrls/blendring.h"

#include <algorithm>
#include <cfenv>
#include <cmath>

namespace {

// Rounding to nearest, halves to even, for the life of the blend: setting
// the mode once per image instead of once per channel keeps the blend cheap.
class TRoundToNearest {
public:
    // The caller's rounding mode is saved here and put back by the destructor. Copying is deleted,
    // so that mode is restored once only.
    TRoundToNearest() : FSaved(std::fegetround()) { std::fesetround(FE_TONEAREST); }
    ~TRoundToNearest() { std::fesetround(FSaved); }
    TRoundToNearest(const TRoundToNearest &) = delete;
    TRoundToNearest &operator=(const TRoundToNearest &) = delete;

private:
    int FSaved;
};

uint32_t BlendChannel(uint32_t Old, uint32_t Tint, float A)
{
    const float Value = float(Old) * (1.0f - A) + float(Tint) * A;
    // nearbyint rounds by the current mode, so the same float value always gives the same channel.
    return uint32_t(std::nearbyint(Value));
}

} // namespace

void BlendRing(TBitmap &Image, int MaxX, int MaxY, float Weight, TColor Tint, bool WhiteCore)
{
    // A zero extent would divide by zero below.
    if (MaxX <= 0 || MaxY <= 0)
        return;
    MaxX = std::min(MaxX, Image.Width() - 1);
    MaxY = std::min(MaxY, Image.Height() - 1);
    // TColor keeps red in its low byte, while the pixels keep blue there. The channels are
    // therefore crossed over when the pixel is put back together.
    const uint32_t TintRed = Tint & 0xFF;
    const uint32_t TintGreen = (Tint >> 8) & 0xFF;
    const uint32_t TintBlue = (Tint >> 16) & 0xFF;
    // Column 0 maps to -1 and column MaxX to +1. For example, with MaxX 64, column 32 gives U = 0.
    const float SX = 2.0f / float(MaxX);
    const float SY = 2.0f / float(MaxY);
    const TRoundToNearest Rounding;

    for (int Y = 0; Y <= MaxY; ++Y) {
        uint32_t *Row = Image.ScanLine(Y);
        const float V = float(Y) * SY - 1.0f;
        for (int X = 0; X <= MaxX; ++X) {
            const float U = float(X) * SX - 1.0f;
            const float D = U * U + V * V;
            if (D >= 1.0f)
                continue;
            uint32_t Base = Row[X];
            float H;
            // 0.5929 is 0.77 squared. Outside that radius, H is 1 at radius 0.875 and falls by 8
            // per unit of radius. Radius 0.77 gives 1 - 8 × 0.105 = 0.16, which meets the disc's
            // level, and radius 1 gives 0.
            if (D < 0.5929f) {
                H = 0.16f;
            } else {
                H = 1.0f - 8.0f * std::fabs(std::sqrt(D) - 0.875f);
                if (WhiteCore) {
                    // The doubled H exceeds 1 only within 0.0625 of radius 0.875. There the base
                    // becomes white and the tint's share falls back to 0 at the peak itself, so
                    // the centre line is pure white.
                    H = 2.0f * H;
                    if (H > 1.0f) {
                        Base = 0x00FFFFFF;
                        H = 2.0f - H;
                    }
                }
            }
            const float A = H * Weight;
            const uint32_t Blue = BlendChannel(Base & 0xFF, TintBlue, A);
            const uint32_t Green = BlendChannel((Base >> 8) & 0xFF, TintGreen, A);
            const uint32_t Red = BlendChannel((Base >> 16) & 0xFF, TintRed, A);
            Row[X] = (Base & 0xFF000000u) | (Red << 16) | (Green << 8) | Blue;
        }
    }
}
