#include "simulator.h"

#include "boardfacts/registermap.h"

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
    for (const CardInfo &Info : Cards) {
        Registers.push_back(std::make_unique<CardRegisters>(Info, Settings.StateDir, Errors));
        Windows.push_back(
            {Info.Base, BaseBlockSize(Info), Registers.back().get(), CardRegisters::Block::Base});
        Windows.push_back({Info.Bar3Base, boardfacts::CalBlockSize, Registers.back().get(),
                           CardRegisters::Block::Cal});
    }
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
    for (const Window &Block : Windows) {
        const uint32_t Offset = Port - Block.First;
        if (Port >= Block.First && Offset < Block.Size
            && Block.Size - Offset >= static_cast<uint32_t>(Width))
            return {Block.Registers, Block.Where, Offset};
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
