// Naming a card: the forms a CARD takes, and the card each names on the
// simulated driver, with the reason when it names none.

#include "cardaccess/cardselection.h"
#include "support/simdriverenv.h"

#include <gtest/gtest.h>

namespace {

// IsCardText accepts a decimal index of up to nine digits, with leading zeros, or two hex fields
// joined by a colon. It also accepts an optional "0x" on each hex field, an optional "BASE:"
// prefix in either case, whitespace around the whole text and an optional third field after the
// addresses.
TEST(CardSelection, KnowsTheFormsOfACard)
{
    for (const char *Text :
         {"0", "7", "123456789", "E800:EC00", "e800:ec00", "  E800:EC00\t", "0xE800:0XEC00",
          "1:FFFFFFFF", "BASE: E800:EC00:4", "base:E800:EC00:16V", "BASE:\t0x300:0x340:8_v"})
        EXPECT_TRUE(TCardSelection::IsCardText(Text)) << Text;
    // Rejected here: leading space before an index, signs, ten digits, fractions, a lone or empty
    // hex field, trailing separators or words, a decimal first field too long for hex, and non-hex
    // digits.
    for (const char *Text :
         {"", " 0", "-1", "+1", "1234567890", "1.5", "E800", "E800:", ":EC00",
          "E800:EC00:", "E800:EC00:4:", "E800:EC00:4\xc3\xa9", "123456789:1", "0x:1", "G800:EC00",
          "BASE E800:EC00", "E800 :EC00", "E800:EC00 x", "\xd9\xa3"})
        EXPECT_FALSE(TCardSelection::IsCardText(Text)) << Text;
}

TEST(CardSelection, FindsTheCardEachFormNamesOrSaysWhyNot)
{
    // Each line gives a card's device ID, base and calibration base, so cards 0, 1 and 2 exist;
    // the Why texts below show that card 1's ID is no supported model.
    SimDriverEnv Env({"0x6C98 0xE800 0xEC00", "0x1234 0xA000 0xA400", "0x6CB1 0xD000 0xD400"});
    // The texts show that addresses in messages are printed as four uppercase hex digits (0x300
    // becomes 0300), and that an index beyond the list names the driver's card count.
    const struct {
        const char *Text;
        int Index; // -1: none, with Why
        const char *Why;
    } Cases[] = {
        {"0", 0, ""},
        {"2", 2, ""},
        {"0002", 2, ""},
        {" base: 0xd000:0xD400:16V ", 2, ""},
        {"E800:EC00", 0, ""},
        {"1", -1, "card 1 (device ID 0x1234) is not a supported model"},
        {"3", -1, "there is no card 3: the driver reports 3 cards (see 'tesscal list')"},
        {"A000:A400", -1, "there is no card at A000:A400 (see 'tesscal list')"},
        {"0x300:0x40", -1, "there is no card at 0300:0040 (see 'tesscal list')"},
        {"E800", -1, "'E800' is neither a card index nor BASE:CALBASE"},
    };
    for (const auto &Case : Cases) {
        SCOPED_TRACE(Case.Text);
        std::string Why;
        const auto Card = TCardSelection::Find(Case.Text, &Why);
        if (Case.Index < 0) {
            EXPECT_FALSE(Card);
            EXPECT_EQ(Why, Case.Why);
        } else {
            // Why is streamed only to explain a failed assertion.
            ASSERT_TRUE(Card) << Why;
            EXPECT_EQ(Card->Index, Case.Index);
        }
    }
    std::string Why;
    // With an empty first argument, Own finds the card by its two addresses, and its Text is the
    // item form with the model's channel suffix; a PCI address that names no card fails with its
    // own message.
    const auto Own = TCardSelection::Own("", 0xD000, 0xD400, &Why);
    ASSERT_TRUE(Own) << Why;
    EXPECT_EQ(Own->Text(), "BASE: D000:D400:16V");
    EXPECT_FALSE(TCardSelection::Own("0000:05:00.0", 0xD000, 0xD400, &Why));
    EXPECT_EQ(Why, "there is no card at PCI address 0000:05:00.0 (see 'tesscal list')");
}

TEST(CardSelection, SaysWhenTheDriverReportsNoUsableCard)
{
    // Both setups leave no usable card, and Cards and Find then give the same reason rather than a
    // message about card 0.
    for (const auto &[Lines, Expected] :
         {std::pair{QStringList(), "the driver reports no cards"},
          std::pair{QStringList{"0x1234 0xA000 0xA400"},
                    "the driver reports no card of a supported model"}}) {
        // Env lives for one iteration, so each setup replaces the previous driver lines.
        SimDriverEnv Env(Lines);
        std::string Why;
        EXPECT_TRUE(TCardSelection::Cards(&Why).empty());
        EXPECT_EQ(Why, Expected);
        EXPECT_FALSE(TCardSelection::Find("0", &Why));
        EXPECT_EQ(Why, Expected);
    }
}

} // namespace
