/*
 * Implements the PCI backend's bus over the cards of a scan. The constructor turns each card into
 * two port windows, its base register and the calibration register, each backed by a ResourceFile
 * that shares one record per card of what was already told. Read and Write decode a port through
 * those windows to a file and an offset, then perform one access of the full width when the offset
 * is aligned, or one byte access per byte otherwise. CardInfo and BarBase answer from the scan
 * alone and touch no file.
 */
#include "pcibus.h"

#include "boardfacts/registermap.h"
#include "tessbus/portwindow.h"

#include <algorithm>
#include <utility>

namespace pcidriver {

PciBus::PciBus(PciScan Scan, const std::string &TracePath, std::string &Errors)
    : Found(std::move(Scan))
{
    for (const PciCard &Card : Found.Cards) {
        // Both files of a card share this record, so a message about the card is told once even
        // when both of its registers meet the same problem.
        const auto Told = std::make_shared<ResourceFile::CardTold>();
        // The base register is pushed before the calibration register, so Windows holds two
        // entries per card, in scan order.
        for (const int Bar : {Card.BaseBar, boardfacts::CalBlockBar}) {
            const PciBar &Register = Card.Device.Bars[Bar];
            // Files owns each ResourceFile; the Window keeps a raw pointer, which stays valid as
            // Files grows because moving a unique_ptr does not move its object.
            Files.push_back(std::make_unique<ResourceFile>(Card.Device.ResourceFile(Bar),
                                                           Card.Device.Address, Told));
            Windows.push_back({Register.Start, Register.Length(), Files.back().get()});
        }
    }
    OpenTrace(TracePath, Errors);
}

bool PciBus::CardInfo(int32_t Index, uint32_t &DeviceID, uint32_t &Base) const
{
    if (Index < 0 || Index >= NumCards())
        return false;
    const PciCard &Card = Found.Cards[static_cast<size_t>(Index)];
    DeviceID = Card.Device.DeviceID;
    Base = Card.Base();
    return true;
}

bool PciBus::BarBase(int32_t Index, int32_t Bar, uint32_t &Start) const
{
    if (Index < 0 || Index >= NumCards() || Bar < 0 || Bar >= PciDevice::BarCount)
        return false;
    const PciBar &Register = Found.Cards[static_cast<size_t>(Index)].Device.Bars[Bar];
    // A memory register, or one past 32-bit port numbers, has no port start to give.
    if (!Register.IsIo() || Register.Start > UINT32_MAX)
        return false;
    Start = static_cast<uint32_t>(Register.Start);
    return true;
}

const PciBus::Window *PciBus::Decode(uint32_t Port, int Width, uint64_t &Offset)
{
    tessbus::PortFit Fit{};
    if (const Window *Register = tessbus::FindPortWindow(Windows, Port, Width, Offset, Fit))
        return Register;
    // The message tells an access whose last byte falls outside the register apart from a port
    // found in no register at all.
    NotPerformed(Fit == tessbus::PortFit::PastEnd
                     ? "the access runs past the end of a card's I/O register"
                     : "the port lies in no card's I/O register");
    return nullptr;
}

uint32_t PciBus::Read(uint32_t Port, int Width)
{
    uint64_t Offset = 0;
    const Window *Register = Decode(Port, Width, Offset);
    if (!Register)
        return tessbus::AllOnes(Width);
    // Preset to all ones, so a byte whose read fails in the byte-by-byte path reads as 0xFF.
    uint8_t Bytes[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    const size_t Size = std::min(static_cast<size_t>(Width), sizeof Bytes);
    // Example: a 2-byte read at offset 6 is aligned and takes one pread; at offset 5 it becomes
    // two 1-byte reads, at 5 and at 6.
    if (Offset % Size == 0) {
        // A failed aligned read gives all ones for the whole value, not a partial one.
        if (const char *Why = Register->File->Read(Offset, Bytes, Size)) {
            NotPerformed(Why);
            return tessbus::AllOnes(Width);
        }
    } else {
        // The bus splits an unaligned access into byte cycles.
        for (size_t Byte = 0; Byte < Size; ++Byte)
            if (const char *Why = Register->File->Read(Offset + Byte, &Bytes[Byte], 1)) {
                NotPerformed(Why);
                Bytes[Byte] = 0xFF;
            }
    }
    uint32_t Value = 0;
    // Bytes are assembled little-endian: bytes 0x34, 0x12 give 0x1234, the byte at the lowest
    // offset ending up lowest.
    for (size_t Byte = Size; Byte-- > 0;)
        Value = Value << 8 | Bytes[Byte];
    return Value;
}

void PciBus::Write(uint32_t Port, uint32_t Value, int Width)
{
    uint64_t Offset = 0;
    const Window *Register = Decode(Port, Width, Offset);
    if (!Register)
        return;
    const size_t Size = static_cast<size_t>(Width);
    uint8_t Bytes[4];
    // The value is split little-endian: 0x1234 at width 2 gives the bytes 0x34, 0x12.
    for (size_t Byte = 0; Byte < Size; ++Byte)
        Bytes[Byte] = static_cast<uint8_t>(Value >> (8 * Byte));
    if (Offset % Size == 0) {
        if (const char *Why = Register->File->Write(Offset, Bytes, Size))
            NotPerformed(Why);
        return;
    }
    // A failed byte does not stop the later bytes from being written.
    for (size_t Byte = 0; Byte < Size; ++Byte)
        if (const char *Why = Register->File->Write(Offset + Byte, &Bytes[Byte], 1))
            NotPerformed(Why);
}

} // namespace pcidriver
