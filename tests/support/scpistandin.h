#pragma once
// A stand-in bench meter on a local TCP port, for the tests of the SCPI
// client and of the trim: it records every line it receives and answers
// through Respond, which a test replaces to make the meter slow, wrong or
// faulty. It runs in the test's thread; the client's waits keep it going.

#include <QByteArray>
#include <QHostAddress>
#include <QPointer>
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
                Latest = Client;
                QObject::connect(Client, &QTcpSocket::readyRead, [this, Client] { Serve(Client); });
                QObject::connect(Client, &QTcpSocket::bytesWritten, [this] { TopUpFlood(); });
            }
        });
    }

    QString Address() const { return QString("tcp:127.0.0.1:%1").arg(Server.serverPort()); }

    // Sends Line over and over to the latest client, unasked, until Bytes
    // went out, as a meter left streaming its readings does.
    void Flood(qint64 Bytes, const QByteArray &Line = "+1.00000000E+00\n")
    {
        FloodLine = Line;
        FloodLeft = Bytes;
        TopUpFlood();
    }
    bool Flooding() const { return FloodLeft > 0 || (Latest && Latest->bytesToWrite() > 0); }

    // Sends Bytes to the latest client now, unasked.
    void Send(const QByteArray &Bytes)
    {
        if (Latest)
            Latest->write(Bytes);
    }

    // Closes the latest client's connection, once what was sent is out.
    void Disconnect()
    {
        if (Latest)
            Latest->disconnectFromHost();
    }
    bool Connected() const
    {
        return Latest && Latest->state() != QAbstractSocket::UnconnectedState;
    }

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

    // Keeps a few chunks queued, so the flood is as fast as the client can
    // take it without the stand-in holding all of it.
    void TopUpFlood()
    {
        constexpr qint64 Queued = 256 * 1024;
        while (Latest && FloodLeft > 0 && Latest->bytesToWrite() < Queued) {
            const QByteArray Chunk = FloodLine.repeated(4096 / FloodLine.size() + 1);
            Latest->write(Chunk);
            FloodLeft -= Chunk.size();
        }
    }

    QTcpServer Server;
    QByteArray Pending;
    QPointer<QTcpSocket> Latest;
    QByteArray FloodLine;
    qint64 FloodLeft = 0;
};
