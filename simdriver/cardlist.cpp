#include "cardlist.h"

#include "boardfacts/models.h"
#include "boardfacts/registermap.h"
#include "tessbus/printable.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace simdriver {

std::vector<CardInfo> CardList::DemoCards()
{
    return {{0x6C98, 0xE800, 0xEC00}, {0x6CB0, 0xD000, 0xD400}};
}

std::vector<CardInfo> CardList::FromVariable(const char *Value, std::string &Errors)
{
    if (!Value)
        return DemoCards();
    if (*Value == '\0') {
        Errors += "tessdrv: TESSDRV_CARDS is empty; no cards\n";
        return {};
    }
    return ReadFile(Value, Errors);
}

namespace {

bool ParseHex(const std::string &Token, uint32_t &Value)
{
    if (Token.empty() || Token[0] == '-' || Token[0] == '+')
        return false;
    errno = 0;
    char *End = nullptr;
    const unsigned long long Parsed = std::strtoull(Token.c_str(), &End, 16);
    if (errno != 0 || *End != '\0' || End == Token.c_str() || Parsed > 0xFFFFFFFFull)
        return false;
    Value = static_cast<uint32_t>(Parsed);
    return true;
}

// Calls Take(Line, TooLong) for every line of the file. A line longer than
// MaxLength is neither stored nor passed on (TooLong set, Line empty), so a
// huge file without newlines costs one buffer. Reading stops after MaxBytes
// (Cut set), so a file that never ends cannot hang the caller. False with
// errno on a read error.
bool ForEachLine(int Fd, size_t MaxLength, size_t MaxBytes, bool &Cut,
                 const std::function<void(const std::string &, bool)> &Take)
{
    std::string Line;
    bool TooLong = false;
    bool Pending = false;
    char Buffer[64 * 1024];
    size_t Total = 0;
    Cut = false;
    for (;;) {
        if (Total >= MaxBytes) {
            Cut = true;
            break;
        }
        const ssize_t Count = read(Fd, Buffer, sizeof Buffer);
        if (Count < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (Count == 0)
            break;
        Total += static_cast<size_t>(Count);
        const char *Start = Buffer;
        const char *const End = Buffer + Count;
        while (Start < End) {
            const char *Newline = static_cast<const char *>(
                std::memchr(Start, '\n', static_cast<size_t>(End - Start)));
            const char *Stop = Newline ? Newline : End;
            if (!TooLong) {
                Line.append(Start, Stop);
                if (Line.size() > MaxLength) {
                    TooLong = true;
                    Line.clear();
                    Line.shrink_to_fit();
                }
            }
            Pending = true;
            if (!Newline)
                break;
            Take(Line, TooLong);
            Line.clear();
            TooLong = false;
            Pending = false;
            Start = Newline + 1;
        }
    }
    if (Pending)
        Take(Line, TooLong);
    return true;
}

// What a path that is there but is no regular file is, for the message.
const char *KindOfFile(mode_t Mode)
{
    if (S_ISFIFO(Mode))
        return "a FIFO";
    if (S_ISCHR(Mode) || S_ISBLK(Mode))
        return "a device";
    if (S_ISSOCK(Mode))
        return "a socket";
    return "of an unknown kind";
}

struct PortRange {
    uint32_t First;
    uint64_t End; // one past the last port
    bool Overlaps(const PortRange &Other) const { return First < Other.End && Other.First < End; }
};

PortRange BaseBlockOf(const CardInfo &Card)
{
    return {Card.Base, uint64_t{Card.Base} + BaseBlockSize(Card)};
}

PortRange CalBlockOf(const CardInfo &Card)
{
    return {Card.Bar3Base, uint64_t{Card.Bar3Base} + boardfacts::CalBlockSize};
}

bool BlocksOverlap(const CardInfo &A, const CardInfo &B)
{
    for (const PortRange &Mine : {BaseBlockOf(A), CalBlockOf(A)})
        for (const PortRange &Theirs : {BaseBlockOf(B), CalBlockOf(B)})
            if (Mine.Overlaps(Theirs))
                return true;
    return false;
}

} // namespace

bool CardList::ParseLine(const std::string &Line, CardInfo &Card, bool &Empty, std::string &Reason)
{
    // A NUL would end a word early for the number parser: 0x6C98<NUL>zz
    // would read as 0x6C98. A text file holds none.
    if (Line.find('\0') != std::string::npos) {
        Empty = false;
        Reason = "it holds a NUL byte";
        return false;
    }
    const std::string Content = Line.substr(0, Line.find('#'));
    std::istringstream Words(Content);
    std::vector<std::string> Tokens;
    for (std::string Token; Words >> Token;)
        Tokens.push_back(Token);
    Empty = Tokens.empty();
    if (Empty)
        return true;
    CardInfo Parsed;
    if (Tokens.size() < 3 || Tokens.size() > 4 || !ParseHex(Tokens[0], Parsed.DeviceID)
        || !ParseHex(Tokens[1], Parsed.Base) || !ParseHex(Tokens[2], Parsed.Bar3Base)) {
        Reason = "expected \"DEVICEID BASE BAR3BASE\" in hexadecimal";
        return false;
    }
    if (Tokens.size() == 4) {
        if (Tokens[3] != "ideal") {
            Reason = "unknown option \"" + tessbus::Printable(Tokens[3])
                + "\" after the addresses, expected \"ideal\"";
            return false;
        }
        Parsed.Ideal = true;
    }
    // The boards decode 16-bit I/O addresses only.
    if (Parsed.Base > MaxPort || Parsed.Bar3Base > MaxPort) {
        Reason = "base address above 0xFFFF, outside the I/O space";
        return false;
    }
    if (BaseBlockOf(Parsed).End > MaxPort + 1 || CalBlockOf(Parsed).End > MaxPort + 1) {
        Reason = "its ports run past 0xFFFF, outside the I/O space";
        return false;
    }
    // A port decoded twice would belong to whichever block is looked at first.
    if (BaseBlockOf(Parsed).Overlaps(CalBlockOf(Parsed))) {
        Reason = "its base block and calibration block overlap";
        return false;
    }
    Card = Parsed;
    return true;
}

std::vector<CardInfo> CardList::ReadFile(const std::string &RawPath, std::string &Errors)
{
    std::vector<CardInfo> Cards;
    std::vector<int> CardLines;
    const std::string Path = tessbus::Printable(RawPath);
    const auto CannotRead = [&](int Error) {
        Errors += "tessdrv: cannot read card file " + Path + ": " + std::strerror(Error)
            + "; no cards\n";
    };
    const auto NotRegular = [&](mode_t Mode) {
        if (S_ISDIR(Mode))
            Errors += "tessdrv: card file " + Path + " is a directory; no cards\n";
        else
            Errors += "tessdrv: card file " + Path + " is " + KindOfFile(Mode)
                + ", not a regular file; no cards\n";
    };
    // A FIFO would block the open and every read until a writer comes, and
    // opening a device can act on it: such a file is looked at, never
    // opened. The open does not block either, in case the file was replaced
    // in between; what was opened is checked again.
    struct stat Info {};
    if (stat(RawPath.c_str(), &Info) != 0) {
        CannotRead(errno);
        return Cards;
    }
    if (!S_ISREG(Info.st_mode)) {
        NotRegular(Info.st_mode);
        return Cards;
    }
    const int Fd = open(RawPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (Fd < 0 || fstat(Fd, &Info) != 0) {
        CannotRead(errno);
        if (Fd >= 0)
            close(Fd);
        return Cards;
    }
    if (!S_ISREG(Info.st_mode)) {
        NotRegular(Info.st_mode);
        close(Fd);
        return Cards;
    }

    int LineNumber = 0;
    int Skipped = 0;
    const auto Skip = [&](const std::string &Reason) {
        if (++Skipped <= MaxReportedLines)
            Errors += "tessdrv: " + Path + ":" + std::to_string(LineNumber) + ": " + Reason
                + ", line skipped\n";
    };
    bool Cut = false;
    const bool Read = ForEachLine(
        Fd, MaxLineLength, MaxFileSize, Cut, [&](const std::string &Text, bool TooLong) {
            ++LineNumber;
            // A byte-order mark, as some editors write at the start of a
            // UTF-8 file, is no part of the first card.
            static const std::string ByteOrderMark = "\xEF\xBB\xBF";
            const std::string Line = LineNumber == 1 && Text.starts_with(ByteOrderMark)
                ? Text.substr(ByteOrderMark.size())
                : Text;
            if (TooLong) {
                Skip("line longer than " + std::to_string(MaxLineLength) + " characters");
                return;
            }
            CardInfo Card;
            bool Empty = false;
            std::string Reason;
            if (!ParseLine(Line, Card, Empty, Reason)) {
                Skip(Reason);
                return;
            }
            if (Empty)
                return;
            for (size_t Index = 0; Index < Cards.size(); ++Index) {
                const std::string Other = "the card of line " + std::to_string(CardLines[Index]);
                if (Cards[Index].DeviceID == Card.DeviceID && Cards[Index].Base == Card.Base
                    && Cards[Index].Bar3Base == Card.Bar3Base)
                    return Skip("repeats " + Other);
                if (BlocksOverlap(Cards[Index], Card))
                    return Skip("its ports overlap those of " + Other);
            }
            Cards.push_back(Card);
            CardLines.push_back(LineNumber);
        });
    const int ReadError = errno;
    close(Fd);
    if (!Read) {
        CannotRead(ReadError);
        return {};
    }
    if (Skipped > MaxReportedLines)
        Errors += "tessdrv: " + Path + ": " + std::to_string(Skipped - MaxReportedLines)
            + " further lines skipped\n";
    if (Cut)
        Errors += "tessdrv: " + Path + ": longer than " + std::to_string(MaxFileSize >> 20)
            + " MB; the rest is ignored\n";
    return Cards;
}

int ChannelCount(uint32_t DeviceID)
{
    const boardfacts::Model *Model = boardfacts::FindModel(DeviceID);
    return Model ? Model->Channels : boardfacts::MaxChannels;
}

uint32_t BaseBlockSize(const CardInfo &Card)
{
    return boardfacts::BaseBlockSize(ChannelCount(Card.DeviceID));
}

} // namespace simdriver
