#pragma once
// The network side of Meter's SCPI instrument: a raw socket server, as bench
// meters offer on port 5025. Each client sends lines ending in a newline
// and gets each answer as one line. A line longer than MaxLine, bytes that
// are not text, or more than MaxUnread bytes of answers the client has not
// taken drop that client alone; the others go on. At most MaxClients are
// served at once, so that no client can make the server hold unbounded
// memory.

#include <QHash>
#include <QHostAddress>
#include <QObject>

class QTcpServer;
class QTcpSocket;
class TScpiInstrument;

class TScpiServer : public QObject {
    Q_OBJECT

public:
    static constexpr qsizetype MaxLine = 4096;
    static constexpr qint64 MaxUnread = 64 * 1024;
    static constexpr qsizetype MaxClients = 32;

    TScpiServer(TScpiInstrument &Instrument, QObject *Parent = nullptr);

    // Starts listening; Port 0 picks a free port. False with Problem set
    // when the address cannot be taken.
    bool Listen(const QHostAddress &Address, quint16 Port, QString &Problem);
    // "127.0.0.1:5025" once listening.
    QString AddressText() const;
    quint16 Port() const;

signals:
    // A client was dropped, and why (for the tests and the window).
    void ClientDropped(const QString &Why);

private:
    void Accept();
    void ReadFrom(QTcpSocket *Client);
    bool Reply(QTcpSocket *Client, const QString &Text);
    void Drop(QTcpSocket *Client, const QString &Why);

    TScpiInstrument &FInstrument;
    QTcpServer *FServer;
    QHash<QTcpSocket *, QByteArray> FPending;
};
