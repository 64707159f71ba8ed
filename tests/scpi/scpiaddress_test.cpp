// The meter connections a user can name, and the message for each that
// names no meter.

#include "scpi/scpiaddress.h"

#include <gtest/gtest.h>

namespace {

// HostOrDevice is compared with Host for tcp and with Device otherwise. PortOrBaud is compared
// with Port or Baud, and is unused for usbtmc.
struct TGood {
    const char *Text;
    TScpiAddress::Kind Type;
    const char *HostOrDevice;
    int PortOrBaud;
};

TEST(ScpiAddress, ReadsEachKindWithItsDefaults)
{
    using K = TScpiAddress::Kind;
    // Defaults shown here: port 5025 for tcp, baud 9600 for serial. A bracketed IPv6 host is
    // returned without its brackets.
    const TGood Cases[] = {
        {"tcp:192.168.1.20", K::Tcp, "192.168.1.20", 5025},
        {"tcp:meter.lab:5555", K::Tcp, "meter.lab", 5555},
        {"tcp:[::1]:5026", K::Tcp, "::1", 5026},
        {"tcp:[fe80::1]", K::Tcp, "fe80::1", 5025},
        {"usbtmc:/dev/usbtmc0", K::UsbTmc, "/dev/usbtmc0", 0},
        {"serial:/dev/ttyUSB0", K::Serial, "/dev/ttyUSB0", 9600},
        {"serial:/dev/ttyS1:115200", K::Serial, "/dev/ttyS1", 115200},
    };
    for (const TGood &Case : Cases) {
        SCOPED_TRACE(Case.Text);
        QString Problem;
        const std::optional<TScpiAddress> Address = TScpiAddress::Parse(Case.Text, Problem);
        ASSERT_TRUE(Address) << Problem.toStdString();
        EXPECT_EQ(Address->Type, Case.Type);
        // Text holds the input exactly as given.
        EXPECT_EQ(Address->Text, Case.Text);
        if (Case.Type == K::Tcp) {
            EXPECT_EQ(Address->Host, Case.HostOrDevice);
            EXPECT_EQ(Address->Port, Case.PortOrBaud);
        } else {
            EXPECT_EQ(Address->Device, Case.HostOrDevice);
            if (Case.Type == K::Serial) {
                EXPECT_EQ(Address->Baud, Case.PortOrBaud);
            }
        }
    }
}

TEST(ScpiAddress, RefusesWhatNamesNoMeterAndSaysWhy)
{
    // Each row pairs an input with a fragment the problem message must contain.
    const std::pair<const char *, const char *> Cases[] = {
        {"192.168.1.20", "names no meter"},
        {"tcp:", "names no meter"},
        {"tcp::5025", "has no host"},
        {"tcp:host:", "has an empty port"},
        {"tcp:host:0", "not 1..65535"},
        {"tcp:host:65536", "not 1..65535"},
        {"tcp:host:50x", "not 1..65535"},
        {"tcp:host:1:2", "more than one port"},
        {"tcp:[::1", "no closing bracket"},
        {"usbtmc:usbtmc0", "absolute path"},
        {"serial:/dev/ttyS0:fast", "baud rate"},
        {"serial:/dev/ttyS0:-9600", "baud rate"},
        {"gpib:0::22", "unknown kind \"gpib\""},
    };
    for (const auto &[Text, Why] : Cases) {
        SCOPED_TRACE(Text);
        QString Problem;
        // Refusal is an empty optional.
        EXPECT_FALSE(TScpiAddress::Parse(Text, Problem));
        EXPECT_TRUE(Problem.contains(Why)) << Problem.toStdString();
        // The message quotes the whole input, e.g. tcp:host:0 must appear as "tcp:host:0".
        EXPECT_TRUE(Problem.contains(QString("\"%1\"").arg(Text))) << Problem.toStdString();
    }
}

} // namespace
