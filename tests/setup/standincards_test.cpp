// The setup programs against a stand-in driver that reports what the
// simulated driver refuses: five-digit addresses, a failing QueryBARBase and
// an absurd card count. CTest runs this with LD_LIBRARY_PATH pointing at the
// stand-in (tests/support/widecards).

#include "setup/mainform.h"

#include "setupctrls/pciform.h"
#include "setupctrls/setupsupporter.h"
#include "support/scopedenv.h"

#include "platform/application.h"
#include "platform/fonts.h"

#include <QPlainTextEdit>

#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

QString Description(const char *Model, const char *Base, const char *CalBase)
{
    return QString::fromLatin1(Model) + "\r\nD/A Base Address: " + Base
        + "\r\nCalibration Base Address: " + CalBase;
}

class StandInCards : public testing::Test {
protected:
    static void SetUpTestSuite() { RegisterFontSubstitutions(); }
    void SetUp() override
    {
        ASSERT_NE(dlsym(RTLD_DEFAULT, "StandInPorts"), nullptr)
            << "the stand-in driver is not loaded: run with "
               "LD_LIBRARY_PATH=<build>/tests/widecards";
    }
};

// The stand-in's cards: 0 is a PCI-VRX-4 at 0x12345678 / 0x0990, 1 a
// PCI-VRX-16V at 0x10000 / 0xD400, 2 a PCI-VRX-6 at 0x0300 / 0xABCDE.
TEST_F(StandInCards, AddressesAreShownWholeAndAFailingQueryGivesNoDescription)
{
    TMainForm Wrenfield(WrenfieldForm());
    TMainForm Larkfield(LarkfieldForm());
    EXPECT_EQ(Wrenfield.SetSupGetCardString(Wrenfield.SetSup, 0),
              Description("PCI-VRX-4", "12345678", "0990"));
    EXPECT_EQ(Larkfield.SetSupGetCardString(Larkfield.SetSup, 1),
              Description("PCI-VRX-16V", "10000", "D400"));
    EXPECT_EQ(Wrenfield.SetSupGetCardString(Wrenfield.SetSup, 2),
              Description("PCI-VRX-6", "0300", "ABCDE"));

    const ScopedEnv BarFails("STANDIN_BAR_FAILS", QByteArray("1"));
    for (int Card = 0; Card < 3; ++Card) {
        EXPECT_EQ(Wrenfield.SetSupGetCardString(Wrenfield.SetSup, Card), "") << Card;
        EXPECT_EQ(Larkfield.SetSupGetCardString(Larkfield.SetSup, Card), "") << Card;
    }
}

// A driver that reports an absurd number of cards is asked about the first
// MaxListedCards only, in order, and the list says so.
TEST_F(StandInCards, AHugeCardCountIsCappedAndNoted)
{
    using TCardQueries = size_t (*)();
    const auto CardQueries = reinterpret_cast<TCardQueries>(
        dlsym(RTLD_DEFAULT, "StandInCardQueries"));
    ASSERT_NE(CardQueries, nullptr);
    const ScopedEnv Count("STANDIN_NUM_CARDS", QByteArray("300"));
    TMainForm Form(WrenfieldForm());
    QWidget *const Previous = platform::Application()->MainForm();
    platform::Application()->SetMainForm(&Form);
    const size_t Before = CardQueries();
    Form.SetSup->CreateSupportWindows();
    platform::Application()->SetMainForm(Previous);

    EXPECT_EQ(CardQueries() - Before, size_t{TSetupSupporter::MaxListedCards});
    ASSERT_NE(Form.SetSup->PCIForm(), nullptr);
    EXPECT_EQ(
        Form.SetSup->PCIForm()->PCIMemo->toPlainText().split(u'\n'),
        QStringList({"PCI-VRX-4", "D/A Base Address: 12345678", "Calibration Base Address: 0990",
                     "PCI-VRX-6", "D/A Base Address: 0300", "Calibration Base Address: ABCDE",
                     "(The driver reports 300 cards; the first 256 are listed.)"}));
}

} // namespace
