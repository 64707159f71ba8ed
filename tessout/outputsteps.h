#pragma once
// What tessout's commands share: reading a CH argument, opening the card,
// a channel's range, and values in text and JSON.

#include "cmdline/command.h"
#include "cmdline/console.h"
#include "tessout/cardoutputs.h"

#include <QJsonObject>
#include <QString>

#include <memory>
#include <optional>

// The CARD argument every command takes.
TArgument CardArgument();
// A channel number as given, or nullopt after a usage error (Status 2).
std::optional<int> ChannelArgument(const QString &Text, TConsole &Console, int &Status);
// The card, or nullptr after the library's message (Status 1).
std::unique_ptr<TCardOutputs> OpenCard(const QString &Name, TConsole &Console, int &Status);
// The channel's range, or nullopt after the library's message (Status 1).
std::optional<TChannelRange> ChannelRange(const TCardOutputs &Card, int Channel, TConsole &Console,
                                          int &Status);

// "2.5000 V"
QString ValueText(double Value, const QString &Unit);
// "channel 3 at 2.5000 V (code 2457)", and the same as JSON.
QString OutputText(int Channel, double Value, const QString &Unit, unsigned Code);
QJsonObject OutputJson(int Channel, const TChannelRange &Range, double Value, unsigned Code);
