#pragma once
// A SCPI channel list as a source's commands take it: "(@1)", "(@1,3,5)",
// "(@1:4)" and their mixes, "(@1:3,7)". A range may run downwards,
// "(@4:1)", as SCPI allows; channels keep the order the list gives them.
// The numbers are as written, counted from 1. Ranges are kept as their
// ends until the caller has checked them against the card, so that
// "(@1:9999)" never becomes a list of that length.

#include <QString>

#include <optional>
#include <utility>
#include <vector>

class TScpiChannelList {
public:
    // nullopt for text that is no channel list.
    static std::optional<TScpiChannelList> Parse(const QString &Text);

    // Every channel named lies within 1..Count.
    bool Within(int Count) const;
    // The channels in the list's order, counted from 1.
    std::vector<int> Channels() const;

private:
    using TSpan = std::pair<int, int>; // first and last, as written

    explicit TScpiChannelList(std::vector<TSpan> Spans) : FSpans(std::move(Spans)) {}

    std::vector<TSpan> FSpans;
};
