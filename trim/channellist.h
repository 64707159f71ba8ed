#pragma once
// A list of channels as the user writes it: "0-3,7" (from 0, ranges
// inclusive), checked against the card's channel count.

#include <QString>

#include <optional>
#include <vector>

class TChannelList {
public:
    // The channels in ascending order, each once; nullopt with Problem set
    // when Text is no list or names a channel the card lacks.
    static std::optional<std::vector<int>> Parse(const QString &Text, int Channels,
                                                 QString &Problem);
    // Every channel of a card.
    static std::vector<int> All(int Channels);
};
