/*
 * Turns a user's card text into one of the driver's cards. The text may be a BASE:CALBASE pair
 * (also in the card list's own "BASE: …:suffix" form), a "pci:" slot, or a decimal driver index;
 * the pair is tried first, the index last. Each path lists the cards afresh through Cards. Each
 * match passes through WithCalBlock, so a card without a calibration block is refused. A failure
 * returns nullopt and leaves an English reason in Error.
 */
#include "cardselection.h"

#include "pciaddress.h"

#include "boardfacts/registermap.h"
#include "driver/tessdrv.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace {

std::string Hex(uint32_t Value)
{
    char Text[16];
    // %04X pads to four digits but grows for larger values: 0x1E800 gives "1E800".
    std::snprintf(Text, sizeof Text, "%04X", Value);
    return Text;
}

bool IsDigit(char C) { return C >= '0' && C <= '9'; }

bool IsHexDigit(char C) { return IsDigit(C) || (C >= 'a' && C <= 'f') || (C >= 'A' && C <= 'F'); }

bool IsWordCharacter(char C)
{
    return IsDigit(C) || (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || C == '_';
}

// '\t' through '\r' covers tab, newline, vertical tab, form feed and carriage return.
bool IsSpace(char C) { return C == ' ' || (C >= '\t' && C <= '\r'); }

bool StartsWithNoCase(const std::string &Text, size_t Pos, const char *Prefix)
{
    // Only Text is lowered, so Prefix must be given in lower case.
    for (; *Prefix; ++Prefix, ++Pos)
        if (Pos >= Text.size() || std::tolower(static_cast<unsigned char>(Text[Pos])) != *Prefix)
            return false;
    return true;
}

std::string Trimmed(const std::string &Text)
{
    size_t Start = 0, End = Text.size();
    while (Start < End && IsSpace(Text[Start]))
        ++Start;
    while (End > Start && IsSpace(Text[End - 1]))
        --End;
    return Text.substr(Start, End - Start);
}

// "E800" or "0xE800": one to eight hexadecimal digits at Pos, moved past.
bool ReadAddress(const std::string &Text, size_t &Pos, uint32_t *Value)
{
    // A "0x" with no digits after it still fails below, because Pos == Start.
    if (StartsWithNoCase(Text, Pos, "0x"))
        Pos += 2;
    const size_t Start = Pos;
    while (Pos < Text.size() && IsHexDigit(Text[Pos]))
        ++Pos;
    // At most eight digits, so the value fits 32 bits: "123456789" is refused.
    if (Pos == Start || Pos - Start > 8)
        return false;
    *Value = static_cast<uint32_t>(
        std::strtoul(Text.substr(Start, Pos - Start).c_str(), nullptr, 16));
    return true;
}

// A whole (trimmed) "E800:EC00", "0xE800:0xEC00" or Calib's entry
// "BASE: E800:EC00:4", in either case.
bool ParsePair(const std::string &Text, uint32_t *Base, uint32_t *CalBase)
{
    size_t Pos = 0;
    // For "BASE: E800:EC00:4" the prefix and its spaces are skipped, then E800, ':' and EC00 are
    // read, leaving ":4" for the suffix check.
    if (StartsWithNoCase(Text, Pos, "base:")) {
        Pos += 5;
        while (Pos < Text.size() && IsSpace(Text[Pos]))
            ++Pos;
    }
    if (!ReadAddress(Text, Pos, Base) || Pos >= Text.size() || Text[Pos++] != ':'
        || !ReadAddress(Text, Pos, CalBase))
        return false;
    if (Pos == Text.size())
        return true;
    // The model's suffix, which names nothing the addresses do not.
    if (Text[Pos++] != ':' || Pos == Text.size())
        return false;
    for (; Pos < Text.size(); ++Pos)
        if (!IsWordCharacter(Text[Pos]))
            return false;
    return true;
}

// "pci:0000:05:00.0", in either case: a real board's slot, as sysfs names it
// (lower case).
bool ParsePciName(const std::string &Text, std::string *Address)
{
    if (!StartsWithNoCase(Text, 0, "pci:"))
        return false;
    // The address is lowered before the check, so "PCI:0000:05:00.0" with upper-case hex letters
    // still matches the lower-case address of the card list.
    std::string Rest = Text.substr(4);
    for (char &C : Rest)
        C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
    if (!cardaccess::IsPciAddress(Rest))
        return false;
    *Address = Rest;
    return true;
}

bool IsIndex(const std::string &Text)
{
    // Up to nine digits keeps atoi within int. Signs and spaces are refused, so " 3" is no index.
    if (Text.empty() || Text.size() > 9)
        return false;
    for (const char C : Text)
        if (!IsDigit(C))
            return false;
    return true;
}

std::string NotACard(const std::string &Text)
{
    return "'" + Text + "' is neither a card index nor BASE:CALBASE";
}

} // namespace

bool TCardSelection::IsCardText(const std::string &Text)
{
    uint32_t Base = 0, CalBase = 0;
    std::string Address;
    // Unlike the other two forms, the index is tested on the untrimmed text.
    return IsIndex(Text) || ParsePair(Trimmed(Text), &Base, &CalBase)
        || ParsePciName(Trimmed(Text), &Address);
}

std::vector<TCardItem> TCardSelection::Cards(std::string *Error)
{
    const std::vector<TCardItem> Items = TCardItem::ListCards(TCardItem::MaxCards);
    if (Items.empty())
        *Error = GetNumCards() > 0 ? "the driver reports no card of a supported model"
                                   : "the driver reports no cards";
    return Items;
}

std::optional<TCardItem> TCardSelection::Find(const std::string &Text, std::string *Error)
{
    if (uint32_t Base = 0, CalBase = 0; ParsePair(Trimmed(Text), &Base, &CalBase))
        return AtAddresses(Base, CalBase, Error);
    if (std::string Address; ParsePciName(Trimmed(Text), &Address))
        return AtPciAddress(Address, Error);
    if (!IsIndex(Text)) {
        *Error = NotACard(Text);
        return std::nullopt;
    }
    // IsIndex has already limited the text to nine digits.
    const int Index = std::atoi(Text.c_str());
    const std::vector<TCardItem> Items = Cards(Error);
    // Cards has already put the reason into Error.
    if (Items.empty())
        return std::nullopt;
    for (const TCardItem &Item : Items)
        if (Item.Index == Index)
            return WithCalBlock(Item, Error);
    // An index missing from the list either lies beyond the driver's count or belongs to a card of
    // an unsupported model. With index 5 and a count of 3 the message is "there is no card 5: the
    // driver reports 3 cards".
    const int32_t Count = GetNumCards();
    if (Index >= Count) {
        *Error = "there is no card " + std::to_string(Index) + ": the driver reports "
            + std::to_string(Count) + " card" + (Count == 1 ? "" : "s") + " (see 'tesscal list')";
        return std::nullopt;
    }
    // The card is queried once more only to name its device ID. A failed query leaves 0, shown as
    // "0x0000".
    uint32_t DeviceID = 0, Base = 0;
    QueryCardInfo(Index, &DeviceID, &Base, nullptr, nullptr);
    *Error = "card " + std::to_string(Index) + " (device ID 0x" + Hex(DeviceID)
        + ") is not a supported model";
    return std::nullopt;
}

std::optional<TCardItem> TCardSelection::AtAddresses(uint32_t Base, uint32_t CalBase,
                                                     std::string *Error)
{
    const std::vector<TCardItem> Items = Cards(Error);
    if (Items.empty())
        return std::nullopt;
    for (const TCardItem &Item : Items)
        if (Item.CardBase == Base && Item.CalBase == CalBase)
            return WithCalBlock(Item, Error);
    *Error = "there is no card at " + Hex(Base) + ":" + Hex(CalBase) + " (see 'tesscal list')";
    return std::nullopt;
}

std::optional<TCardItem> TCardSelection::AtPciAddress(const std::string &Address,
                                                      std::string *Error)
{
    const std::vector<TCardItem> Items = Cards(Error);
    // An empty list skips the loop and keeps the reason Cards gave; the message below is set only
    // when cards exist.
    for (const TCardItem &Item : Items)
        if (Item.PciAddress == Address)
            return WithCalBlock(Item, Error);
    if (!Items.empty())
        *Error = "there is no card at PCI address " + Address + " (see 'tesscal list')";
    return std::nullopt;
}

std::optional<TCardItem> TCardSelection::Own(const std::string &PciAddress, uint32_t Base,
                                             uint32_t CalBase, std::string *Error)
{
    // A known PCI address takes precedence, since the I/O addresses of a real card may move.
    return PciAddress.empty() ? AtAddresses(Base, CalBase, Error) : AtPciAddress(PciAddress, Error);
}

std::optional<TCardItem> TCardSelection::WithCalBlock(const TCardItem &Item, std::string *Error)
{
    // The driver must have answered for the register, and the address must also be nonzero.
    if (Item.CalBlockFound && Item.CalBase != 0)
        return Item;
    *Error = "card " + std::to_string(Item.Index) + " (" + Item.Text()
        + ") has no calibration block: the driver gives no base address register "
        + std::to_string(boardfacts::CalBlockBar);
    return std::nullopt;
}
