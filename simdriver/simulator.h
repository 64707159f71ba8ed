#pragma once
// The simulated bus with its cards. The configuration comes from the
// environment (TESSDRV_CARDS, the state directory's variables, TESSDRV_TRACE)
// and is resolved again whenever one of the variables changed since the last
// call, so that a test can switch card sets inside one process.

#include "simdriver/cardlist.h"
#include "simdriver/cardregisters.h"
#include "simdriver/envsnapshot.h"
#include "simdriver/stateimage.h"
#include "simdriver/trace.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace simdriver {

class Simulator {
public:
    // The simulator for the current environment, with its lock held for the
    // duration of one driver call.
    class Access {
    public:
        Access();
        Simulator *operator->() { return &Current; }

    private:
        std::lock_guard<std::mutex> Guard;
        Simulator &Current;
    };

    int NumCards() const { return static_cast<int>(Cards.size()); }
    const CardInfo *Card(int32_t Index) const;

    // Little-endian reads and writes of Width bytes (1, 2 or 4). An access
    // reaches a card only when all its bytes lie in one of the card's blocks;
    // any other reads all ones and is not written, as on a bus where no card
    // answers.
    uint32_t Read(uint32_t Port, int Width);
    void Write(uint32_t Port, uint32_t Value, int Width);

    // Appends the line made from Format as by printf to the trace. While no
    // trace is open nothing is formatted, so a port call allocates nothing.
    void TraceCall(const char *Format, ...) __attribute__((format(printf, 2, 3)));

private:
    // The environment the simulator was built from.
    struct Config {
        bool CardsSet = false;
        std::string CardFile, StateDir, TracePath;
        static Config From(const EnvSnapshot &Env);
        bool operator==(const Config &) const = default;
    };

    static std::mutex Lock;
    static Simulator &Instance();
    explicit Simulator(const Config &Wanted);
    // The card registers, block and offset an access of Width bytes at Port
    // falls in; Registers null when none holds all of it.
    struct Target {
        CardRegisters *Registers = nullptr;
        CardRegisters::Block Where = CardRegisters::Block::Base;
        uint32_t Offset = 0;
    };
    Target Decode(uint32_t Port, int Width);

    // A block of port addresses that one card answers, as Decode scans them.
    struct Window {
        uint32_t First = 0;
        uint32_t Size = 0;
        CardRegisters *Registers = nullptr;
        CardRegisters::Block Where = CardRegisters::Block::Base;
    };

    Config Settings;
    std::vector<CardInfo> Cards;
    std::vector<std::unique_ptr<CardRegisters>> Registers;
    // Each card's base block, then its calibration block, in card order.
    std::vector<Window> Windows;
    std::unique_ptr<Trace> Log;
};

} // namespace simdriver
