/*
 * Builds the simulated bus from a Config: it loads the card list, gives each card a CardRegisters
 * over its state file, and records two port windows per card. Port reads and writes are decoded
 * against those windows and passed to the owning card's registers. An access that no window holds
 * reads as all ones, and a write to it is dropped. Problems found while building are collected in
 * one string and printed to standard error at the end of construction.
 */
#include "simulator.h"

#include "tessbus/portwindow.h"

#include "boardfacts/registermap.h"

#include <cstdio>

namespace simdriver {

Simulator::Simulator(const Config &Wanted) : FSettings(Wanted)
{
    std::string Errors;
    // A null path when CardsSet is false, so an empty card file name still counts as set.
    Cards = CardList::FromVariable(FSettings.CardsSet ? FSettings.CardFile.c_str() : nullptr,
                                   Errors);

    if (FSettings.StateDir.empty())
        Errors
            += "tessdrv: no state directory (set TESSDRV_STATE_DIR); registers are kept in memory\n";
    else
        StateFile::RemoveStaleFiles(FSettings.StateDir);
    for (const simdriver::CardInfo &Info : Cards) {
        Registers.push_back(std::make_unique<CardRegisters>(Info, FSettings.StateDir, Errors));
        // Registers.back() is the card just added; its unique_ptr keeps the address fixed as the
        // vector grows, so the windows can hold it.
        Windows.push_back(
            {Info.Base, BaseBlockSize(Info), Registers.back().get(), CardRegisters::Block::Base});
        Windows.push_back({Info.Bar3Base, boardfacts::CalBlockSize, Registers.back().get(),
                           CardRegisters::Block::Cal});
    }
    OpenTrace(FSettings.TracePath, Errors);

    if (!Errors.empty()) {
        std::fputs(Errors.c_str(), stderr);
        std::fflush(stderr);
    }
}

const CardInfo *Simulator::Card(int32_t Index) const
{
    // Both ends are checked, so a negative or too large index gives null.
    if (Index < 0 || Index >= NumCards())
        return nullptr;
    return &Cards[static_cast<size_t>(Index)];
}

bool Simulator::CardInfo(int32_t Index, uint32_t &DeviceID, uint32_t &Base) const
{
    const simdriver::CardInfo *Found = Card(Index);
    if (!Found)
        return false;
    DeviceID = Found->DeviceID;
    Base = Found->Base;
    return true;
}

bool Simulator::BarBase(int32_t Index, int32_t Bar, uint32_t &Start) const
{
    const simdriver::CardInfo *Found = Card(Index);
    if (!Found || (Bar != boardfacts::BaseBlockBar && Bar != boardfacts::CalBlockBar))
        return false;
    Start = Bar == boardfacts::CalBlockBar ? Found->Bar3Base : Found->Base;
    return true;
}

Simulator::Target Simulator::Decode(uint32_t Port, int Width)
{
    uint64_t Offset = 0;
    tessbus::PortFit Fit{};
    const Window *Block = tessbus::FindPortWindow(Windows, Port, Width, Offset, Fit);
    // Offset comes back relative to the start of the window that holds the whole access.
    if (!Block)
        return {};
    return {Block->Registers, Block->Where, static_cast<uint32_t>(Offset)};
}

uint32_t Simulator::Read(uint32_t Port, int Width)
{
    const Target Found = Decode(Port, Width);
    // Unclaimed ports read as all ones of the access width.
    if (!Found.Registers)
        return tessbus::AllOnes(Width);
    return Found.Registers->Read(Found.Where, Found.Offset, Width);
}

void Simulator::Write(uint32_t Port, uint32_t Value, int Width)
{
    const Target Found = Decode(Port, Width);
    if (Found.Registers)
        Found.Registers->Write(Found.Where, Found.Offset, Width, Value);
}

} // namespace simdriver
