// TESSDRV_CARDS as the driver, Meter and tessdrv-info all read it: unset
// offers the demo set, empty offers no cards and says so, anything else
// names the card file.

#include "libtessdrv/simulatedcards.h"
#include "simdriver/cardlist.h"
#include "support/scopedenv.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fstream>

using simdriver::CardInfo;
using simdriver::CardList;

namespace {

TEST(CardVariable, UnsetEmptyOrAFile)
{
    QTemporaryDir Dir;
    const std::string File = Dir.filePath("cards").toStdString();
    // The temporary stream is flushed and closed at the end of this statement, so the file holds
    // the card before any case reads it; its numbers carry no 0x, yet the third case expects them
    // read as hexadecimal.
    std::ofstream(File) << "6C98 E000 E400\n";
    const std::string Missing = Dir.filePath("missing").toStdString();

    const struct {
        const char *Value;
        std::vector<CardInfo> Cards;
        std::string Errors;
    } Cases[] = {
        {nullptr, CardList::DemoCards(), ""},
        {"", {}, "tessdrv: TESSDRV_CARDS is empty; no cards\n"},
        {File.c_str(), {{0x6C98, 0xE000, 0xE400}}, ""},
    };
    for (const auto &Case : Cases) {
        const char *Shown = Case.Value ? Case.Value : "(unset)";
        std::string Errors;
        EXPECT_EQ(CardList::FromVariable(Case.Value, Errors), Case.Cards) << Shown;
        EXPECT_EQ(Errors, Case.Errors) << Shown;

        // Each case is checked twice with the same expectations: once with the value passed
        // straight to FromVariable, then through the process environment, where a null value
        // leaves TESSDRV_CARDS unset for SimulatedCards.
        const ScopedEnv Env("TESSDRV_CARDS",
                            Case.Value ? std::optional<QByteArray>(Case.Value) : std::nullopt);
        std::string FromProcess;
        EXPECT_EQ(libtessdrv::SimulatedCards(FromProcess), Case.Cards) << Shown;
        EXPECT_EQ(FromProcess, Case.Errors) << Shown;
    }

    std::string Errors;
    // A named file that does not exist gives no cards rather than the demo set, and the message
    // names its path.
    EXPECT_TRUE(CardList::FromVariable(Missing.c_str(), Errors).empty());
    EXPECT_NE(Errors.find(Missing), std::string::npos) << Errors;
}

} // namespace
