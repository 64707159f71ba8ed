/*
 * Accepts TCP clients for the SCPI parser and shares its time among them. Accept wraps each socket
 * in a TScpiConnection; that connection's WorkArrived signal queues it in FWaiting and starts a
 * zero-interval timer. Each timeout runs ServeTurn, which gives one queued client at most
 * CommandsPerTurn commands and puts it back at the end if it still has work. The timer stops once
 * the queue is empty, and a connection's Closed signal lowers the client count through Forget.
 */
#include "scpiserver.h"

#include "scpiconnection.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

// The server's published limits must agree with what each connection enforces.
static_assert(TScpiServer::MaxLine == TScpiConnection::MaxLine);
static_assert(TScpiServer::MaxUnread == TScpiConnection::MaxUnread);

TScpiServer::TScpiServer(TScpiParser &Parser, QObject *Parent)
    : QObject(Parent), FParser(Parser), FServer(new QTcpServer(this)), FTurn(new QTimer(this))
{
    // A zero timer: the next turn comes after the events waiting now.
    FTurn->setInterval(0);
    connect(FTurn, &QTimer::timeout, this, &TScpiServer::ServeTurn);
    connect(FServer, &QTcpServer::newConnection, this, &TScpiServer::Accept);
}

bool TScpiServer::Listen(const QHostAddress &Address, quint16 Port, QString &Problem)
{
    if (FServer->listen(Address, Port))
        return true;
    Problem = QString("Cannot listen for SCPI clients on %1 port %2: %3.")
                  .arg(Address.toString())
                  .arg(Port)
                  .arg(FServer->errorString());
    return false;
}

QString TScpiServer::AddressText() const
{
    const QHostAddress Address = FServer->serverAddress();
    const QString Host = Address.protocol() == QAbstractSocket::IPv6Protocol
        ? '[' + Address.toString() + ']'
        : Address.toString();
    return Host + ':' + QString::number(FServer->serverPort());
}

quint16 TScpiServer::Port() const { return FServer->serverPort(); }

void TScpiServer::Accept()
{
    // Takes every pending socket in one call, since one newConnection signal can stand for
    // several.
    while (QTcpSocket *Socket = FServer->nextPendingConnection()) {
        // A client beyond MaxClients is aborted at once and reported, and is never counted.
        if (FClients >= MaxClients) {
            emit ClientDropped(QStringLiteral("%1 clients are connected already").arg(MaxClients));
            Socket->abort();
            Socket->deleteLater();
            continue;
        }
        // The idle timeout is read here, so SetIdleTimeout only affects clients that connect
        // later.
        auto *Connection = new TScpiConnection(Socket, FIdle, this);
        connect(Connection, &TScpiConnection::WorkArrived, this,
                [this, Connection] { Queue(Connection); });
        connect(Connection, &TScpiConnection::Closed, this, &TScpiServer::Forget);
        ++FClients;
        emit ClientCountChanged(FClients);
    }
}

void TScpiServer::Queue(TScpiConnection *Connection)
{
    // A connection can be queued more than once; ServeTurn skips any entry that has no work left.
    FWaiting.emplace_back(Connection);
    FTurn->start();
}

// One client's turn. Serving may close it (it went away, or broke a
// limit); it is then deleted later and not queued again.
void TScpiServer::ServeTurn()
{
    while (!FWaiting.empty()) {
        const QPointer<TScpiConnection> Connection = FWaiting.front();
        FWaiting.pop_front();
        // The QPointer reads null once a closed connection has been deleted, so its stale entries
        // are dropped here.
        if (!Connection || !Connection->HasWork())
            continue;
        Connection->Serve(FParser, CommandsPerTurn);
        if (Connection->HasWork())
            FWaiting.push_back(Connection);
        // Only one client is served per timeout; breaking here lets the event loop run before the
        // next one.
        break;
    }
    if (FWaiting.empty())
        FTurn->stop();
}

void TScpiServer::Forget(const QString &Why)
{
    --FClients;
    // An empty reason still lowers the count but is not reported as a drop.
    if (!Why.isEmpty())
        emit ClientDropped(Why);
    emit ClientCountChanged(FClients);
}
