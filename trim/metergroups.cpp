/*
 * Walks the channels once. A routed channel joins the group of its meter function or starts one.
 * An unrouted channel becomes a one-channel group held aside, and those groups are appended after
 * all the routed ones.
 */
#include "metergroups.h"

#include "trim/rangescale.h"

#include <algorithm>

TMeterGroups::TMeterGroups(const std::vector<TMeterChannel> &Channels,
                           const std::optional<TRouteTemplate> &Route,
                           const std::optional<TRouteTemplate> &CurrentRoute)
{
    std::vector<TMeterGroup> ByHand;
    for (const TMeterChannel &Channel : Channels) {
        const TScpiMeter::Function Function = FunctionFor(Channel.Range);
        // Current channels take the current route and all others the voltage route; either may be
        // absent.
        const std::optional<TRouteTemplate> &Routed = Function == TScpiMeter::Function::DcAmps
            ? CurrentRoute
            : Route;
        if (!Routed) {
            ByHand.push_back({Function, std::nullopt, {Channel}});
            continue;
        }
        // Matching by function alone is enough: the route follows from the function, so one
        // function never has two routed groups.
        const auto Joined = std::find_if(
            FGroups.begin(), FGroups.end(),
            [&](const TMeterGroup &Group) { return Group.Function == Function; });
        if (Joined != FGroups.end())
            Joined->Channels.push_back(Channel);
        else
            FGroups.push_back({Function, Routed, {Channel}});
    }
    FGroups.insert(FGroups.end(), ByHand.begin(), ByHand.end());
}

TScpiMeter::Function TMeterGroups::FunctionFor(int Range)
{
    return TRangeScale(Range).Current() ? TScpiMeter::Function::DcAmps
                                        : TScpiMeter::Function::DcVolts;
}
