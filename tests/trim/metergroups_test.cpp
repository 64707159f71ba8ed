// The channels grouped by how the meter reaches them: routed channels of
// one function together, in the order of their first channel, then each
// channel the user connects in a group of its own, in the order given.

#include "trim/metergroups.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

constexpr int Volts = 2;   // 0-10V
constexpr int Bipolar = 5; // +/-10V
constexpr int Amps = 6;    // 4-20mA

std::optional<TRouteTemplate> Route(const char *Text)
{
    if (!Text)
        return std::nullopt;
    QString Problem;
    return TRouteTemplate::Parse(Text, Problem);
}

// "V route ROUT:CLOS (@{n}): 0 1" for each group, "A by hand: 6".
QStringList Described(const TMeterGroups &Groups)
{
    QStringList Lines;
    for (const TMeterGroup &Group : Groups.Groups()) {
        QString Line = Group.Function == TScpiMeter::Function::DcAmps ? "A" : "V";
        Line += Group.ByHand() ? " by hand:" : " route " + Group.Route->Text() + ":";
        for (const TMeterChannel &Channel : Group.Channels)
            Line += QString(" %1").arg(Channel.Channel);
        Lines << Line;
    }
    return Lines;
}

TEST(MeterGroups, RoutedChannelsOfAFunctionGoTogetherAndHandConnectedOnesAloneAfterThem)
{
    // Channels 0, 6, 1, 13, 2 in that order; 6 and 13 are current outputs.
    const std::vector<TMeterChannel> Channels = {
        {0, Volts}, {6, Amps}, {1, Bipolar}, {13, Amps}, {2, Volts}};
    const struct {
        const char *Name;
        const char *Route;
        const char *CurrentRoute;
        QStringList Groups;
    } Cases[] = {
        {"both routed",
         "ROUT:CLOS (@{n})",
         "ROUT:CLOS (@{n+100})",
         {"V route ROUT:CLOS (@{n}): 0 1 2", "A route ROUT:CLOS (@{n+100}): 6 13"}},
        {"current by hand",
         "ROUT:CLOS (@{n})",
         nullptr,
         {"V route ROUT:CLOS (@{n}): 0 1 2", "A by hand: 6", "A by hand: 13"}},
        {"voltage by hand",
         nullptr,
         "ROUT:CLOS (@{n})",
         {"A route ROUT:CLOS (@{n}): 6 13", "V by hand: 0", "V by hand: 1", "V by hand: 2"}},
        {"no route",
         nullptr,
         nullptr,
         {"V by hand: 0", "A by hand: 6", "V by hand: 1", "A by hand: 13", "V by hand: 2"}},
    };
    for (const auto &Case : Cases)
        EXPECT_EQ(Described(TMeterGroups(Channels, Route(Case.Route), Route(Case.CurrentRoute))),
                  Case.Groups)
            << Case.Name;
}

} // namespace
