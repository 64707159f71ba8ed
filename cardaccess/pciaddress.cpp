/*
 * Checks that text has the sysfs form of a PCI address.
 */
#include "pciaddress.h"

namespace cardaccess {

namespace {

bool IsHex(char C)
{
    return (C >= '0' && C <= '9') || (C >= 'a' && C <= 'f') || (C >= 'A' && C <= 'F');
}

// Whether Text[Pos..] starts with Count hexadecimal digits; moves past them.
bool SkipHex(const std::string &Text, size_t &Pos, size_t Count)
{
    for (size_t End = Pos + Count; Pos < End; ++Pos)
        if (Pos >= Text.size() || !IsHex(Text[Pos]))
            return false;
    return true;
}

} // namespace

bool IsPciAddress(const std::string &Text)
{
    const size_t Domain = Text.find(':');
    // Domain is the length of the first field.
    if (Domain < 4 || Domain > 8 || Domain == std::string::npos)
        return false;
    size_t Pos = 0;
    // Checks the fields in order, and each test guards the index the next one reads.
    // "0000:05:00.0" passes; "0000:05:00.8", "000:05:00.0" and a trailing character fail.
    return SkipHex(Text, Pos, Domain) && Text[Pos++] == ':' && SkipHex(Text, Pos, 2)
        && Pos < Text.size() && Text[Pos++] == ':' && SkipHex(Text, Pos, 2) && Pos < Text.size()
        && Text[Pos++] == '.' && Pos + 1 == Text.size() && Text[Pos] >= '0' && Text[Pos] <= '7';
}

} // namespace cardaccess
