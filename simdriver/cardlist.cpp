#include "cardlist.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace simdriver {

std::vector<CardInfo> CardList::DemoCards()
{
    return {{0x6C98, 0xE800, 0xEC00}, {0x6CB0, 0xD000, 0xD400}};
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

} // namespace

bool CardList::ParseLine(const std::string &Line, CardInfo &Card, bool &Empty, std::string &Reason)
{
    const std::string Content = Line.substr(0, Line.find('#'));
    std::istringstream Words(Content);
    std::vector<std::string> Tokens;
    for (std::string Token; Words >> Token;)
        Tokens.push_back(Token);
    Empty = Tokens.empty();
    if (Empty)
        return true;
    CardInfo Parsed;
    if (Tokens.size() != 3 || !ParseHex(Tokens[0], Parsed.DeviceID)
        || !ParseHex(Tokens[1], Parsed.Base) || !ParseHex(Tokens[2], Parsed.Bar3Base)) {
        Reason = "expected \"DEVICEID BASE BAR3BASE\" in hexadecimal";
        return false;
    }
    // The boards decode 16-bit I/O addresses only.
    if (Parsed.Base > MaxPort || Parsed.Bar3Base > MaxPort) {
        Reason = "base address above 0xFFFF, outside the I/O space";
        return false;
    }
    Card = Parsed;
    return true;
}

std::vector<CardInfo> CardList::ReadFile(const std::string &Path, std::string &Errors)
{
    std::vector<CardInfo> Cards;
    std::ifstream In(Path);
    if (!In) {
        Errors += "tessdrv: cannot read card file " + Path + ": " + std::strerror(errno)
                  + "; no cards\n";
        return Cards;
    }
    int LineNumber = 0;
    for (std::string Line; std::getline(In, Line);) {
        ++LineNumber;
        CardInfo Card;
        bool Empty = false;
        std::string Reason;
        if (!ParseLine(Line, Card, Empty, Reason)) {
            Errors += "tessdrv: " + Path + ":" + std::to_string(LineNumber) + ": " + Reason
                      + ", line skipped\n";
            continue;
        }
        if (!Empty)
            Cards.push_back(Card);
    }
    return Cards;
}

int ChannelCount(uint32_t DeviceID)
{
    switch (DeviceID) {
    case 0x6C90:
        return 2;
    case 0x6C98:
        return 4;
    case 0x6CA0:
        return 6;
    case 0x6CA8:
    case 0x6CA9:
        return 8;
    default:
        return 16;
    }
}

} // namespace simdriver
