#pragma once
// A bench multimeter under remote control by SCPI: one command or query a
// line, answers read up to their newline. Every call waits at most the
// timeout; a meter that cannot be reached, does not answer, answers
// something that is not an answer or reports an error throws TScpiError
// naming the connection and the command.
//
// Waits run a local event loop, so a server in the same thread (the tests'
// stand-in) keeps answering and a signal notifier keeps being heard.

#include "scpi/scpiaddress.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

class QIODevice;

class TScpiMeter : public QObject {
    Q_OBJECT

public:
    enum class Function { DcVolts, DcAmps };

    static constexpr std::chrono::milliseconds DefaultTimeout{5000};
    // An answer longer than this without its newline is no answer.
    static constexpr qsizetype MaxAnswer = 64 * 1024;

    TScpiMeter(const TScpiAddress &Address, std::chrono::milliseconds Timeout,
               QObject *Parent = nullptr);
    ~TScpiMeter() override;

    // Every line sent ("> CMD") and received ("< ANSWER"), for --verbose.
    void SetLog(std::function<void(const QString &)> Log) { FLog = std::move(Log); }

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

private:
    void OpenTcp();
    void OpenSerial();
    void OpenUsbTmc();
    void Write(const QString &Line);
    QString ReadLine(const QString &Command);
    // Waits for more bytes until Deadline; false at the deadline, or when
    // the connection closed (Closed set).
    bool WaitForBytes(std::chrono::steady_clock::time_point Deadline, bool &Closed);
    bool ReadUsbTmc(std::chrono::steady_clock::time_point Deadline);
    [[noreturn]] void Fail(const QString &What) const;
    void Log(const QString &Line) const;

    TScpiAddress FAddress;
    std::chrono::milliseconds FTimeout;
    std::function<void(const QString &)> FLog;
    std::unique_ptr<QIODevice> FDevice; // tcp, serial
    int FUsbTmc = -1;                   // usbtmc: the device file
    QByteArray FBuffer;
    int FReadings = 0;
};
