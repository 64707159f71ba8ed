/*
 * Each access builds a TCalRegisters from the card's two bases; the card keeps only those bases
 * and its channel count. Codes are moved between two forms here. The full-scale code is stored as
 * its complement byte, and the zero byte goes out through boardfacts::ZeroCode.
 */
#include "trimcard.h"

#include "cardaccess/calregisters.h"

#include "boardfacts/ranges.h"
#include "boardfacts/registermap.h"

// Every access goes through Calib's own register access, so the ports, the
// bipolar offset and the waits are those of Calib's steps.

std::optional<int> TTrimCard::Range(int Channel) const
{
    // A byte that IsRange rejects gives nullopt, so the caller indexes the range table only with a
    // range it names.
    const uint16_t Byte = TCalRegisters(FCardBase, FCalBase).ReadRange(Channel);
    if (!boardfacts::IsRange(Byte))
        return std::nullopt;
    return Byte;
}

TTrimCodes TTrimCard::ReadCodes(int Channel, int Range) const
{
    const TCalRegisters Registers(FCardBase, FCalBase);
    TTrimCodes Codes;
    // A byte that cannot be read counts as 0; for full scale, FullScaleCode is then applied to
    // that 0.
    Codes.Zero = Registers.ReadCalByte(Channel, Range, cbZero).value_or(0);
    Codes.FullScale = boardfacts::FullScaleCode(
        Registers.ReadCalByte(Channel, Range, cbFullScale).value_or(0));
    return Codes;
}

void TTrimCard::WriteCodes(int Channel, int Range, TTrimCodes Codes) const
{
    WriteCalByte(Channel, Range, cbZero, Codes.Zero);
    // The full-scale code is stored in the complement form that ReadCodes converts from.
    WriteCalByte(Channel, Range, cbFullScale, boardfacts::FullScaleComplement(Codes.FullScale));
}

void TTrimCard::WriteCalByte(int Channel, int Range, TCalByte Which, uint8_t Byte) const
{
    TCalRegisters(FCardBase, FCalBase).WriteCalByte(Channel, Range, Which, Byte);
}

void TTrimCard::DriveZero(int Channel, int Range, uint8_t Zero) const
{
    Drive(Channel, boardfacts::ZeroCode(Range, Zero));
}

void TTrimCard::DriveFullScale(int Channel, uint16_t Code) const { Drive(Channel, Code); }

void TTrimCard::Drive(int Channel, uint16_t Code) const
{
    TCalRegisters(FCardBase, FCalBase).WriteOutput(Channel, Code);
}
