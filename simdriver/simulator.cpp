#include "simulator.h"

#include <cstdarg>
#include <cstdio>

namespace simdriver {

std::mutex Simulator::Lock;

Simulator::Access::Access() : Guard(Lock), Current(Instance()) {}

Simulator::Config Simulator::Config::From(const EnvSnapshot &Env)
{
    Config Current;
    Current.CardsSet = Env.IsSet(EnvSnapshot::Cards);
    Current.CardFile = Env.Value(EnvSnapshot::Cards);
    Current.StateDir = StateDirectory(Env.Value(EnvSnapshot::StateDir),
                                      Env.Value(EnvSnapshot::XdgStateHome),
                                      Env.Value(EnvSnapshot::Home));
    Current.TracePath = Env.Value(EnvSnapshot::Trace);
    return Current;
}

Simulator &Simulator::Instance()
{
    static std::unique_ptr<Simulator> Current;
    static EnvSnapshot Seen;
    if (Current && Seen.Current())
        return *Current;
    Seen = EnvSnapshot::Take();
    const Config Wanted = Config::From(Seen);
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
        Errors
            += "tessdrv: no state directory (set TESSDRV_STATE_DIR); registers are kept in memory\n";
    else
        StateFile::RemoveStaleFiles(Settings.StateDir);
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

Simulator::Target Simulator::Decode(uint32_t Port, int Width)
{
    const auto Holds = [Port, Width](uint32_t First, uint32_t Size) {
        return Port >= First && Port - First < Size
            && Size - (Port - First) >= static_cast<uint32_t>(Width);
    };
    for (size_t Index = 0; Index < Cards.size(); ++Index) {
        const CardInfo &Info = Cards[Index];
        if (Holds(Info.Base, BaseBlockSize(Info)))
            return {Registers[Index].get(), CardRegisters::Block::Base, Port - Info.Base};
        if (Holds(Info.Bar3Base, CalBlockSize))
            return {Registers[Index].get(), CardRegisters::Block::Cal, Port - Info.Bar3Base};
    }
    return {};
}

void Simulator::TraceCall(const char *Format, ...)
{
    if (!Log->IsOpen())
        return;
    // The longest line, QueryCardInfo's, has some 60 characters.
    char Line[256];
    va_list Args;
    va_start(Args, Format);
    std::vsnprintf(Line, sizeof Line, Format, Args);
    va_end(Args);
    Log->Write(Line);
}

uint32_t Simulator::Read(uint32_t Port, int Width)
{
    const Target Found = Decode(Port, Width);
    if (!Found.Registers)
        return 0xFFFFFFFFu >> (32 - 8 * Width);
    return Found.Registers->Read(Found.Where, Found.Offset, Width);
}

void Simulator::Write(uint32_t Port, uint32_t Value, int Width)
{
    const Target Found = Decode(Port, Width);
    if (Found.Registers)
        Found.Registers->Write(Found.Where, Found.Offset, Width, Value);
}

} // namespace simdriver
