#pragma once
// Decoding an access to the card register it reaches, as both backends do:
// each card register answers one block of ports (a window), and an access
// reaches it only when all its bytes lie in that block.

#include <cstdint>
#include <vector>

namespace tessbus {

enum class PortFit {
    Inside,  // all Width bytes lie in the window found
    PastEnd, // the window holds Port, but the access runs past its end
    Outside  // no window holds Port
};

// Window is any type with First and Size (its ports, in any unsigned type).
// Returns the window that holds all Width bytes at Port, with Port's offset
// in it, or null; Fit tells which case it was.
template <typename Window>
const Window *FindPortWindow(const std::vector<Window> &Windows, uint32_t Port, int Width,
                             uint64_t &Offset, PortFit &Fit)
{
    for (const Window &Each : Windows) {
        if (Port < Each.First || Port - Each.First >= Each.Size)
            continue;
        Offset = Port - Each.First;
        if (Each.Size - Offset < static_cast<uint64_t>(Width)) {
            Fit = PortFit::PastEnd;
            return nullptr;
        }
        Fit = PortFit::Inside;
        return &Each;
    }
    Fit = PortFit::Outside;
    return nullptr;
}

} // namespace tessbus
