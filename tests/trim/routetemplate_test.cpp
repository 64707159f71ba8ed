// Route templates as the user writes them: the channel from 0 or 1, with an
// offset for scanners numbered 101, 102, ..., and anything else in braces
// refused with what is allowed.

#include "trim/routetemplate.h"

#include <gtest/gtest.h>

namespace {

// {n} counts from 1 and {ch} from 0, each with an optional +K: channel 15 with {ch+100} gives 115,
// and channel 7 with {n+200} gives 208. Every placeholder in the text is filled, so {n}{n} on
// channel 9 gives "1010". A text with no braces comes out unchanged for any channel.
TEST(RouteTemplate, PlacesTheChannelWithItsOffset)
{
    const struct {
        const char *Text;
        int Channel;
        const char *Command;
    } Cases[] = {
        {"ROUT:CLOS (@{n})", 0, "ROUT:CLOS (@1)"},
        {"ROUT:CLOS (@{n+100})", 0, "ROUT:CLOS (@101)"},
        {"ROUT:CLOS (@{ch+100})", 15, "ROUT:CLOS (@115)"},
        {"ROUT:CLOS (@{n}{n})", 9, "ROUT:CLOS (@1010)"},
        {"SENS:CH {ch};ROUT:CLOS (@{n+200})", 7, "SENS:CH 7;ROUT:CLOS (@208)"},
        {"ROUT:CLOS (@{n+99999})", 1, "ROUT:CLOS (@100001)"},
        {"ROUT:CLOS (@101)", 3, "ROUT:CLOS (@101)"},
    };
    for (const auto &Case : Cases) {
        QString Problem;
        const std::optional<TRouteTemplate> Route = TRouteTemplate::Parse(Case.Text, Problem);
        ASSERT_TRUE(Route) << Case.Text << ": " << Problem.toStdString();
        EXPECT_EQ(Route->Command(Case.Channel), Case.Command) << Case.Text;
        // Text() gives back the template exactly as written, not a filled command.
        EXPECT_EQ(Route->Text(), Case.Text);
    }
}

// A brace pair is refused unless it holds exactly n, ch, n+K or ch+K, with K of at most five
// digits. Format specs, upper case, a minus, spaces, an empty pair and a six-digit K all fail this
// way. Unpaired or nested braces get their own opening. Every message ends with the list of
// allowed forms.
TEST(RouteTemplate, RefusesBracesThatAreNoPlaceholder)
{
    const struct {
        const char *Text;
        const char *Problem;
    } Cases[] = {
        {"ROUT:CLOS (@1{ch:02})", "{ch:02} is no placeholder"},
        {"ROUT:CLOS (@{N})", "{N} is no placeholder"},
        {"ROUT:CLOS (@{n+})", "{n+} is no placeholder"},
        {"ROUT:CLOS (@{n-1})", "{n-1} is no placeholder"},
        {"ROUT:CLOS (@{n+x})", "{n+x} is no placeholder"},
        {"ROUT:CLOS (@{n+100000})", "{n+100000} is no placeholder"},
        {"ROUT:CLOS (@{n + 100})", "{n + 100} is no placeholder"},
        {"ROUT:CLOS (@{})", "{} is no placeholder"},
        {"ROUT:CLOS (@{n)", "a { or } belongs to no placeholder"},
        {"ROUT:CLOS (@n})", "a { or } belongs to no placeholder"},
        {"ROUT:CLOS (@{{n}})", "a { or } belongs to no placeholder"},
    };
    for (const auto &Case : Cases) {
        QString Problem;
        EXPECT_FALSE(TRouteTemplate::Parse(Case.Text, Problem)) << Case.Text;
        EXPECT_TRUE(Problem.startsWith(Case.Problem)) << Case.Text << ": " << Problem.toStdString();
        EXPECT_TRUE(Problem.endsWith("use {n} (the channel from 1), {ch} (from 0), or {n+K} or "
                                     "{ch+K} with K a whole number up to 99999."));
    }
}

} // namespace
