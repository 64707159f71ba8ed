/*
 * Turns arbitrary bytes into text a terminal shows as it is. Printable walks the string one UTF-8
 * sequence at a time. At each position, Utf8Sequence decides whether the bytes form a well-formed
 * sequence and yields its code point, and IsControl picks out C0, DEL and C1. Well-formed
 * sequences that are not controls are copied whole; anything else goes out byte by byte through
 * AppendEscaped as \xHH.
 */
#include "printable.h"

#include <algorithm>

namespace tessbus {

namespace {

// Length of the well-formed UTF-8 sequence at Text[Pos] with its code point
// in CodePoint; 0 when the bytes there are not UTF-8 (a stray continuation
// byte, a cut sequence, an overlong form, a surrogate, beyond U+10FFFF).
size_t Utf8Sequence(const std::string &Text, size_t Pos, char32_t &CodePoint)
{
    const auto Lead = static_cast<unsigned char>(Text[Pos]);
    size_t Length = 0;
    char32_t Smallest = 0;
    if (Lead < 0x80) {
        CodePoint = Lead;
        return 1;
    }
    if ((Lead & 0xE0) == 0xC0)
        Length = 2, CodePoint = Lead & 0x1F, Smallest = 0x80;
    else if ((Lead & 0xF0) == 0xE0)
        Length = 3, CodePoint = Lead & 0x0F, Smallest = 0x800;
    else if ((Lead & 0xF8) == 0xF0)
        Length = 4, CodePoint = Lead & 0x07, Smallest = 0x10000;
    else
        return 0;
    // A sequence cut off by the string's end is refused; e.g. a lead byte 0xE2 as the last byte
    // leaves 1 byte where 3 are needed.
    if (Text.size() - Pos < Length)
        return 0;
    for (size_t Index = 1; Index < Length; ++Index) {
        const auto Byte = static_cast<unsigned char>(Text[Pos + Index]);
        if ((Byte & 0xC0) != 0x80)
            return 0;
        CodePoint = (CodePoint << 6) | (Byte & 0x3F);
    }
    // Overlong forms fail the Smallest test; e.g. C0 80 decodes to 0, below 0x80.
    if (CodePoint < Smallest || CodePoint > 0x10FFFF
        || (CodePoint >= 0xD800 && CodePoint <= 0xDFFF))
        return 0;
    return Length;
}

bool IsControl(char32_t CodePoint)
{
    return CodePoint < 0x20 || (CodePoint >= 0x7F && CodePoint <= 0x9F);
}

void AppendEscaped(std::string &Out, unsigned char Byte)
{
    static constexpr char Digits[] = "0123456789ABCDEF";
    Out += "\\x";
    Out += Digits[Byte >> 4];
    Out += Digits[Byte & 0x0F];
}

} // namespace

std::string Printable(const std::string &Text)
{
    std::string Out;
    Out.reserve(Text.size());
    for (size_t Pos = 0; Pos < Text.size();) {
        char32_t CodePoint = 0;
        const size_t Length = Utf8Sequence(Text, Pos, CodePoint);
        if (Length == 0 || IsControl(CodePoint)) {
            // An invalid sequence escapes only its lead byte (Length 0 counts as 1), so the next
            // byte gets its own chance to decode. A control code point escapes all its bytes; e.g.
            // U+0085 becomes \xC2\x85.
            for (size_t Index = 0; Index < std::max<size_t>(Length, 1); ++Index)
                AppendEscaped(Out, static_cast<unsigned char>(Text[Pos + Index]));
            Pos += std::max<size_t>(Length, 1);
        } else {
            Out.append(Text, Pos, Length);
            Pos += Length;
        }
    }
    return Out;
}

} // namespace tessbus
