/*
 * Reads RTF bytes into a QTextDocument in one forward pass. Load limits the input size, builds a
 * reader and runs it, and Run sends each byte to group handling, to control words and symbols, or
 * to plain text. The group state (destination and character format) is pushed on each '{' and
 * restored on '}', so formatting and destinations nest. Text goes through AddByte and AddCharacter
 * into a pending run, which Flush writes with the format in force, so every format change and
 * paragraph end flushes first. The font and colour tables are collected for CurrentFormat, and
 * Report keeps the first problem with its byte offset.
 */
#include "rtfreader.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace platform {

namespace {

// Longest control word and parameter the format allows; longer ones are
// malformed and are consumed without being used.
constexpr int MaxWordLength = 32;
// Ten digits hold every 32-bit value. Further digits are still consumed but not accumulated, so
// the int64 accumulator peaks at 9999999999 and cannot overflow.
constexpr int MaxParameterDigits = 10;
// Tables longer than this are not written by any real producer.
constexpr size_t MaxTableEntries = 4096;
// \fs is clamped to 1..MaxHalfPoints, and CurrentFormat halves that value to get points.
constexpr int MaxHalfPoints = 3276; // the largest size the format allows

// Code page 1252 from 0x80 to 0x9F; the rest of the page is Latin-1. The five
// unassigned bytes keep their own value, as Windows converts them.
constexpr std::array<char16_t, 32> Cp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// A byte in 0x80..0x9F is looked up by its offset from 0x80, so 0x85 reads index 5. Every other
// byte becomes the code point of the same value, since Latin-1 matches Unicode below 0x100.
QChar FromCp1252(unsigned char Byte)
{
    if (Byte >= 0x80 && Byte <= 0x9F)
        return QChar(Cp1252High[Byte - 0x80]);
    return QChar(Byte);
}

bool IsBlank(char C) { return C == ' ' || C == '\t' || C == '\r' || C == '\n'; }
bool IsLetter(char C) { return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z'); }
bool IsDigit(char C) { return C >= '0' && C <= '9'; }

// Returns -1 for any non-hexadecimal character, which ReadControlSymbol takes as a malformed \'
// escape.
int HexValue(char C)
{
    if (IsDigit(C))
        return C - '0';
    if (C >= 'a' && C <= 'f')
        return C - 'a' + 10;
    if (C >= 'A' && C <= 'F')
        return C - 'A' + 10;
    return -1;
}

// Pairs a control word with the character it produces; ApplySpecialCharacter searches the table
// linearly.
struct TSpecialCharacter {
    const char *Word;
    char16_t Character;
};

// Entries giving 0x2029 end the paragraph instead of adding text. \line gives 0x2028, which stays
// inside the text run.
constexpr TSpecialCharacter SpecialCharacters[] = {
    {"emdash", 0x2014}, {"endash", 0x2013},    {"bullet", 0x2022},    {"lquote", 0x2018},
    {"rquote", 0x2019}, {"ldblquote", 0x201C}, {"rdblquote", 0x201D}, {"tab", u'\t'},
    {"line", 0x2028},   {"emspace", 0x2003},   {"enspace", 0x2002},   {"qmspace", 0x2005},
    {"zwj", 0x200D},    {"zwnj", 0x200C},      {"ltrmark", 0x200E},   {"rtlmark", 0x200F},
    {"sect", 0x2029},   {"page", 0x2029},
};

// Destinations whose text is not part of the document.
constexpr const char *SkippedDestinations[] = {
    "author",       "buptim",
    "comment",      "creatim",
    "doccomm",      "filetbl",
    "footer",       "footerf",
    "footerl",      "footerr",
    "footnote",     "ftncn",
    "ftnsep",       "ftnsepc",
    "header",       "headerf",
    "headerl",      "headerr",
    "info",         "keywords",
    "listtable",    "listoverridetable",
    "object",       "operator",
    "pict",         "printim",
    "private",      "revtbl",
    "revtim",       "rsidtbl",
    "stylesheet",   "subject",
    "title",        "xe",
    "tc",           "fldinst",
    "themedata",    "colorschememapping",
    "latentstyles", "datastore",
    "generator",    "xmlnstbl",
    "mmathPr",      "userprops",
    "nonshppict",   "bkmkstart",
    "bkmkend",
};

} // namespace

// Oversized input is refused before any parsing. Otherwise a temporary reader makes the whole
// pass, and the result is true only when Report was never called.
bool TRtfReader::Load(const QByteArray &Rtf, QTextDocument *Document, QString *Problem)
{
    if (Rtf.size() > MaxInputSize) {
        // Cleared here too, so a false result never comes with old content still in the document.
        Document->clear();
        if (Problem)
            *Problem = QStringLiteral("RTF of %1 bytes is longer than the %2 bytes read; not shown")
                           .arg(Rtf.size())
                           .arg(MaxInputSize);
        return false;
    }
    TRtfReader Reader(Rtf, Document);
    Reader.Run();
    if (Problem)
        *Problem = Reader.FProblem;
    return Reader.FProblem.isEmpty();
}

// Keeps only a reference to Rtf, so the reader must not outlive the caller's array; the local
// reader in Load meets this. The document is cleared first so that the cursor starts inside an
// empty document.
TRtfReader::TRtfReader(const QByteArray &Rtf, QTextDocument *Document) : FRtf(Rtf)
{
    Document->clear();
    FCursor = QTextCursor(Document);
}

// A missing "{\rtf" header is reported, but reading still starts at the first non-blank byte, so
// malformed input keeps whatever text it holds.
void TRtfReader::Run()
{
    static const QByteArray Header = "{\\rtf";
    qsizetype Start = 0;
    while (Start < FRtf.size() && IsBlank(FRtf[Start]))
        ++Start;
    if (!FRtf.mid(Start, Header.size()).startsWith(Header))
        Report(QStringLiteral("not an RTF document"));
    FPos = Start;

    // One edit block groups every insertion. It is closed only after the final Flush.
    FCursor.beginEditBlock();
    while (FPos < FRtf.size()) {
        const char C = FRtf[FPos++];
        // For example, with FOverDepth 1 the input "{a}}" raises it to 2 and then lowers it to 1
        // and 0. That ends the group whose '{' OpenGroup refused.
        if (FOverDepth > 0) {
            // Deeper than we follow: count braces to find the group's end.
            if (C == '{')
                ++FOverDepth;
            else if (C == '}')
                --FOverDepth;
            else if (C == '\\' && FPos < FRtf.size())
                ++FPos; // an escaped brace is not a brace
            continue;
        }
        switch (C) {
        case '{':
            OpenGroup();
            break;
        case '}':
            CloseGroup();
            break;
        case '\\':
            ReadControl();
            break;
        case '\r':
        case '\n':
            break; // line breaks in the file are not text
        default:
            // Once the root group has closed, the first printable byte stops the scan and the rest
            // of the input is ignored. Trailing blanks and NUL bytes pass without a report.
            if (FRootClosed) {
                if (!IsBlank(C) && C != '\0')
                    Report(QStringLiteral("text after the document's end"));
                FPos = FRtf.size();
                break;
            }
            AddByte(static_cast<unsigned char>(C));
            break;
        }
    }
    // Counts both the followed groups and the skipped groups still open: 2 on the stack plus an
    // FOverDepth of 1 reports 3.
    if (FOverDepth > 0 || !FStack.empty())
        Report(QStringLiteral("the document ends with %1 group(s) open")
                   .arg(FOverDepth + static_cast<int>(FStack.size())));
    // The last run is written even when groups are left open, so truncated input keeps its text.
    Flush();
    FCursor.endEditBlock();
}

// Pushes a copy of the current state, so the new group inherits it and CloseGroup can restore the
// parent's state.
void TRtfReader::OpenGroup()
{
    if (FRootClosed) {
        Report(QStringLiteral("text after the document's end"));
        FPos = FRtf.size();
        return;
    }
    FSkipCount = 0;
    // At MaxDepth the new group is not pushed. FOverDepth 1 then makes Run count braces until the
    // group's matching '}'.
    if (static_cast<int>(FStack.size()) >= MaxDepth) {
        Report(QStringLiteral("groups nested deeper than %1 are skipped").arg(MaxDepth));
        FOverDepth = 1;
        return;
    }
    FSeenRoot = true;
    FStack.push_back(FState);
}

void TRtfReader::CloseGroup()
{
    FSkipCount = 0;
    if (FStack.empty()) {
        Report(QStringLiteral("unmatched '}'"));
        return;
    }
    // A table's last entry may lack a closing ';', so it is committed at the group's end. With
    // AtSeparator false, an empty colour entry adds nothing.
    if (FState.Destination == TDestination::FontTable
        || FState.Destination == TDestination::ColorTable)
        CommitTableEntry(false);
    // The flush must come before the state is restored, because the pending run carries the
    // closing group's format.
    Flush();
    FState = FStack.back();
    FStack.pop_back();
    // An empty stack means the outermost group has closed, and from then on text and new groups
    // are refused.
    if (FStack.empty())
        FRootClosed = true;
}

// FPos is just past the backslash. A letter starts a control word; any other byte is a
// one-character symbol, consumed here.
void TRtfReader::ReadControl()
{
    if (FPos >= FRtf.size()) {
        Report(QStringLiteral("the document ends inside a control word"));
        return;
    }
    const char C = FRtf[FPos];
    if (IsLetter(C)) {
        ReadControlWord();
        return;
    }
    ++FPos;
    ReadControlSymbol(C);
}

// For example, "\b0 Hi" reads the word "b" with parameter 0, consumes the blank and leaves FPos on
// 'H'.
void TRtfReader::ReadControlWord()
{
    const qsizetype WordStart = FPos;
    while (FPos < FRtf.size() && IsLetter(FRtf[FPos]))
        ++FPos;
    const QByteArray Word = FRtf.mid(WordStart, FPos - WordStart);
    // An overlong word is still consumed so that reading stays in step, but it is never applied.
    if (Word.size() > MaxWordLength)
        Report(QStringLiteral("control word longer than %1 letters").arg(MaxWordLength));

    bool Negative = false;
    // A '-' counts as a sign only when a digit follows, so in "\b-x" the '-' is left as text.
    if (FPos < FRtf.size() && FRtf[FPos] == '-' && FPos + 1 < FRtf.size()
        && IsDigit(FRtf[FPos + 1])) {
        Negative = true;
        ++FPos;
    }
    bool HasParameter = false;
    int64_t Value = 0;
    int Digits = 0;
    while (FPos < FRtf.size() && IsDigit(FRtf[FPos])) {
        HasParameter = true;
        if (++Digits <= MaxParameterDigits)
            Value = Value * 10 + (FRtf[FPos] - '0');
        ++FPos;
    }
    if (Digits > MaxParameterDigits)
        Report(QStringLiteral("number longer than %1 digits").arg(MaxParameterDigits));
    if (Negative)
        Value = -Value;
    // The value is clamped to int: \fs99999999999 keeps its first ten digits, 9999999999, which
    // clamps to INT32_MAX.
    const int Parameter = static_cast<int>(std::clamp<int64_t>(Value, INT32_MIN, INT32_MAX));
    if (FPos < FRtf.size() && FRtf[FPos] == ' ')
        ++FPos; // the delimiting blank belongs to the word

    if (Word == "bin") {
        // Binary data: skip exactly its bytes, never past the input.
        const qsizetype Length = HasParameter && Parameter > 0 ? Parameter : 0;
        if (Length > FRtf.size() - FPos)
            Report(QStringLiteral("binary data runs past the end"));
        FPos += std::min(Length, FRtf.size() - FPos);
        return;
    }
    if (SkippingAfterUnicode())
        return;
    if (Word.size() <= MaxWordLength)
        ApplyControlWord(Word, HasParameter, Parameter);
}

void TRtfReader::ReadControlSymbol(char Symbol)
{
    switch (Symbol) {
    // For example, \'e9 gives 14*16+9 = 233. The byte goes through AddByte, and so through the
    // code page, the fallback skip and the table-separator check.
    case '\'': {
        // A malformed escape is dropped with the digits it has.
        int Byte = 0;
        for (int Digit = 0; Digit < 2; ++Digit) {
            const int Value = FPos < FRtf.size() ? HexValue(FRtf[FPos]) : -1;
            if (Value < 0) {
                Report(QStringLiteral("\\' without two hexadecimal digits"));
                return;
            }
            Byte = Byte * 16 + Value;
            ++FPos;
        }
        AddByte(static_cast<unsigned char>(Byte));
        return;
    }
    // Nested groups inherit this destination, so the whole group, with its subgroups, is dropped.
    case '*':
        // An ignorable destination: none of them is shown.
        FState.Destination = TDestination::Skip;
        return;
    // A backslash before a line end in the file is a paragraph break, like \par.
    case '\r':
    case '\n':
        if (!SkippingAfterUnicode())
            EndParagraph();
        return;
    default:
        break;
    }
    if (SkippingAfterUnicode())
        return;
    switch (Symbol) {
    case '\\':
    case '{':
    case '}':
        // An escaped brace or backslash is literal text.
        AddCharacter(QLatin1Char(Symbol));
        break;
    case '~':
        AddCharacter(QChar(0x00A0));
        break;
    case '_':
        AddCharacter(QChar(0x2011));
        break;
    case '-':
        AddCharacter(QChar(0x00AD));
        break;
    default:
        break; // other symbols (\:, \|) carry nothing we show
    }
}

void TRtfReader::ApplyControlWord(const QByteArray &Word, bool HasParameter, int Parameter)
{
    // The order matters. Destinations come first, then character formats, then special characters,
    // and each handler returns true once it has used the word.
    if (ApplyDestination(Word) || ApplyCharacterFormat(Word, HasParameter, Parameter)
        || ApplySpecialCharacter(Word))
        return;
    if (Word == "par") {
        EndParagraph();
    } else if (Word == "u") {
        if (!HasParameter || Parameter < -32768 || Parameter > 65535) {
            Report(QStringLiteral("\\u without a 16-bit character number"));
            return;
        }
        AddCharacter(QChar(static_cast<char16_t>(Parameter < 0 ? Parameter + 65536 : Parameter)));
        // The next SkipAfterUnicode characters are the fallback meant for readers without Unicode,
        // so they are skipped.
        FSkipCount = FState.SkipAfterUnicode;
    } else if (Word == "uc") {
        FState.SkipAfterUnicode = std::clamp(HasParameter ? Parameter : 1, 0, 16);
    } else if (Word == "deff") {
        // \deff without a number gives 0, since Parameter defaults to 0.
        FDefaultFont = Parameter;
    } else if (Word == "ansicpg") {
        // This only reports; every byte is still read as code page 1252.
        if (Parameter != 1252)
            Report(QStringLiteral("code page %1 is not supported; read as 1252").arg(Parameter));
    } else if (Word == "red" || Word == "green" || Word == "blue") {
        if (FState.Destination != TDestination::ColorTable)
            return;
        // A missing number means 0. The -1 that each component starts with marks "not given in
        // this entry".
        const int Value = std::clamp(HasParameter ? Parameter : 0, 0, 255);
        (Word == "red" ? FRed : Word == "green" ? FGreen : FBlue) = Value;
    }
    // Every other word (paragraph layout, document settings) is ignored, as
    // the format asks of a reader that does not know it.
}

bool TRtfReader::ApplyDestination(const QByteArray &Word)
{
    if (Word == "fonttbl") {
        FState.Destination = TDestination::FontTable;
        // Stays -1 until an \f inside the table numbers the entry.
        FDefiningFont = -1;
        FTableText.clear();
        return true;
    }
    if (Word == "colortbl") {
        FState.Destination = TDestination::ColorTable;
        // CommitTableEntry reads all three components still at -1 as an "auto" entry.
        FRed = FGreen = FBlue = -1;
        return true;
    }
    for (const char *Skipped : SkippedDestinations) {
        if (Word == Skipped) {
            FState.Destination = TDestination::Skip;
            return true;
        }
    }
    return false;
}

bool TRtfReader::ApplyCharacterFormat(const QByteArray &Word, bool HasParameter, int Parameter)
{
    // \b and \b1 switch bold on; \b0 switches it off.
    const bool On = !HasParameter || Parameter != 0;
    if (Word == "f") {
        // Inside the font table, \fN starts a new entry, so the previous entry is committed first.
        if (FState.Destination == TDestination::FontTable) {
            CommitTableEntry(false);
            FDefiningFont = Parameter;
        } else {
            Flush();
            FState.FontIndex = Parameter;
        }
        return true;
    }
    // Other formats are tracked only in text groups. In tables and skipped groups they fall
    // through to ApplyControlWord, which ignores them.
    if (FState.Destination != TDestination::Text)
        return false;
    if (Word == "b") {
        // Every change flushes first, so the pending run keeps the format its text was read under.
        Flush();
        FState.Bold = On;
    } else if (Word == "i") {
        Flush();
        FState.Italic = On;
    } else if (Word == "ul") {
        Flush();
        FState.Underline = On;
    } else if (Word == "ulnone") {
        Flush();
        FState.Underline = false;
    } else if (Word == "fs") {
        Flush();
        // \fs without a number resets to 24 half-points, which is 12 pt.
        FState.HalfPoints = std::clamp(HasParameter ? Parameter : 24, 1, MaxHalfPoints);
    } else if (Word == "cf") {
        Flush();
        FState.ColorIndex = Parameter;
    } else if (Word == "plain") {
        Flush();
        // Resets the character formats to the group defaults but keeps Destination and
        // SkipAfterUnicode.
        const TGroupState Plain;
        FState.Bold = Plain.Bold;
        FState.Italic = Plain.Italic;
        FState.Underline = Plain.Underline;
        FState.HalfPoints = Plain.HalfPoints;
        FState.ColorIndex = Plain.ColorIndex;
        FState.FontIndex = Plain.FontIndex;
    } else {
        return false;
    }
    return true;
}

bool TRtfReader::ApplySpecialCharacter(const QByteArray &Word)
{
    for (const auto &Special : SpecialCharacters) {
        if (Word == Special.Word) {
            // The 0x2029 entries (\sect and \page) end the paragraph instead of adding a
            // character.
            if (Special.Character == 0x2029)
                EndParagraph();
            else
                AddCharacter(QChar(Special.Character));
            return true;
        }
    }
    return false;
}

// Each call uses up one fallback unit, so it must be called once per item that counts as a
// character.
bool TRtfReader::SkippingAfterUnicode()
{
    if (FSkipCount <= 0)
        return false;
    --FSkipCount;
    return true;
}

void TRtfReader::AddByte(unsigned char Byte)
{
    if (SkippingAfterUnicode())
        return;
    // A tab is the one control byte kept as text.
    if (Byte == '\t') {
        AddCharacter(QLatin1Char('\t'));
        return;
    }
    if (Byte < 0x20)
        return; // control bytes are not text
    // A ';' inside a table ends the current entry. AtSeparator true lets an empty colour entry
    // stand for "auto".
    if (Byte == ';'
        && (FState.Destination == TDestination::FontTable
            || FState.Destination == TDestination::ColorTable)) {
        CommitTableEntry(true);
        return;
    }
    AddCharacter(FromCp1252(Byte));
}

void TRtfReader::AddCharacter(QChar Character)
{
    switch (FState.Destination) {
    case TDestination::Text:
        // Text after the root group has closed is dropped.
        if (FRootClosed)
            return;
        FRun.append(Character);
        break;
    case TDestination::FontTable:
        // Font-table text gathers the family name of the entry being defined.
        AddTableText(Character);
        break;
    case TDestination::ColorTable:
    // Colour-table text and skipped destinations are discarded.
    case TDestination::Skip:
        break;
    }
}

void TRtfReader::AddTableText(QChar Character)
{
    // Names are capped at 256 characters, and further characters are dropped.
    if (FTableText.size() < 256)
        FTableText.append(Character);
}

void TRtfReader::CommitTableEntry(bool AtSeparator)
{
    if (FState.Destination == TDestination::FontTable) {
        // An entry is stored only with a number and a non-blank name, and a later entry with the
        // same number replaces the name. Nothing is stored once the map holds MaxTableEntries.
        const QString Name = FTableText.trimmed();
        if (FDefiningFont >= 0 && !Name.isEmpty() && FFonts.size() < MaxTableEntries)
            FFonts[FDefiningFont] = Name;
        // Reset so that the next entry needs its own \f.
        FDefiningFont = -1;
        FTableText.clear();
    } else if (FState.Destination == TDestination::ColorTable) {
        if (FRed < 0 && FGreen < 0 && FBlue < 0) {
            // An entry without components is the "auto" colour; a table ends
            // on an empty entry after its last ';', which is not one.
            if (AtSeparator && FColors.size() < MaxTableEntries)
                FColors.emplace_back();
        } else if (FColors.size() < MaxTableEntries) {
            // Missing components count as 0, so "\red255;" gives (255, 0, 0).
            FColors.emplace_back(std::max(FRed, 0), std::max(FGreen, 0), std::max(FBlue, 0));
        }
        FRed = FGreen = FBlue = -1;
    }
}

// Writes the run with CurrentFormat, which must still be the run's format; this is why callers
// flush before changing FState.
void TRtfReader::Flush()
{
    if (FRun.isEmpty())
        return;
    FCursor.insertText(FRun, CurrentFormat());
    FRun.clear();
}

void TRtfReader::EndParagraph()
{
    // Paragraph ends inside tables or skipped groups, and after the root has closed, are ignored.
    if (FState.Destination != TDestination::Text || FRootClosed)
        return;
    Flush();
    // The new block takes the current character format.
    FCursor.insertBlock(QTextBlockFormat(), CurrentFormat());
}

QTextCharFormat TRtfReader::CurrentFormat() const
{
    QTextCharFormat Format;
    Format.setFontWeight(FState.Bold ? QFont::Bold : QFont::Normal);
    Format.setFontItalic(FState.Italic);
    Format.setFontUnderline(FState.Underline);
    // For example, 24 half-points give 12 pt.
    Format.setFontPointSize(FState.HalfPoints / 2.0);
    // A font the table does not define is shown in the default font.
    auto Font = FFonts.find(FState.FontIndex);
    // If the font index has no entry, the \deff font is used. If neither exists, no family is set.
    if (Font == FFonts.end())
        Font = FFonts.find(FDefaultFont);
    if (Font != FFonts.end())
        Format.setFontFamilies({Font->second});
    // With a table of ";\red255;", FColors is [auto, red]: \cf0 leaves the foreground unset and
    // \cf1 sets red. Any index outside the table also leaves it unset.
    if (FState.ColorIndex >= 0 && static_cast<size_t>(FState.ColorIndex) < FColors.size()
        && FColors[FState.ColorIndex].isValid())
        Format.setForeground(FColors[FState.ColorIndex]);
    return Format;
}

void TRtfReader::Report(const QString &What)
{
    // Only the first problem is kept, tagged with the reader's position at the time of the report.
    if (FProblem.isEmpty())
        FProblem = QStringLiteral("RTF byte %1: %2").arg(FPos).arg(What);
}

} // namespace platform
