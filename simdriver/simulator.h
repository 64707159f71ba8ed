#pragma once
// The simulated bus with its cards. The configuration comes from the
// environment (TESSDRV_CARDS, TESSDRV_STATE_DIR, TESSDRV_TRACE) and is read
// again whenever one of the variables changed since the last call, so that a
// test can switch card sets inside one process.

#include "cardlist.h"
#include "cardregisters.h"
#include "trace.h"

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
        Simulator *operator->() { return &Instance(); }

    private:
        std::lock_guard<std::mutex> Guard;
    };

    int NumCards() const { return static_cast<int>(Cards.size()); }
    const CardInfo *Card(int32_t Index) const;

    // A port that no card decodes reads 0xFF and ignores writes.
    uint8_t ReadByte(uint32_t Port);
    void WriteByte(uint32_t Port, uint8_t Value);
    // Little-endian reads and writes of Width bytes (1, 2 or 4).
    uint32_t Read(uint32_t Port, int Width);
    void Write(uint32_t Port, uint32_t Value, int Width);

    void TraceCall(const std::string &Call) { Log->Write(Call); }

private:
    // The environment the simulator was built from.
    struct Config {
        bool CardsSet = false;
        std::string CardFile, StateDir, TracePath;
        static Config FromEnvironment();
        bool operator==(const Config &) const = default;
    };

    static std::mutex Lock;
    static Simulator &Instance();
    explicit Simulator(const Config &Wanted);
    uint8_t *Decode(uint32_t Port);

    Config Settings;
    std::vector<CardInfo> Cards;
    std::vector<std::unique_ptr<CardRegisters>> Registers;
    std::unique_ptr<Trace> Log;
};

// The state directory: TESSDRV_STATE_DIR, else $XDG_STATE_HOME/tessdrv, else
// ~/.local/state/tessdrv; empty when none can be named.
std::string StateDirectory();

} // namespace simdriver
