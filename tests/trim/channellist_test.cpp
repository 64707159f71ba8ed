// Channel lists as the user writes them, against a card's channel count.

#include "trim/channellist.h"

#include <gtest/gtest.h>

namespace {

// The parser returns channels sorted and each only once, whatever order or overlap the text has,
// so "3,3,2-3" gives 2, 3. Spaces after a comma and around the dash are accepted.
TEST(ChannelList, ReadsChannelsAndRangesOnce)
{
    const std::pair<const char *, std::vector<int>> Cases[] = {
        {"0-3,7", {0, 1, 2, 3, 7}},
        {"7, 0 - 1", {0, 1, 7}},
        {"3,3,2-3", {2, 3}},
        {"15", {15}},
    };
    for (const auto &[Text, Expected] : Cases) {
        QString Problem;
        EXPECT_EQ(TChannelList::Parse(Text, 16, Problem), Expected) << Text;
    }
}

// With a channel count of 4 the highest channel is 3, so both "0-4" and "4" fail. An empty text
// and the gap in "1,,2" each count as an empty item, and each message need only contain its
// phrase.
TEST(ChannelList, RefusesWhatIsNoListOrBeyondTheCard)
{
    const std::pair<const char *, const char *> Cases[] = {
        {"", "\"\" is neither a channel nor a range"},
        {"1,,2", "\"\" is neither a channel nor a range"},
        {"a-b", "\"a-b\" is neither"},
        {"-1", "\"-1\" is neither"},
        {"3-1", "3-1 runs backwards"},
        {"0-4", "the card has channels 0-3 only"},
        {"4", "the card has channels 0-3 only"},
    };
    for (const auto &[Text, Why] : Cases) {
        QString Problem;
        EXPECT_FALSE(TChannelList::Parse(Text, 4, Problem)) << Text;
        EXPECT_TRUE(Problem.contains(Why)) << Problem.toStdString();
    }
}

} // namespace
