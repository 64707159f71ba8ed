#include "scpiconnection.h"

#include "scpiparser.h"

#include <QScopedValueRollback>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

namespace {

// What a SCPI client sends: printable ASCII, tabs and line ends.
bool IsText(const QByteArray &Bytes)
{
    return std::all_of(Bytes.begin(), Bytes.end(), [](char C) {
        return C == '\t' || C == '\r' || C == '\n' || (C >= 0x20 && C < 0x7F);
    });
}

} // namespace

TScpiConnection::TScpiConnection(QTcpSocket *Socket, std::chrono::milliseconds Idle,
                                 QObject *Parent)
    : QObject(Parent), FSocket(Socket), FIdle(new QTimer(this))
{
    FSocket->setParent(this);
    FSocket->setReadBufferSize(MaxBuffered);
    FIdle->setSingleShot(true);
    FIdle->setInterval(Idle);
    connect(FIdle, &QTimer::timeout, this, [this, Idle] {
        Close(QString("it was idle for %1 s").arg(std::chrono::duration<double>(Idle).count()));
    });
    if (Idle.count() > 0)
        FIdle->start();
    connect(FSocket, &QTcpSocket::readyRead, this, &TScpiConnection::Receive);
    connect(FSocket, &QTcpSocket::disconnected, this, [this] { Close({}); });
    connect(FSocket, &QTcpSocket::bytesWritten, this, [this] {
        if (FIdle->interval() > 0)
            FIdle->start();
    });
    // Bytes that came with the connection.
    QTimer::singleShot(0, this, &TScpiConnection::Receive);
}

bool TScpiConnection::HasWork() const { return !FClosed && (FInLine || FBuffered.contains('\n')); }

// Takes what the socket holds, up to MaxBuffered ahead of the line served.
void TScpiConnection::Receive()
{
    if (FClosed)
        return;
    const bool HadWork = HasWork();
    const QByteArray Bytes = FSocket->read(MaxBuffered - FBuffered.size());
    if (!Bytes.isEmpty()) {
        if (FIdle->interval() > 0)
            FIdle->start();
        if (!IsText(Bytes)) {
            Close("it sent bytes that are not text");
            return;
        }
        FBuffered.append(Bytes);
    }
    const qsizetype End = FBuffered.indexOf('\n');
    if (End > MaxLine || (End < 0 && FBuffered.size() > MaxLine)) {
        Close("it sent a line longer than 4 KB");
        return;
    }
    if (!HadWork && HasWork() && !FServing)
        emit WorkArrived();
}

void TScpiConnection::Serve(TScpiParser &Parser, int Budget)
{
    // The server queues this connection again itself while it has work.
    const QScopedValueRollback Serving(FServing, true);
    while (Budget > 0 && !FClosed) {
        if (!FInLine && !StartLine(Parser))
            break;
        if (!FCommands.isEmpty()) {
            if (std::optional<QString> Answer = Parser.ExecuteOne(FCommands.takeFirst(), FStatus))
                FAnswers << *Answer;
            --Budget;
        }
        if (FCommands.isEmpty())
            FinishLine();
    }
    // Make room for what waits in the socket.
    Receive();
}

// The next whole line becomes the line served; false when there is none.
bool TScpiConnection::StartLine(TScpiParser &Parser)
{
    const qsizetype End = FBuffered.indexOf('\n');
    if (End < 0)
        return false;
    if (End > MaxLine) {
        Close("it sent a line longer than 4 KB");
        return false;
    }
    const QString Line = QString::fromLatin1(FBuffered.left(End)).trimmed();
    FBuffered.remove(0, End + 1);
    FCommands = Parser.Split(Line);
    FAnswers.clear();
    FInLine = true;
    return true;
}

// Writes the line's answer. Writing may find the client gone, which closes
// this connection on the spot.
void TScpiConnection::FinishLine()
{
    FInLine = false;
    if (FAnswers.isEmpty())
        return;
    FSocket->write(FAnswers.join(';').toLatin1() + '\n');
    FAnswers.clear();
    if (!FClosed && FSocket->bytesToWrite() > MaxUnread)
        FSocket->flush();
    if (!FClosed && FSocket->bytesToWrite() > MaxUnread)
        Close("it does not read its answers");
}

void TScpiConnection::Close(const QString &Why)
{
    if (FClosed)
        return;
    FClosed = true;
    FIdle->stop();
    FSocket->disconnect(this);
    FSocket->abort();
    emit Closed(Why);
    deleteLater();
}
