#include "metergroups.h"

#include "trim/rangescale.h"

#include <algorithm>

TMeterGroups::TMeterGroups(const std::vector<TMeterChannel> &Channels,
                           const std::optional<TRouteTemplate> &Route,
                           const std::optional<TRouteTemplate> &CurrentRoute)
{
    for (const TMeterChannel &Channel : Channels) {
        const TScpiMeter::Function Function = FunctionFor(Channel.Range);
        const std::optional<TRouteTemplate> &Routed = Function == TScpiMeter::Function::DcAmps
            ? CurrentRoute
            : Route;
        const auto Joined = std::find_if(FGroups.begin(), FGroups.end(),
                                         [&](const TMeterGroup &Group) {
                                             return !Group.ByHand() && Group.Function == Function;
                                         });
        if (Routed && Joined != FGroups.end())
            Joined->Channels.push_back(Channel);
        else
            FGroups.push_back({Function, Routed, {Channel}});
    }
}

TScpiMeter::Function TMeterGroups::FunctionFor(int Range)
{
    return TRangeScale(Range).Current() ? TScpiMeter::Function::DcAmps
                                        : TScpiMeter::Function::DcVolts;
}
