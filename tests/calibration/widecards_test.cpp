// Calib against a driver that reports cards with addresses wider than four
// hexadecimal digits. CTest runs this with LD_LIBRARY_PATH pointing at the
// stand-in library of tests/calibration/widecards instead of the simulated
// driver.

#include "calibfixture.h"
#include "support/scopedenv.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <dlfcn.h>

#include <algorithm>

namespace {

using TStandInPorts = size_t (*)(const uint32_t **);

class CalibWideCards : public CalibTest {
protected:
    void SetUp() override
    {
        StandInPorts = reinterpret_cast<TStandInPorts>(dlsym(RTLD_DEFAULT, "StandInPorts"));
        ASSERT_NE(StandInPorts, nullptr) << "the stand-in driver is not loaded: run with "
                                            "LD_LIBRARY_PATH=<build>/tests/calibration/widecards";
    }

    // Ports accessed since the last call.
    std::vector<uint32_t> Ports()
    {
        const uint32_t *All = nullptr;
        // StandInPorts points All at the whole log and returns its length. Seen skips the entries
        // that earlier calls already returned.
        const size_t Count = StandInPorts(&All);
        std::vector<uint32_t> Since(All + Seen, All + Count);
        Seen = Count;
        return Since;
    }

    static bool Has(const std::vector<uint32_t> &Ports, uint32_t Port)
    {
        return std::find(Ports.begin(), Ports.end(), Port) != Ports.end();
    }

    int ShownRows() const
    {
        return static_cast<int>(
            std::count_if(Frm->ChanButtons.begin(), Frm->ChanButtons.end(),
                          [](const QPushButton *Button) { return Button->isVisible(); }));
    }

    TStandInPorts StandInPorts = nullptr;
    // Number of log entries already handed out by Ports.
    size_t Seen = 0;
};

TEST_F(CalibWideCards, ListsThemAsReportedAndUsesTheirWholeAddresses)
{
    Start({});
    ASSERT_EQ(Frm->AddressList->count(), 3);
    // Addresses keep all their digits, and suffixes appear exactly as reported, whether 16V or a
    // plain number.
    EXPECT_EQ(Frm->AddressList->itemText(0), "BASE: 12345678:0990:4");
    EXPECT_EQ(Frm->AddressList->itemText(1), "BASE: 10000:D400:16V");
    EXPECT_EQ(Frm->AddressList->itemText(2), "BASE: 0300:ABCDE:6");

    // The first card, selected at start: four channels at its own ports.
    EXPECT_EQ(Frm->State().CardBase, 0x12345678u);
    EXPECT_EQ(Frm->State().CalBase, 0x0990u);
    EXPECT_EQ(Frm->State().LastChannel, 3);
    EXPECT_EQ(Frm->CardName->text(), "PCI-VRX-4 Calibration");
    EXPECT_EQ(ShownRows(), 4);
    // Window height expected with four channel rows shown.
    EXPECT_EQ(Frm->height(), 273);
    std::vector<uint32_t> Accessed = Ports();
    // Ports at the full 32-bit base were accessed. The range bytes at 0x0990 + 0xF0 + channel stop
    // at channel 3.
    EXPECT_TRUE(Has(Accessed, 0x12345678u + 15));
    EXPECT_TRUE(Has(Accessed, 0x0990u + 0xF0 + 3));
    EXPECT_FALSE(Has(Accessed, 0x0990u + 0xF0 + 4)) << "a fifth channel";

    Choose(Frm->AddressList, 1);
    EXPECT_EQ(Frm->State().CardBase, 0x10000u);
    EXPECT_EQ(Frm->State().LastChannel, 15);
    EXPECT_EQ(ShownRows(), 16);
    EXPECT_EQ(Frm->CardName->text(), "PCI-VRX-16V Calibration");
    EXPECT_TRUE(Has(Ports(), 0x10000u + 10));

    Choose(Frm->AddressList, 2);
    EXPECT_EQ(Frm->State().CalBase, 0xABCDEu);
    EXPECT_EQ(Frm->State().LastChannel, 5);
    EXPECT_TRUE(Has(Ports(), 0xABCDEu + 0xF0 + 5));

    // The outputs of the first card are driven at its own D/A registers.
    Choose(Frm->AddressList, 0);
    SetEveryRange();
    Click(Frm->ZeroButton);
    // Discards the accesses made so far, so the next call returns only what the timer ticks touch.
    Ports();
    QTest::qWait(250);
    Accessed = Ports();
    // Channel 3's D/A register is at the full base, and the low 16 bits alone, 0x5678, are never
    // used.
    EXPECT_TRUE(Has(Accessed, 0x12345678u + 2 * 3));
    EXPECT_FALSE(Has(Accessed, 0x5678u));
}

TEST_F(CalibWideCards, AHugeCardCountIsListedUpToTheCap)
{
    using TCardQueries = size_t (*)();
    const auto CardQueries = reinterpret_cast<TCardQueries>(
        dlsym(RTLD_DEFAULT, "StandInCardQueries"));
    ASSERT_NE(CardQueries, nullptr);
    const size_t Before = CardQueries();
    const ScopedEnv Count("STANDIN_NUM_CARDS", QByteArray("2147483647"));
    Start({});
    EXPECT_EQ(Frm->AddressList->count(), 3) << "the cards the driver describes, in order";
    EXPECT_EQ(Frm->AddressList->itemText(2), "BASE: 0300:ABCDE:6");
    EXPECT_EQ(CardQueries() - Before, size_t{TMainFrm::MaxListedCards});
}

} // namespace
