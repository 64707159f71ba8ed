#pragma once
// The simulated bus with its cards, built from a plain configuration: the
// library's front reads it from the environment.

#include "simdriver/cardlist.h"
#include "simdriver/cardregisters.h"
#include "simdriver/stateimage.h"

#include "tessbus/bus.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace simdriver {

class Simulator : public tessbus::Bus {
public:
    // What the simulator is built from: the card file (the demo cards when
    // none is set), the state folder (empty: registers in memory only) and
    // the trace file (empty: no trace).
    struct Config {
        bool CardsSet = false;
        std::string CardFile, StateDir, TracePath;
        bool operator==(const Config &) const = default;
    };

    explicit Simulator(const Config &Wanted);

    const Config &Settings() const { return FSettings; }

    int NumCards() const override { return static_cast<int>(Cards.size()); }
    const simdriver::CardInfo *Card(int32_t Index) const;
    bool CardInfo(int32_t Index, uint32_t &DeviceID, uint32_t &Base) const override;
    // The cards decode two base address registers: the base block and the
    // calibration block.
    bool BarBase(int32_t Index, int32_t Bar, uint32_t &Start) const override;

    // An access reaches a card only when all its bytes lie in one of the
    // card's blocks.
    uint32_t Read(uint32_t Port, int Width) override;
    void Write(uint32_t Port, uint32_t Value, int Width) override;

private:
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

    Config FSettings;
    std::vector<simdriver::CardInfo> Cards;
    std::vector<std::unique_ptr<CardRegisters>> Registers;
    // Each card's base block, then its calibration block, in card order.
    std::vector<Window> Windows;
};

} // namespace simdriver
