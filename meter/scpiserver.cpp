/*
 * Accepts TCP clients and runs each complete, newline-ended line they send through the instrument,
 * writing back each non-empty answer followed by a newline. FPending holds each served client's
 * unfinished input, keyed by its socket. A socket is being served exactly while it is a key there.
 * Drop removes the key, cuts the socket's connections to this server and aborts it, so a dropped
 * client is never read or answered again. Accept caps the number of clients, ReadFrom checks the
 * bytes and splits and bounds the lines, and Reply bounds the answers left unread.
 */
#include "scpiserver.h"

#include "scpiinstrument.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>

namespace {

// What a SCPI client sends: printable ASCII, tabs and line ends.
bool IsText(const QByteArray &Bytes)
{
    // char may be signed, so a byte of 0x80 or more is negative and fails the range test either
    // way. The whole chunk is checked before anything is appended, so one bad byte drops the
    // client even when earlier lines in the same chunk were complete.
    return std::all_of(Bytes.begin(), Bytes.end(), [](char C) {
        return C == '\t' || C == '\r' || C == '\n' || (C >= 0x20 && C < 0x7F);
    });
}

} // namespace

TScpiServer::TScpiServer(TScpiInstrument &Instrument, QObject *Parent)
    : QObject(Parent), FInstrument(Instrument), FServer(new QTcpServer(this))
{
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
    while (QTcpSocket *Client = FServer->nextPendingConnection()) {
        // The loop keeps draining the queue after a refusal, so every connection waiting at this
        // signal is either served or aborted here.
        if (FPending.size() >= MaxClients) {
            emit ClientDropped(QStringLiteral("%1 clients are connected already").arg(MaxClients));
            Client->abort();
            Client->deleteLater();
            continue;
        }
        FPending.insert(Client, {});
        // The lambdas hold the raw socket pointer. Drop's disconnect(this) cuts both of them, so
        // the disconnected handler never removes or deletes a socket a second time.
        connect(Client, &QTcpSocket::readyRead, this, [this, Client] { ReadFrom(Client); });
        connect(Client, &QTcpSocket::disconnected, this, [this, Client] {
            FPending.remove(Client);
            Client->deleteLater();
        });
    }
}

void TScpiServer::ReadFrom(QTcpSocket *Client)
{
    // A readyRead already queued for a dropped client finds no entry and reads nothing.
    auto Pending = FPending.find(Client);
    if (Pending == FPending.end())
        return;
    const QByteArray Bytes = Client->readAll();
    if (!IsText(Bytes)) {
        Drop(Client, "it sent bytes that are not text");
        return;
    }
    Pending->append(Bytes);
    // Each pass runs the first complete line. For example, Pending "A\nB\nC" runs A, then B, and
    // keeps "C" for the next read.
    for (qsizetype End = Pending->indexOf('\n'); End >= 0; End = Pending->indexOf('\n')) {
        // End is the line's length without its newline, so a 4097-byte line is refused before it
        // is run.
        if (End > MaxLine) {
            Drop(Client, "it sent a line longer than 4 KB");
            return;
        }
        // trimmed also strips the '\r' of a CRLF line end.
        const QByteArray Line = Pending->left(End).trimmed();
        Pending->remove(0, End + 1);
        // After a false Reply, Drop has removed the entry and Pending no longer refers to
        // anything, so the loop must stop here.
        if (!Reply(Client, FInstrument.Execute(QString::fromLatin1(Line))))
            return;
    }
    // A remainder with no newline that is already over the limit is refused now, without waiting
    // for its end.
    if (Pending->size() > MaxLine)
        Drop(Client, "it sent a line longer than 4 KB");
}

// Queues an answer; false when the client was dropped for leaving too much
// unread.
bool TScpiServer::Reply(QTcpSocket *Client, const QString &Text)
{
    // A line of commands with no query answers nothing, not even an empty line.
    if (Text.isEmpty())
        return true;
    Client->write(Text.toLatin1() + '\n');
    // The flush first tries to hand the buffer to the socket. Only what is still queued afterwards
    // counts against the client.
    if (Client->bytesToWrite() > MaxUnread)
        Client->flush();
    if (Client->bytesToWrite() <= MaxUnread)
        return true;
    Drop(Client, "it does not read its answers");
    return false;
}

void TScpiServer::Drop(QTcpSocket *Client, const QString &Why)
{
    FPending.remove(Client);
    emit ClientDropped(Why);
    Client->disconnect(this);
    Client->abort();
    Client->deleteLater();
}
