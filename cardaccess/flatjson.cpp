/*
 * Writes UTF-8 text as a JSON string and reads back the top-level members of one JSON object.
 * JsonString escapes the text byte by byte. ParseJsonObject hands the text to TReader, a
 * recursive-descent reader with one position, FPos, that only moves forward. Each reader method
 * consumes what it recognises and returns false at the first error, which ends the parse with no
 * result. Only top-level members are kept: nested objects and arrays are checked for form by
 * Container and then dropped, and true, false and null leave their field empty.
 */
#include "flatjson.h"

#include <cmath>
#include <cstdlib>

namespace cardaccess {

namespace {

// Deeper nesting is no marker; it would only cost stack.
constexpr int MaxDepth = 64;

char HexDigit(unsigned Value)
{
    return static_cast<char>(Value < 10 ? '0' + Value : 'a' + Value - 10);
}

// Encodes one code point as one to four UTF-8 bytes; U+00E9, for example, takes the second branch
// and gives 0xC3 0xA9. Escape hands it no surrogate, because it turns a lone one into '?'.
void AppendUtf8(std::string &Out, char32_t Code)
{
    if (Code < 0x80) {
        Out += static_cast<char>(Code);
    } else if (Code < 0x800) {
        Out += static_cast<char>(0xC0 | (Code >> 6));
        Out += static_cast<char>(0x80 | (Code & 0x3F));
    } else if (Code < 0x10000) {
        Out += static_cast<char>(0xE0 | (Code >> 12));
        Out += static_cast<char>(0x80 | ((Code >> 6) & 0x3F));
        Out += static_cast<char>(0x80 | (Code & 0x3F));
    } else {
        Out += static_cast<char>(0xF0 | (Code >> 18));
        Out += static_cast<char>(0x80 | ((Code >> 12) & 0x3F));
        Out += static_cast<char>(0x80 | ((Code >> 6) & 0x3F));
        Out += static_cast<char>(0x80 | (Code & 0x3F));
    }
}

// A recursive-descent reader over the whole text; any error ends it.
class TReader {
public:
    explicit TReader(const std::string &Text) : FText(Text) {}

    // Reads the top object: '{', then a name, ':' and a value, repeated while a ',' follows, then
    // '}'. Values start at depth 1. A name seen again overwrites the earlier field. Anything but
    // space after the closing brace makes the whole text no object, so "{} x" gives none.
    std::optional<std::map<std::string, TJsonField>> Object()
    {
        std::map<std::string, TJsonField> Fields;
        SkipSpace();
        if (!Take('{'))
            return std::nullopt;
        SkipSpace();
        if (!Take('}')) {
            do {
                SkipSpace();
                std::string Name;
                TJsonField Field;
                SkipSpace();
                if (!String(&Name) || (SkipSpace(), !Take(':')) || !Value(&Field, 1))
                    return std::nullopt;
                Fields[Name] = Field;
                SkipSpace();
            } while (Take(','));
            if (!Take('}'))
                return std::nullopt;
        }
        SkipSpace();
        if (FPos != FText.size())
            return std::nullopt;
        return Fields;
    }

private:
    bool AtEnd() const { return FPos >= FText.size(); }
    // Past the end Peek gives '\0', which matches none of the characters callers look for, so they
    // need no separate AtEnd test.
    char Peek() const { return AtEnd() ? '\0' : FText[FPos]; }
    bool Take(char Wanted)
    {
        if (AtEnd() || FText[FPos] != Wanted)
            return false;
        ++FPos;
        return true;
    }
    // compare stops at the end of the text, so a word cut short there compares unequal and fails.
    bool TakeWord(const char *Word)
    {
        const std::string Expected(Word);
        if (FText.compare(FPos, Expected.size(), Expected) != 0)
            return false;
        FPos += Expected.size();
        return true;
    }
    void SkipSpace()
    {
        while (!AtEnd() && (Peek() == ' ' || Peek() == '\t' || Peek() == '\n' || Peek() == '\r'))
            ++FPos;
    }

    // Depth counts the containers from the top object down; a value nested deeper than MaxDepth
    // fails before its contents are read. Only strings and numbers set Field, while true, false
    // and null are consumed and leave it empty. Any other first character goes to Number, which
    // refuses anything that is not a number.
    bool Value(TJsonField *Field, int Depth)
    {
        SkipSpace();
        if (Depth > MaxDepth)
            return false;
        switch (Peek()) {
        case '"': {
            std::string Text;
            if (!String(&Text))
                return false;
            Field->Text = std::move(Text);
            return true;
        }
        case '{':
            return Container('{', '}', true, Depth);
        case '[':
            return Container('[', ']', false, Depth);
        case 't':
            return TakeWord("true");
        case 'f':
            return TakeWord("false");
        case 'n':
            return TakeWord("null");
        default:
            return Number(Field);
        }
    }

    // An object or array below the top, read and dropped.
    bool Container(char Open, char Close, bool Named, int Depth)
    {
        // Value calls this only when Peek is Open, so this Take always succeeds. Named is true for
        // objects, whose members each need a string name and ':' before the value. An empty
        // container such as "[]" returns at once.
        Take(Open);
        SkipSpace();
        if (Take(Close))
            return true;
        do {
            SkipSpace();
            TJsonField Ignored;
            if (Named) {
                std::string Name;
                if (!String(&Name) || (SkipSpace(), !Take(':')))
                    return false;
            }
            // Nested values are read into a throwaway field one level deeper, so Depth grows by
            // one for each container on the path.
            if (!Value(&Ignored, Depth + 1))
                return false;
            SkipSpace();
        } while (Take(','));
        return Take(Close);
    }

    // Follows JSON's number grammar: an optional '-', digits without a leading zero, then an
    // optional fraction and exponent. Integer is set only for a whole number. "42" and "-7" are
    // read exactly by strtoll, "1.0" and "2e3" come through the double as 1 and 2000, and "1.5"
    // succeeds but leaves Integer empty.
    bool Number(TJsonField *Field)
    {
        const size_t Start = FPos;
        Take('-');
        // No leading zero before further digits.
        if (Peek() == '0' && FPos + 1 < FText.size() && FText[FPos + 1] >= '0'
            && FText[FPos + 1] <= '9')
            return false;
        // "01" has already failed above; "0" and "0.5" pass, because no digit follows the zero.
        if (!Digits())
            return false;
        bool Integral = true;
        if (Take('.')) {
            Integral = false;
            if (!Digits())
                return false;
        }
        if (Take('e') || Take('E')) {
            Integral = false;
            if (!Take('+'))
                Take('-');
            if (!Digits())
                return false;
        }
        const std::string Text = FText.substr(Start, FPos - Start);
        const double Value = std::strtod(Text.c_str(), nullptr);
        // Text under 19 characters has at most 18 digits, which fit in int64_t. Longer or
        // non-integral text is taken through the double, and only below 9.0e15, where a double
        // still holds every whole number exactly.
        if (Integral && Text.size() < 19)
            Field->Integer = std::strtoll(Text.c_str(), nullptr, 10);
        else if (std::trunc(Value) == Value && std::fabs(Value) < 9.0e15)
            Field->Integer = static_cast<int64_t>(Value);
        return true;
    }

    bool Digits()
    {
        const size_t Start = FPos;
        while (!AtEnd() && Peek() >= '0' && Peek() <= '9')
            ++FPos;
        return FPos > Start;
    }

    // Reads exactly four hexadecimal digits of either case, so "00E9" gives 0xE9; a missing or bad
    // digit fails.
    bool Hex4(char32_t *Code)
    {
        *Code = 0;
        for (int Digit = 0; Digit < 4; ++Digit) {
            const char C = Peek();
            unsigned Value = 0;
            if (C >= '0' && C <= '9')
                Value = static_cast<unsigned>(C - '0');
            else if (C >= 'a' && C <= 'f')
                Value = static_cast<unsigned>(C - 'a' + 10);
            else if (C >= 'A' && C <= 'F')
                Value = static_cast<unsigned>(C - 'A' + 10);
            else
                return false;
            *Code = *Code * 16 + Value;
            ++FPos;
        }
        return true;
    }

    bool Escape(std::string &Out)
    {
        const char C = Peek();
        ++FPos;
        switch (C) {
        case '"':
            Out += '"';
            return true;
        case '\\':
            Out += '\\';
            return true;
        case '/':
            Out += '/';
            return true;
        case 'b':
            Out += '\b';
            return true;
        case 'f':
            Out += '\f';
            return true;
        case 'n':
            Out += '\n';
            return true;
        case 'r':
            Out += '\r';
            return true;
        case 't':
            Out += '\t';
            return true;
        case 'u':
            break;
        default:
            return false;
        }
        char32_t Code = 0;
        if (!Hex4(&Code))
            return false;
        if (Code >= 0xD800 && Code <= 0xDBFF && FText.compare(FPos, 2, "\\u") == 0) {
            const size_t Pair = FPos;
            char32_t Low = 0;
            FPos += 2;
            if (Hex4(&Low) && Low >= 0xDC00 && Low <= 0xDFFF)
                Code = 0x10000 + ((Code - 0xD800) << 10) + (Low - 0xDC00);
            else
                FPos = Pair;
        }
        // A surrogate without its other half is no character: Qt's reader
        // makes it '?'.
        AppendUtf8(Out, Code >= 0xD800 && Code <= 0xDFFF ? U'?' : Code);
        return true;
    }

    // Length of the well-formed UTF-8 sequence at FPos; 0 when there is none.
    size_t Utf8Length() const
    {
        const auto Lead = static_cast<unsigned char>(FText[FPos]);
        size_t Length = 0;
        char32_t Code = 0, Smallest = 0;
        if ((Lead & 0xE0) == 0xC0)
            Length = 2, Code = Lead & 0x1F, Smallest = 0x80;
        else if ((Lead & 0xF0) == 0xE0)
            Length = 3, Code = Lead & 0x0F, Smallest = 0x800;
        else if ((Lead & 0xF8) == 0xF0)
            Length = 4, Code = Lead & 0x07, Smallest = 0x10000;
        else
            return 0;
        // Too few bytes left for the whole sequence counts as malformed.
        if (FText.size() - FPos < Length)
            return 0;
        for (size_t Index = 1; Index < Length; ++Index) {
            const auto Byte = static_cast<unsigned char>(FText[FPos + Index]);
            if ((Byte & 0xC0) != 0x80)
                return 0;
            Code = (Code << 6) | (Byte & 0x3F);
        }
        // Overlong forms such as 0xC0 0x80, values above U+10FFFF and encoded surrogates are
        // refused, so only well-formed UTF-8 is copied into a string.
        if (Code < Smallest || Code > 0x10FFFF || (Code >= 0xD800 && Code <= 0xDFFF))
            return 0;
        return Length;
    }

    // Reads one quoted string from its opening quote. Escapes are decoded, and ASCII bytes and
    // valid multi-byte sequences are copied as they are. A malformed byte fails, and so does text
    // that ends before the closing quote.
    bool String(std::string *Out)
    {
        if (!Take('"'))
            return false;
        while (!AtEnd()) {
            const auto C = static_cast<unsigned char>(FText[FPos]);
            if (C == '"') {
                ++FPos;
                return true;
            }
            if (C == '\\') {
                ++FPos;
                if (!Escape(*Out))
                    return false;
            } else if (C < 0x80) {
                *Out += static_cast<char>(C);
                ++FPos;
            } else {
                const size_t Length = Utf8Length();
                if (Length == 0)
                    return false;
                Out->append(FText, FPos, Length);
                FPos += Length;
            }
        }
        return false;
    }

    // Held by reference: the text must outlive the reader, as it does in ParseJsonObject.
    const std::string &FText;
    size_t FPos = 0;
};

} // namespace

std::string JsonString(const std::string &Text)
{
    std::string Out = "\"";
    for (const char C : Text) {
        const auto Byte = static_cast<unsigned char>(C);
        switch (C) {
        case '"':
            Out += "\\\"";
            break;
        case '\\':
            Out += "\\\\";
            break;
        case '\b':
            Out += "\\b";
            break;
        case '\f':
            Out += "\\f";
            break;
        case '\n':
            Out += "\\n";
            break;
        case '\r':
            Out += "\\r";
            break;
        case '\t':
            Out += "\\t";
            break;
        default:
            if (Byte < 0x20) {
                Out += "\\u00";
                Out += HexDigit(Byte >> 4);
                Out += HexDigit(Byte & 0xF);
            } else {
                Out += C;
            }
        }
    }
    return Out + "\"";
}

std::optional<std::map<std::string, TJsonField>> ParseJsonObject(const std::string &Text)
{
    return TReader(Text).Object();
}

} // namespace cardaccess
