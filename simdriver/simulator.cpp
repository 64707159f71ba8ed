#include "simulator.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace simdriver {

namespace {

std::string Env(const char *Name, bool &Set)
{
    const char *Value = std::getenv(Name);
    Set = Value != nullptr;
    return Value ? Value : "";
}

std::string Env(const char *Name)
{
    bool Set = false;
    return Env(Name, Set);
}

} // namespace

std::mutex Simulator::Lock;

std::string StateDirectory()
{
    const std::string Explicit = Env("TESSDRV_STATE_DIR");
    if (!Explicit.empty())
        return Explicit;
    const std::string XdgState = Env("XDG_STATE_HOME");
    if (!XdgState.empty())
        return XdgState + "/tessdrv";
    std::string Home = Env("HOME");
    if (Home.empty()) {
        if (const passwd *User = getpwuid(getuid()))
            Home = User->pw_dir;
    }
    return Home.empty() ? std::string() : Home + "/.local/state/tessdrv";
}

Simulator::Access::Access() : Guard(Lock) {}

Simulator::Config Simulator::Config::FromEnvironment()
{
    Config Current;
    Current.CardFile = Env("TESSDRV_CARDS", Current.CardsSet);
    Current.StateDir = StateDirectory();
    Current.TracePath = Env("TESSDRV_TRACE");
    return Current;
}

Simulator &Simulator::Instance()
{
    static std::unique_ptr<Simulator> Current;
    const Config Wanted = Config::FromEnvironment();
    if (!Current || !(Current->Settings == Wanted)) {
        // Release the old maps and trace before the new ones are opened.
        Current.reset();
        Current.reset(new Simulator(Wanted));
    }
    return *Current;
}

Simulator::Simulator(const Config &Wanted) : Settings(Wanted)
{
    std::string Errors;
    if (!Settings.CardsSet)
        Cards = CardList::DemoCards();
    else if (Settings.CardFile.empty())
        Errors += "tessdrv: TESSDRV_CARDS is empty; no cards\n";
    else
        Cards = CardList::ReadFile(Settings.CardFile, Errors);

    if (Settings.StateDir.empty())
        Errors += "tessdrv: no state directory (set TESSDRV_STATE_DIR); registers are kept in memory\n";
    for (const CardInfo &Info : Cards)
        Registers.push_back(std::make_unique<CardRegisters>(Info, Settings.StateDir, Errors));
    Log = std::make_unique<Trace>(Settings.TracePath, Errors);

    if (!Errors.empty()) {
        std::fputs(Errors.c_str(), stderr);
        std::fflush(stderr);
    }
}

const CardInfo *Simulator::Card(int32_t Index) const
{
    if (Index < 0 || Index >= NumCards())
        return nullptr;
    return &Cards[static_cast<size_t>(Index)];
}

uint8_t *Simulator::Decode(uint32_t Port)
{
    for (size_t Index = 0; Index < Cards.size(); ++Index) {
        const CardInfo &Info = Cards[Index];
        // The base block holds a 16-bit register per channel and reaches at
        // least to the status byte at base + 15.
        const uint32_t BaseSize =
            std::max<uint32_t>(16, 2 * static_cast<uint32_t>(ChannelCount(Info.DeviceID)));
        if (Port - Info.Base < BaseSize && Port >= Info.Base)
            return Registers[Index]->BaseBlock() + (Port - Info.Base);
        if (Port >= Info.Bar3Base && Port - Info.Bar3Base < CardRegisters::CalBlockSize)
            return Registers[Index]->CalBlock() + (Port - Info.Bar3Base);
    }
    return nullptr;
}

uint8_t Simulator::ReadByte(uint32_t Port)
{
    const uint8_t *Register = Decode(Port);
    return Register ? *Register : 0xFF;
}

void Simulator::WriteByte(uint32_t Port, uint8_t Value)
{
    if (uint8_t *Register = Decode(Port))
        *Register = Value;
}

uint32_t Simulator::Read(uint32_t Port, int Width)
{
    uint32_t Value = 0;
    for (int Byte = 0; Byte < Width; ++Byte)
        Value |= static_cast<uint32_t>(ReadByte(Port + static_cast<uint32_t>(Byte))) << (8 * Byte);
    return Value;
}

void Simulator::Write(uint32_t Port, uint32_t Value, int Width)
{
    for (int Byte = 0; Byte < Width; ++Byte)
        WriteByte(Port + static_cast<uint32_t>(Byte), static_cast<uint8_t>(Value >> (8 * Byte)));
}

} // namespace simdriver
