#pragma once
// A card as a multi-channel programmable DC source under remote control:
// it registers the source's commands with a SCPI parser (which adds the
// common commands), each client with an error queue of its own.
//
//   [SOURce:]VOLTage <value>,(@list)    [SOURce:]VOLTage? (@list)
//   [SOURce:]CURRent <value>,(@list)    [SOURce:]CURRent? (@list)
//   [SOURce:]VOLTage:RANGe? (@list)     [SOURce:]CURRent:RANGe? (@list)
//   SYSTem:CHANnel:COUNt?               *RST: every channel to its zero point
//
// Channels count from 1 (channel n is the library's n-1); a value is a
// number in volts or amperes, with an optional suffix (V, MV; A, MA, UA),
// or MIN, MAX or DEF (the channel's zero point). A command is checked for
// every channel of its list before any is written, so a refused command
// changes no output.
//
// The card is opened through the outputs library, which holds its lock
// shared from the open to the source's end. A card a calibration holds is
// opened at the first command that needs it after the calibration ended;
// until then those commands queue -200 with the library's message.

#include "scpi/scpiparser.h"
#include "tessout/cardoutputs.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class TScpiSource {
public:
    TScpiSource(const QString &CardName, const QString &Version);

    TScpiParser &Parser() { return FParser; }

    // Opens the card unless it is open; the library's status, and its
    // message in Problem on failure.
    int Open(QString &Problem);
    // Every channel with a range to its zero point; what failed, one line
    // each. The channels whose range byte names no range are left alone
    // and named in LeftAlone.
    QStringList Zero(QStringList &LeftAlone);

private:
    enum class TQuantity { Voltage, Current };
    // A value as a command gives it: a number with its suffix's factor
    // applied, or one of the words MIN, MAX, DEF.
    struct TValueWord {
        enum TKind { Given, Minimum, Maximum, Default } Kind = Given;
        double Number = 0;
        int Error = 0; // the SCPI error when the text is no value
    };
    static TValueWord ParseValue(const QString &Text, bool Current);
    using TAnswer = std::optional<QString>;
    // What this source last set on a channel: a query answers the value
    // asked for while the register still holds its code.
    struct TSetting {
        unsigned Code = 0;
        double Value = 0;
    };

    void AddQuantityCommands(TQuantity Of, const QString &Node);
    TAnswer Set(TQuantity Of, const QString &Parameters);
    std::optional<TSetting> Planned(TCardOutputs &Card, TQuantity Of, const TValueWord &Value,
                                    int Channel);
    TAnswer Query(TQuantity Of, const QString &Parameters);
    TAnswer RangeQuery(TQuantity Of, const QString &Parameters);
    // A query over a channel list: Part gives each channel's part of the
    // answer, or nullopt with the error that ends the query queued.
    using TChannelPart
        = std::function<std::optional<QString>(TCardOutputs &, int, const TChannelRange &)>;
    TAnswer PerChannel(TQuantity Of, const QString &Parameters, const TChannelPart &Part);
    TAnswer ChannelCount();
    void Reset();

    // The open card, or nullptr with -200 queued.
    TCardOutputs *Card();
    // The list's channels from 0, checked against the card; nullopt with
    // the error queued.
    std::optional<std::vector<int>> Channels(TCardOutputs &Card, const QString &List);
    // The channel's range when it is one of this quantity; nullopt with
    // the error queued.
    std::optional<TChannelRange> RangeOf(TCardOutputs &Card, TQuantity Of, int Channel);
    // The value on the channel now, in volts or amperes.
    std::optional<double> ValueNow(TCardOutputs &Card, int Channel, const TChannelRange &Range);
    void Fail(int Code, const QString &Text);
    void ExecutionError(const QString &Message);

    QString FCardName;
    std::unique_ptr<TCardOutputs> FCard;
    TScpiParser FParser;
    std::map<int, TSetting> FSettings;
};
