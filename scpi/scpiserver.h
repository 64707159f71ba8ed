#pragma once
// The network side of a SCPI instrument: a raw socket server, as bench
// instruments offer on port 5025. Each client sends lines ending in a
// newline and gets each line's answer as one line. The clients are served
// in turn, at most CommandsPerTurn commands each, and the event loop runs
// between turns, so a client that floods the server neither delays the
// others nor freezes a window in the same thread. What drops a client is
// told in TScpiConnection; the others go on. At most MaxClients are served
// at once, and one idle for the idle time is closed, so that idle sockets
// cannot lock others out.

#include <QHostAddress>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <deque>

class QTcpServer;
class QTimer;
class TScpiConnection;
class TScpiParser;

class TScpiServer : public QObject {
    Q_OBJECT

public:
    static constexpr qsizetype MaxLine = 4096;
    static constexpr qint64 MaxUnread = 64 * 1024;
    static constexpr int MaxClients = 32;
    static constexpr int CommandsPerTurn = 16;
    // Longer than any client waits between two commands.
    static constexpr std::chrono::seconds DefaultIdle{300};

    explicit TScpiServer(TScpiParser &Parser, QObject *Parent = nullptr);

    // For clients connected from now on; 0 keeps them however long they
    // are idle.
    void SetIdleTimeout(std::chrono::milliseconds Idle) { FIdle = Idle; }

    // Starts listening; Port 0 picks a free port. False with Problem set
    // when the address cannot be taken.
    bool Listen(const QHostAddress &Address, quint16 Port, QString &Problem);
    // "127.0.0.1:5025" once listening.
    QString AddressText() const;
    quint16 Port() const;
    int ClientCount() const { return FClients; }

signals:
    // A client was dropped, and why (for the tests and the window).
    void ClientDropped(const QString &Why);
    void ClientCountChanged(int Count);

private:
    void Accept();
    void Queue(TScpiConnection *Connection);
    void ServeTurn();
    void Forget(const QString &Why);

    TScpiParser &FParser;
    QTcpServer *FServer;
    QTimer *FTurn;
    std::chrono::milliseconds FIdle = DefaultIdle;
    int FClients = 0;
    // The clients with work, in turn; a closed one is skipped.
    std::deque<QPointer<TScpiConnection>> FWaiting;
};
