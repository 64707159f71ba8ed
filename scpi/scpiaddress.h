#pragma once
// Where a bench meter is reached, as the user names it:
//   tcp:HOST[:PORT]        raw socket, port 5025 unless given
//   usbtmc:/dev/usbtmcN    the kernel's USBTMC device file
//   serial:/dev/ttyXXX[:BAUD]  a serial line, 9600 baud unless given

#include <QString>

#include <optional>

struct TScpiAddress {
    enum class Kind { Tcp, UsbTmc, Serial };

    static constexpr quint16 DefaultPort = 5025;
    static constexpr qint32 DefaultBaud = 9600;

    Kind Type = Kind::Tcp;
    QString Host; // Tcp
    quint16 Port = DefaultPort;
    QString Device; // UsbTmc, Serial
    qint32 Baud = DefaultBaud;

    // The address as the user gave it, for messages.
    QString Text;

    // The address, or nullopt with Problem saying what is wrong with Text.
    static std::optional<TScpiAddress> Parse(const QString &Text, QString &Problem);
};
