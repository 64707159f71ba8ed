/*
 * Parses an address written by the user into a TScpiAddress. The text before the first ':' picks
 * the kind, the rest is checked by that kind's rules, and the port or baud keeps its default when
 * not given. Every failure goes through Bad, which puts a sentence naming the text, the reason and
 * the accepted forms into Problem and returns nullopt.
 */
#include "scpiaddress.h"

namespace {

// A number in Min..Max written as plain decimal digits.
std::optional<qint64> Number(const QString &Text, qint64 Min, qint64 Max)
{
    bool Ok = false;
    const qint64 Value = Text.toLongLong(&Ok, 10);
    // Requiring a leading digit refuses the signs and leading blanks that toLongLong accepts, so
    // "+80" fails.
    if (!Ok || Text.isEmpty() || !Text.front().isDigit() || Value < Min || Value > Max)
        return std::nullopt;
    return Value;
}

constexpr const char *Forms = "tcp:HOST[:PORT], usbtmc:/dev/usbtmcN or serial:/dev/ttyXXX[:BAUD]";

} // namespace

std::optional<TScpiAddress> TScpiAddress::Parse(const QString &Text, QString &Problem)
{
    TScpiAddress Address;
    Address.Text = Text;
    const QString Scheme = Text.section(':', 0, 0);
    // section(':', 1) keeps every later ':', which the IPv6 and extra-port checks depend on.
    const QString Rest = Text.section(':', 1);
    const auto Bad = [&](const QString &Why) {
        Problem = QString("The meter connection \"%1\" %2; give %3.").arg(Text, Why, Forms);
        return std::nullopt;
    };
    // Both "tcp" and "tcp:" fail here.
    if (!Text.contains(':') || Rest.isEmpty())
        return Bad("names no meter");
    if (Scheme == "tcp") {
        Address.Type = Kind::Tcp;
        // An IPv6 address goes in brackets: tcp:[::1]:5025.
        QString PortText;
        if (Rest.startsWith('[')) {
            const qsizetype Close = Rest.indexOf(']');
            if (Close < 0)
                return Bad("has no closing bracket");
            // "tcp:[::1]:5025" gives Host "::1" and PortText "5025". "tcp:[::1]" gives an empty
            // PortText, so the default port is kept.
            Address.Host = Rest.mid(1, Close - 1);
            const QString After = Rest.mid(Close + 1);
            if (!After.isEmpty() && !After.startsWith(':'))
                return Bad("has text after its address");
            PortText = After.mid(1);
            if (After.startsWith(':') && PortText.isEmpty())
                return Bad("has an empty port");
        } else {
            Address.Host = Rest.section(':', 0, 0);
            // Without brackets a second ':' is an error, so a bare IPv6 address is refused.
            if (Rest.count(':') > 1)
                return Bad("has more than one port");
            if (Rest.contains(':')) {
                PortText = Rest.section(':', 1);
                if (PortText.isEmpty())
                    return Bad("has an empty port");
            }
        }
        if (Address.Host.isEmpty())
            return Bad("has no host");
        if (!PortText.isEmpty()) {
            const std::optional<qint64> Port = Number(PortText, 1, 65535);
            if (!Port)
                return Bad("has a port that is not 1..65535");
            Address.Port = static_cast<quint16>(*Port);
        }
        return Address;
    }
    if (Scheme == "usbtmc") {
        Address.Type = Kind::UsbTmc;
        // The whole rest is taken as the device path, including any ':'.
        Address.Device = Rest;
        if (!Rest.startsWith('/'))
            return Bad("needs the device file's absolute path");
        return Address;
    }
    if (Scheme == "serial") {
        Address.Type = Kind::Serial;
        // "serial:/dev/ttyS0:115200" gives Device "/dev/ttyS0" and Baud 115200.
        Address.Device = Rest.section(':', 0, 0);
        if (!Address.Device.startsWith('/'))
            return Bad("needs the device file's absolute path");
        if (Rest.count(':') > 1)
            return Bad("has more than one baud rate");
        if (Rest.contains(':')) {
            const std::optional<qint64> Baud = Number(Rest.section(':', 1), 50, 4000000);
            if (!Baud)
                return Bad("has a baud rate that is not a number of 50..4000000");
            Address.Baud = static_cast<qint32>(*Baud);
        }
        return Address;
    }
    return Bad(QString("has the unknown kind \"%1\"").arg(Scheme));
}
