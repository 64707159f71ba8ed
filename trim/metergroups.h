#pragma once
// The channels of a run, grouped by how the meter reaches them, so that
// the channels of one group can be measured in step: the meter function
// (DC volts, or DC current on the 4-20 mA range) and the route command that
// moves the meter to each channel (--route for the voltage outputs,
// --route-current for the current ones). A channel without a route is
// connected by the user and makes a group of its own. The routed groups
// come first, in the order of their first channel, so the user who
// connects the rest by hand never has to put the leads back on the
// scanner; then the hand-connected channels in the order given.

#include "trim/routetemplate.h"

#include "scpi/scpimeter.h"

#include <optional>
#include <vector>

struct TMeterChannel {
    int Channel = 0;
    int Range = 0; // a range byte that names a range
};

struct TMeterGroup {
    TScpiMeter::Function Function = TScpiMeter::Function::DcVolts;
    // nullopt: the user connects the group's one channel.
    std::optional<TRouteTemplate> Route;
    std::vector<TMeterChannel> Channels;

    bool ByHand() const { return !Route; }
};

class TMeterGroups {
public:
    TMeterGroups(const std::vector<TMeterChannel> &Channels,
                 const std::optional<TRouteTemplate> &Route,
                 const std::optional<TRouteTemplate> &CurrentRoute);

    const std::vector<TMeterGroup> &Groups() const { return FGroups; }

    // The function that reads a range's output.
    static TScpiMeter::Function FunctionFor(int Range);

private:
    std::vector<TMeterGroup> FGroups;
};
