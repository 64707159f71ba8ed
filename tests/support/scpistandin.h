#pragma once
// A stand-in bench meter on a local TCP port, for the tests of the SCPI
// client and of the trim: it records every line it receives and answers
// through Respond, which a test replaces to make the meter slow, wrong or
// faulty. It runs in the test's thread; the client's waits keep it going.

#include <QByteArray>
#include <QHostAddress>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>
#include <optional>

class ScpiStandIn {
public:
    // The answer to a line, newline included; nullopt for none.
    using Responder = std::function<std::optional<QByteArray>(const QString &Line)>;

    // A meter that is content with everything and reads 1 V.
    static std::optional<QByteArray> GoodMeter(const QString &Line)
    {
        if (Line == "*IDN?")
            return QByteArray("Stand-in,Bench Meter,0,1\n");
        if (Line == "SYST:ERR?")
            return QByteArray("+0,\"No error\"\n");
        if (Line == "READ?")
            return QByteArray("+1.00000000E+00\n");
        return std::nullopt;
    }

    ScpiStandIn()
    {
        Server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&Server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *Client = Server.nextPendingConnection()) {
                QObject::connect(Client, &QTcpSocket::readyRead, [this, Client] { Serve(Client); });
            }
        });
    }

    QString Address() const { return QString("tcp:127.0.0.1:%1").arg(Server.serverPort()); }

    Responder Respond = GoodMeter;
    QStringList Received;
    // Closes the connection once this many lines arrived (0: never).
    int DropAfter = 0;

private:
    void Serve(QTcpSocket *Client)
    {
        Pending += Client->readAll();
        for (qsizetype End = Pending.indexOf('\n'); End >= 0; End = Pending.indexOf('\n')) {
            const QString Line = QString::fromLatin1(Pending.left(End)).trimmed();
            Pending.remove(0, End + 1);
            Received << Line;
            if (DropAfter > 0 && Received.size() >= DropAfter) {
                Client->close();
                return;
            }
            if (const std::optional<QByteArray> Answer = Respond(Line))
                Client->write(*Answer);
        }
    }

    QTcpServer Server;
    QByteArray Pending;
};
