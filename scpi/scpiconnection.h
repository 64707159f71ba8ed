#pragma once
// One client of a SCPI server: its socket, the bytes it sent that are not
// served yet, and the line being served, command by command, so that the
// server can serve its clients in turn with a bounded amount of work each.
//
// A line longer than MaxLine, bytes that are not text, more than MaxUnread
// bytes of answers the client has not taken, or no traffic for the idle
// time close the connection. A connection closes once: it then emits
// Closed, touches its socket no more and deletes itself later, so whoever
// holds it during the call that closed it may still ask IsClosed().
//
// Each connection keeps an error queue and status registers of its own,
// which the parser uses when its instrument keeps them per client.

#include "scpi/scpistatus.h"

#include <QByteArray>
#include <QObject>
#include <QStringList>

#include <chrono>

class QTcpSocket;
class QTimer;
class TScpiParser;

class TScpiConnection : public QObject {
    Q_OBJECT

public:
    static constexpr qsizetype MaxLine = 4096;
    static constexpr qint64 MaxUnread = 64 * 1024;
    // Bytes taken from the socket ahead of the line served; the rest waits
    // in the kernel, which slows down a client that floods.
    static constexpr qsizetype MaxBuffered = 4 * MaxLine;

    // Takes the socket as its child. Idle 0: never idle.
    TScpiConnection(QTcpSocket *Socket, std::chrono::milliseconds Idle, QObject *Parent = nullptr);

    bool IsClosed() const { return FClosed; }
    // A line is being served or waits whole.
    bool HasWork() const;
    // Runs at most Budget commands of the lines received, writing each
    // line's answer when its last command has run.
    void Serve(TScpiParser &Parser, int Budget);
    void Close(const QString &Why);

signals:
    // A whole line arrived while there was no work.
    void WorkArrived();
    // Why, or empty when the client went away itself.
    void Closed(const QString &Why);

private:
    void Receive();
    bool StartLine(TScpiParser &Parser);
    void FinishLine();

    QTcpSocket *FSocket;
    QTimer *FIdle;
    QByteArray FBuffered;
    QStringList FCommands; // the line being served: its commands left
    QStringList FAnswers;  // and what they answered so far
    TScpiStatus FStatus;
    bool FInLine = false;
    bool FClosed = false;
    bool FServing = false;
};
