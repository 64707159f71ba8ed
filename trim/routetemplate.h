#pragma once
// The SCPI command that connects the meter to a channel, as the user writes
// it: {ch} stands for the channel from 0, {n} for the channel from 1, and
// {ch+K} or {n+K} add a whole number K, for scanners whose channels are
// numbered 101, 102, ... on their first card. Any other brace is a mistake
// to report before anything is touched, never text to send.

#include <QString>

#include <optional>
#include <vector>

class TRouteTemplate {
public:
    static constexpr int MaxOffset = 99999;

    // nullopt, with Problem set, for a brace that starts no placeholder.
    static std::optional<TRouteTemplate> Parse(const QString &Text, QString &Problem);

    const QString &Text() const { return FText; }
    // The command for a channel counted from 0.
    QString Command(int Channel) const;

private:
    struct TPart {
        QString Literal;
        bool Placeholder = false;
        int Offset = 0; // added to the channel from 0: 1 for {n}, 101 for {n+100}
    };

    QString FText;
    std::vector<TPart> FParts;
};
