#pragma once
// The simulated cards: read from a card file (TESSDRV_CARDS names it), or the
// built-in demo set when none is named.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace simdriver {

struct CardInfo {
    uint32_t DeviceID = 0;
    uint32_t Base = 0;
    uint32_t Bar3Base = 0;
    // "ideal" as a fourth word: the card's outputs have no zero or gain error.
    bool Ideal = false;

    bool operator==(const CardInfo &) const = default;
};

class CardList {
public:
    // The demo set: a 4-channel card and a 16-channel card.
    static std::vector<CardInfo> DemoCards();

    // The cards TESSDRV_CARDS's value offers: the demo set when it is unset
    // (null), none when it is empty (said on Errors, as a set but empty
    // variable is most likely a mistake), else those of the file it names.
    static std::vector<CardInfo> FromVariable(const char *Value, std::string &Errors);

    // Parses a card file: one card a line, "DEVICEID BASE BAR3BASE" as
    // hexadecimal numbers (with or without 0x), optionally followed by the
    // word "ideal"; '#' starts a comment; a UTF-8 byte-order mark before the
    // first line is skipped. A line that cannot be read (a NUL byte
    // included), that repeats a card or whose ports overlap those of a card
    // before it is reported on Errors with file and line and skipped; a file
    // that cannot be read or is not a regular file (a FIFO, a device) is
    // reported and yields no cards. What Errors quotes from the file or its
    // name is passed through Printable.
    static std::vector<CardInfo> ReadFile(const std::string &Path, std::string &Errors);

    // Highest I/O port a card's block may start at.
    static constexpr uint32_t MaxPort = 0xFFFF;
    // Longest line read; a card needs a few dozen characters.
    static constexpr size_t MaxLineLength = 1024;
    // Bytes of a card file read at most; a file that never ends (a device)
    // would otherwise hang every program at its first driver call.
    static constexpr size_t MaxFileSize = size_t{64} << 20;
    // Bad lines reported one by one; the rest are counted.
    static constexpr int MaxReportedLines = 20;

    // Parses one line; false with Reason when it holds something other than
    // a card, a comment or blanks. Empty lines give true with Empty set.
    static bool ParseLine(const std::string &Line, CardInfo &Card, bool &Empty,
                          std::string &Reason);
};

// Channel count of a known model, boardfacts::MaxChannels for an unknown
// device ID: the simulator gives any card it is told of the largest
// register set.
int ChannelCount(uint32_t DeviceID);

// Size of a card's base block (the register map's, for its channel count).
uint32_t BaseBlockSize(const CardInfo &Card);

} // namespace simdriver
