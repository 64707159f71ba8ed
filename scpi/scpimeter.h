#pragma once
// A bench multimeter under remote control by SCPI: one command or query a
// line, answers read up to their newline. Every call waits at most the
// timeout; a meter that cannot be reached, does not answer, answers
// something that is not an answer, reports an error or closes the
// connection throws TScpiError naming the connection and the command.
//
// Waits run a local event loop, so a server in the same thread (the tests'
// stand-in) keeps answering and a signal notifier keeps being heard; Cancel
// from there ends the wait at once with TScpiCancelled.
//
// The answer to a query is the first line begun after the query was sent.
// Whatever else the meter sends (lines nobody asked for, the rest of a line
// begun before the query, lines after the answer) is dropped as it comes,
// in any event loop, so a meter that streams its readings cannot fill the
// memory.

#include "scpi/scpiaddress.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

class QEventLoop;
class QIODevice;
class QSocketNotifier;

class TScpiMeter : public QObject {
    Q_OBJECT

public:
    enum class Function { DcVolts, DcAmps };

    static constexpr std::chrono::milliseconds DefaultTimeout{5000};
    // An answer longer than this without its newline is no answer.
    static constexpr qsizetype MaxAnswer = 64 * 1024;
    // What a connection holds unread for us; more waits in the system's
    // buffers, which the meter cannot overrun.
    static constexpr qint64 MaxUnread = 64 * 1024;
    // The most Buffered can be: an answer too long to take, one more read
    // on top of it, and the connection's unread bytes.
    static constexpr qint64 MaxBuffered = MaxAnswer + 2 * MaxUnread;

    TScpiMeter(const TScpiAddress &Address, std::chrono::milliseconds Timeout,
               QObject *Parent = nullptr);
    ~TScpiMeter() override;

    // Every line sent ("> CMD") and received ("< ANSWER"), and how much
    // was dropped, for --verbose.
    void SetLog(std::function<void(const QString &)> Log) { FLog = std::move(Log); }

    // Connects, then clears the meter's status and error queue (*CLS).
    void Open();
    // *IDN?, the meter's own words.
    QString Identify();
    // CONF:VOLT:DC <Range> or CONF:CURR:DC <Range> (volts, amperes), then
    // the error queue.
    void Configure(Function Of, double Range);
    // READ?: one reading in volts or amperes.
    double Read();
    // Any other command, then the error queue.
    void Command(const QString &Line);
    // One query, its answer without the newline.
    QString Query(const QString &Line);
    // SYST:ERR?: throws when the queue holds an error, naming After.
    void CheckErrors(const QString &After);

    // READ? queries answered so far.
    int Readings() const { return FReadings; }
    const TScpiAddress &Address() const { return FAddress; }
    // Bytes received and held, the connection's own buffer included.
    qint64 Buffered() const;

public slots:
    // Ends the wait in progress, and every later call, with TScpiCancelled:
    // a stop must not send the meter anything more either.
    void Cancel();

private:
    void OpenTcp();
    void OpenSerial();
    void OpenUsbTmc();
    void Watch();
    void Write(const QString &Line);
    QString ReadLine(const QString &Command);
    // Runs the event loop until input comes, the connection closes, Cancel
    // or Deadline.
    void Wait(std::chrono::steady_clock::time_point Deadline);
    void DropArrived();
    void TakeIncoming(); // tcp, serial
    void TakeUsbTmc();
    void Take(QByteArray Bytes);
    void Drop(const QByteArray &Bytes);
    void MarkClosed();
    void Wake();
    [[noreturn]] void Fail(const QString &What) const;
    [[noreturn]] void Stop(const QString &What) const;
    void Log(const QString &Line) const;

    TScpiAddress FAddress;
    std::chrono::milliseconds FTimeout;
    std::function<void(const QString &)> FLog;
    std::unique_ptr<QIODevice> FDevice; // tcp, serial
    int FUsbTmc = -1;                   // usbtmc: the device file
    std::unique_ptr<QSocketNotifier> FUsbTmcReadable;
    // The awaited answer as far as it came.
    QByteArray FBuffer;
    bool FAwaiting = false;
    // The last bytes dropped ended inside a line: its rest is dropped too.
    bool FInDroppedLine = false;
    qint64 FDropped = 0; // since the last line sent
    bool FClosed = false;
    bool FCancelled = false;
    QPointer<QEventLoop> FWaiting;
    int FReadings = 0;
};
