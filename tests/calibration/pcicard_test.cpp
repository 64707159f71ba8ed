// Calib on a board reached through the PCI backend (a fake sysfs tree): a
// stored calibration lands in the card's register-3 file at the offsets of
// the register map.

#include "calibfixture.h"

#include "boardfacts/registermap.h"
#include "driver/tessdrv.h"
#include "support/fakesysfs.h"

#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

namespace {

TEST_F(CalibTest, StoresACalibrationInThePciCardsRegisterFile)
{
    const QString Card = "0000:05:00.0";
    FakeSysfs Sys("backend = pci\npci-vendor = 0x1a2b\n");
    Sys.AddDevice(Card, 0x1A2B, 0x6C98, {{0, {0xE800, 16}}, {3, {0xEC00, 256}}});
    const int Channel = 2, Bipolar10V = 5;
    Sys.SetBytes(Card, 3, boardfacts::RangeByte(Channel), QByteArray(1, char(Bipolar10V)));
    Sys.SetBytes(Card, 3, boardfacts::ZeroByte(Channel, Bipolar10V), QByteArray(1, char(128)));
    Start({});
    ASSERT_EQ(Frm->State().LastChannel, 3);

    SetEveryRange();
    Click(Frm->ZeroButton);
    EXPECT_EQ(Frm->ChanSpins[Channel]->value(), 128);
    Type(Frm->ChanSpins[Channel], 130);
    // The output timer drives the D/A word: 1920 + 130, little-endian.
    EXPECT_TRUE(WaitForCall("OutPort(0xE804, 2050)"));
    EXPECT_EQ(Sys.Bytes(Card, 0).mid(boardfacts::DaRegister(Channel), 2), QByteArray("\x02\x08"));
    Click(Frm->DoneButton);

    const QByteArray Cal = Sys.Bytes(Card, 3);
    ASSERT_EQ(Cal.size(), 256);
    EXPECT_EQ(uint8_t(Cal[boardfacts::ZeroByte(Channel, Bipolar10V)]), 130);
    // Set wrote every channel's range byte where the register map puts it.
    for (int Shown = 0; Shown < 4; ++Shown)
        EXPECT_EQ(uint8_t(Cal[boardfacts::RangeByte(Shown)]), Shown == Channel ? Bipolar10V : 0);
    EXPECT_FALSE(Frm->timer->isActive());
    Frm.reset();
}

} // namespace
