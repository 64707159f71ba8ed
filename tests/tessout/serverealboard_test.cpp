// tessout serve's source on a real board reached through the PCI backend
// (a fake sysfs tree), whose D/A registers do not read back: a query
// answers what the source set, and a channel it has not set is an
// execution error rather than a value it cannot know.

#include "servefixture.h"

#include "support/fakesysfs.h"

namespace {

const QString ServeSlot = QStringLiteral("0000:05:00.0");

TEST(ServeRealBoard, AQueryAnswersWhatTheSourceSet)
{
    FakeSysfs Sys("backend = pci\npci-vendor = 0x1a2b\n");
    Sys.AddDevice(ServeSlot, 0x1A2B, 0x6C98, {{0, {0xE800, 16}}, {3, {0xEC00, 256}}});
    TScpiSource Source("pci:" + ServeSlot, "1.0");
    TScpiServer Server(Source.Parser());
    QString Problem;
    ASSERT_EQ(Source.Open(Problem), 0) << Problem.toStdString();
    ASSERT_TRUE(Server.Listen(QHostAddress::LocalHost, 0, Problem));
    TServeClient Client(Server.Port());

    Client.Send("VOLT? (@2)");
    EXPECT_TRUE(Client.Ask("SYST:ERR?").startsWith("-200,\"Execution error; ")) << "never set";
    EXPECT_EQ(Client.Ask("VOLT 2.5,(@2);VOLT? (@2)"), "+2.50000000E+00");
    const QByteArray Block = Sys.Bytes(ServeSlot, 0);
    // A card never calibrated, on 0-5V: the nominal code of 2.5 V.
    EXPECT_EQ(static_cast<uint8_t>(Block.at(2)) | static_cast<uint8_t>(Block.at(3)) << 8, 2048);
    EXPECT_EQ(Client.Ask("SYST:ERR?"), "+0,\"No error\"");
}

} // namespace
