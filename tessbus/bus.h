#pragma once
// The bus behind the driver's 33 entry points: the cards it lists and the
// I/O ports it reads and writes. The simulation and the PCI backend each
// implement it; the entry points reach whichever the configuration chose.

#include "tessbus/trace.h"

#include <cstdint>
#include <memory>
#include <string>

namespace tessbus {

// What a read of Width bytes (1, 2 or 4) gives where no card answers.
constexpr uint32_t AllOnes(int Width) { return 0xFFFFFFFFu >> (32 - 8 * Width); }

class Bus {
public:
    virtual ~Bus() = default;
    Bus(const Bus &) = delete;
    Bus &operator=(const Bus &) = delete;

    virtual int NumCards() const = 0;
    // A card's PCI device ID and base address; false for an index of no card.
    virtual bool CardInfo(int32_t Index, uint32_t &DeviceID, uint32_t &Base) const = 0;
    // The start of base address register Bar of a card; false when the card
    // has no such I/O register.
    virtual bool BarBase(int32_t Index, int32_t Bar, uint32_t &Start) const = 0;

    // Little-endian reads and writes of Width bytes (1, 2 or 4) at an
    // absolute port. An access that no card answers reads all ones and
    // writes nothing, as on a bus where no card answers.
    virtual uint32_t Read(uint32_t Port, int Width) = 0;
    virtual void Write(uint32_t Port, uint32_t Value, int Width) = 0;

    // Appends the line made from Format as by printf to the trace, with the
    // note of the last access that was not performed, if any. While no trace
    // is open nothing is formatted, so a port call allocates nothing.
    void TraceCall(const char *Format, ...) __attribute__((format(printf, 2, 3)));
    // False, with the pending note dropped, while no trace is open: port
    // calls ask first, so that they skip even the call into TraceCall.
    bool Tracing()
    {
        if (Log && Log->IsOpen())
            return true;
        PendingNote = nullptr;
        return false;
    }

protected:
    Bus() = default;
    // Opens the trace named by Path (none when empty); problems go to Errors.
    void OpenTrace(const std::string &Path, std::string &Errors);
    // Why the current call's access was not performed; a string literal,
    // added to the call's trace line and cleared there.
    void NotPerformed(const char *Why) { PendingNote = Why; }

private:
    std::unique_ptr<Trace> Log;
    const char *PendingNote = nullptr;
};

} // namespace tessbus
