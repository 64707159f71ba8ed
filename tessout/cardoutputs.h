#pragma once
// One card opened through the outputs library, closed (and its lock
// released) when the object goes. Every call returns the library's status;
// Error() then holds its message.

#include "tessout/channelrange.h"

#include <QString>

#include <memory>
#include <optional>

struct tessao_card;

class TCardOutputs {
public:
    // The card a CARD argument names, or nullptr with Error set (and the
    // library's status in Status when asked for).
    static std::unique_ptr<TCardOutputs> Open(const QString &Name, QString &Error,
                                              int *Status = nullptr);
    ~TCardOutputs();
    TCardOutputs(const TCardOutputs &) = delete;
    TCardOutputs &operator=(const TCardOutputs &) = delete;

    int Channels() const;
    // The channel's range and whether it is calibrated; Status is
    // TESSAO_E_NO_RANGE for a channel whose range byte names none.
    std::optional<TChannelRange> Range(int Channel, int &Status) const;

    int Set(int Channel, double Value);
    int SetCode(int Channel, unsigned Code);
    // The code in the D/A register; TESSAO_E_UNREADABLE on a real board.
    int ReadCode(int Channel, unsigned &Code) const;
    // The code this object last wrote to the channel.
    int WrittenCode(int Channel, unsigned &Code) const;
    int ValueOf(int Channel, unsigned Code, double &Value) const;
    // The code Set would write for Value, checked as Set checks it.
    int CodeFor(int Channel, double Value, unsigned &Code) const;

    QString Error() const;

private:
    explicit TCardOutputs(tessao_card *Card) : FCard(Card) {}

    tessao_card *FCard;
};
