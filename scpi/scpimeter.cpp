#include "scpimeter.h"

#include "scpicancelled.h"
#include "scpierror.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QScopeGuard>
#include <QSerialPort>
#include <QSocketNotifier>
#include <QTcpSocket>
#include <QTimer>

#include <linux/usb/tmc.h>

#include <algorithm>
#include <utility>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

using Clock = std::chrono::steady_clock;

namespace {

QString Seconds(std::chrono::milliseconds Timeout)
{
    return QString::number(static_cast<double>(Timeout.count()) / 1000.0, 'g', 4) + " s";
}

// Printable ASCII and tabs only: what an instrument answers.
bool IsText(const QByteArray &Line)
{
    return std::all_of(Line.begin(), Line.end(),
                       [](char C) { return C == '\t' || (C >= 0x20 && C < 0x7F); });
}

// An answer as it may appear in a message: printable, and not too long.
QString Quoted(const QByteArray &Bytes)
{
    QString Text;
    for (const char C : Bytes.left(80)) {
        const auto Byte = static_cast<unsigned char>(C);
        Text += Byte >= 0x20 && Byte < 0x7F ? QString(QChar(Byte))
                                            : QString("\\x%1").arg(Byte, 2, 16, QChar('0'));
    }
    return '"' + Text + (Bytes.size() > 80 ? "...\"" : "\"");
}

QString ErrnoText() { return QString::fromLocal8Bit(std::strerror(errno)); }

} // namespace

TScpiMeter::TScpiMeter(const TScpiAddress &Address, std::chrono::milliseconds Timeout,
                       QObject *Parent)
    : QObject(Parent), FAddress(Address), FTimeout(Timeout)
{}

TScpiMeter::~TScpiMeter()
{
    // A socket closing in its destructor signals; the meter is half gone.
    if (FDevice)
        FDevice->disconnect(this);
    FUsbTmcReadable.reset();
    if (FUsbTmc >= 0)
        ::close(FUsbTmc);
}

void TScpiMeter::Fail(const QString &What) const
{
    throw TScpiError(QString("Meter %1: %2").arg(FAddress.Text, What));
}

void TScpiMeter::Stop(const QString &What) const
{
    throw TScpiCancelled(QString("Meter %1: %2").arg(FAddress.Text, What));
}

void TScpiMeter::Log(const QString &Line) const
{
    if (FLog)
        FLog(FAddress.Text + ' ' + Line);
}

qint64 TScpiMeter::Buffered() const
{
    return FBuffer.size() + (FDevice ? FDevice->bytesAvailable() : 0);
}

void TScpiMeter::Cancel()
{
    FCancelled = true;
    Wake();
}

void TScpiMeter::Wake()
{
    if (FWaiting)
        FWaiting->quit();
}

void TScpiMeter::Open()
{
    if (FCancelled)
        Stop("stopped before connecting.");
    switch (FAddress.Type) {
    case TScpiAddress::Kind::Tcp:
        OpenTcp();
        break;
    case TScpiAddress::Kind::Serial:
        OpenSerial();
        break;
    case TScpiAddress::Kind::UsbTmc:
        OpenUsbTmc();
        break;
    }
    Watch();
    // A real meter's error queue outlives the connection: an error an
    // earlier session left there would be taken for one of ours.
    Write("*CLS");
}

void TScpiMeter::OpenTcp()
{
    auto *Socket = new QTcpSocket;
    FDevice.reset(Socket);
    Socket->setReadBufferSize(MaxUnread);
    QEventLoop Loop;
    FWaiting = &Loop;
    QTimer Timer;
    Timer.setSingleShot(true);
    connect(&Timer, &QTimer::timeout, &Loop, &QEventLoop::quit);
    connect(Socket, &QTcpSocket::connected, &Loop, &QEventLoop::quit);
    connect(Socket, &QTcpSocket::errorOccurred, &Loop, &QEventLoop::quit);
    Socket->connectToHost(FAddress.Host, FAddress.Port);
    Timer.start(FTimeout);
    if (Socket->state() != QAbstractSocket::ConnectedState
        && Socket->error() == QAbstractSocket::UnknownSocketError)
        Loop.exec();
    if (FCancelled)
        Stop("stopped while connecting.");
    if (Socket->state() == QAbstractSocket::ConnectedState) {
        Socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        return;
    }
    if (Socket->error() != QAbstractSocket::UnknownSocketError)
        Fail("cannot connect: " + Socket->errorString() + '.');
    Fail("no connection within " + Seconds(FTimeout) + '.');
}

void TScpiMeter::OpenSerial()
{
    auto *Port = new QSerialPort(FAddress.Device);
    FDevice.reset(Port);
    Port->setReadBufferSize(MaxUnread);
    Port->setBaudRate(FAddress.Baud);
    Port->setDataBits(QSerialPort::Data8);
    Port->setParity(QSerialPort::NoParity);
    Port->setStopBits(QSerialPort::OneStop);
    Port->setFlowControl(QSerialPort::NoFlowControl);
    if (!Port->open(QIODevice::ReadWrite))
        Fail("cannot open the serial line: " + Port->errorString() + '.');
}

void TScpiMeter::OpenUsbTmc()
{
    FUsbTmc = ::open(FAddress.Device.toLocal8Bit().constData(), O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (FUsbTmc < 0)
        Fail("cannot open the USBTMC device: " + ErrnoText() + '.');
    // The kernel's own timeout for one transfer, so a read never outlasts
    // ours. Not every file answers it (a stand-in file in a test): our own
    // wait keeps the limit then.
    __u32 Milliseconds = static_cast<__u32>(FTimeout.count());
    ioctl(FUsbTmc, USBTMC_IOCTL_SET_TIMEOUT, &Milliseconds);
    // Waited for in the event loop as a socket is, so a stop is heard.
    FUsbTmcReadable = std::make_unique<QSocketNotifier>(FUsbTmc, QSocketNotifier::Read);
}

// Input is taken, or dropped, in whatever event loop runs when it comes.
void TScpiMeter::Watch()
{
    if (FUsbTmcReadable)
        connect(FUsbTmcReadable.get(), &QSocketNotifier::activated, this, &TScpiMeter::TakeUsbTmc);
    if (!FDevice)
        return;
    connect(FDevice.get(), &QIODevice::readyRead, this, &TScpiMeter::TakeIncoming);
    if (auto *Socket = qobject_cast<QAbstractSocket *>(FDevice.get())) {
        connect(Socket, &QAbstractSocket::readChannelFinished, this, &TScpiMeter::MarkClosed);
        connect(Socket, &QAbstractSocket::disconnected, this, &TScpiMeter::MarkClosed);
    }
    if (auto *Port = qobject_cast<QSerialPort *>(FDevice.get()))
        connect(Port, &QSerialPort::errorOccurred, this,
                [this](QSerialPort::SerialPortError Error) {
                    if (Error != QSerialPort::NoError && Error != QSerialPort::TimeoutError)
                        MarkClosed();
                });
}

void TScpiMeter::MarkClosed()
{
    TakeIncoming();
    FClosed = true;
    Wake();
}

void TScpiMeter::TakeIncoming()
{
    if (FDevice && FDevice->isOpen())
        Take(FDevice->readAll());
    Wake();
}

// One read each time the file is readable, never else: a read of a USBTMC
// file asks the meter for its answer.
void TScpiMeter::TakeUsbTmc()
{
    char Chunk[4096];
    const ssize_t Got = ::read(FUsbTmc, Chunk, sizeof Chunk);
    if (Got > 0) {
        Take(QByteArray(Chunk, Got));
    } else if (Got == 0 || (errno != EINTR && errno != EAGAIN)) {
        // End of file, or the device is gone (unplugged, a line hung up):
        // it would stay readable for ever.
        FUsbTmcReadable->setEnabled(false);
        FClosed = true;
    }
    Wake();
}

// Keeps what belongs to the awaited answer and drops the rest.
void TScpiMeter::Take(QByteArray Bytes)
{
    if (!FAwaiting || FBuffer.size() > MaxAnswer) {
        Drop(Bytes);
        return;
    }
    if (FInDroppedLine) {
        const qsizetype End = Bytes.indexOf('\n');
        Drop(Bytes.left(End < 0 ? Bytes.size() : End + 1));
        Bytes.remove(0, End < 0 ? Bytes.size() : End + 1);
    }
    FBuffer += Bytes;
}

void TScpiMeter::Drop(const QByteArray &Bytes)
{
    if (Bytes.isEmpty())
        return;
    FDropped += Bytes.size();
    FInDroppedLine = !Bytes.endsWith('\n');
}

// What came before a line is sent can be no answer to it: takes it in from
// the system and drops it.
void TScpiMeter::DropArrived()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    if (FDevice)
        TakeIncoming();
    Drop(std::exchange(FBuffer, {}));
}

void TScpiMeter::Write(const QString &Line)
{
    DropArrived();
    if (FCancelled)
        Stop(QString("stopped before sending \"%1\".").arg(Line));
    if (FDropped > 0)
        Log(QString("(%1 bytes the meter sent unasked were dropped)").arg(FDropped));
    FDropped = 0;
    Log("> " + Line);
    const QByteArray Bytes = Line.toLatin1() + '\n';
    if (FClosed || (FUsbTmc < 0 && (!FDevice || !FDevice->isOpen())))
        Fail(QString("cannot send \"%1\": the connection is closed.").arg(Line));
    if (FUsbTmc >= 0) {
        if (::write(FUsbTmc, Bytes.constData(), static_cast<size_t>(Bytes.size())) != Bytes.size())
            Fail(QString("cannot send \"%1\": %2.").arg(Line, ErrnoText()));
        return;
    }
    if (FDevice->write(Bytes) != Bytes.size())
        Fail(QString("cannot send \"%1\": %2.").arg(Line, FDevice->errorString()));
    // Out now, not at the next wait: an answer may already be buffered.
    if (auto *Socket = qobject_cast<QAbstractSocket *>(FDevice.get()))
        Socket->flush();
    if (auto *Port = qobject_cast<QSerialPort *>(FDevice.get()))
        Port->flush();
}

void TScpiMeter::Wait(Clock::time_point Deadline)
{
    const auto Left = std::chrono::ceil<std::chrono::milliseconds>(Deadline - Clock::now());
    QEventLoop Loop;
    FWaiting = &Loop;
    QTimer::singleShot(std::max(Left, std::chrono::milliseconds(0)), &Loop, &QEventLoop::quit);
    Loop.exec();
}

QString TScpiMeter::ReadLine(const QString &Command)
{
    FAwaiting = true;
    // Whatever is left once the answer is taken, or the call fails, was
    // not asked for.
    const auto Done = qScopeGuard([this] {
        FAwaiting = false;
        Drop(std::exchange(FBuffer, {}));
    });
    const Clock::time_point Deadline = Clock::now() + FTimeout;
    for (;;) {
        const qsizetype End = FBuffer.indexOf('\n');
        if (End >= 0) {
            QByteArray Line = FBuffer.left(End);
            FBuffer.remove(0, End + 1);
            if (Line.endsWith('\r'))
                Line.chop(1);
            Log("< " + QString::fromLatin1(Line));
            if (!IsText(Line))
                Fail(QString("the answer to \"%1\" is not text: %2.").arg(Command, Quoted(Line)));
            return QString::fromLatin1(Line);
        }
        if (FBuffer.size() > MaxAnswer)
            Fail(QString("the answer to \"%1\" runs past %2 bytes without an end: %3.")
                     .arg(Command)
                     .arg(MaxAnswer)
                     .arg(Quoted(FBuffer)));
        if (FCancelled)
            Stop(QString("stopped while waiting for the answer to \"%1\".").arg(Command));
        if (FClosed)
            Fail(QString("the connection closed while waiting for the answer to \"%1\".")
                     .arg(Command));
        if (Clock::now() >= Deadline)
            Fail(QString("no answer to \"%1\" within %2%3.")
                     .arg(Command, Seconds(FTimeout),
                          FBuffer.isEmpty() ? QString() : ", only " + Quoted(FBuffer)));
        Wait(Deadline);
    }
}

QString TScpiMeter::Query(const QString &Line)
{
    Write(Line);
    return ReadLine(Line);
}

QString TScpiMeter::Identify()
{
    const QString Identity = Query("*IDN?").trimmed();
    if (Identity.isEmpty())
        Fail("the answer to \"*IDN?\" is empty.");
    return Identity;
}

void TScpiMeter::CheckErrors(const QString &After)
{
    const QString Answer = Query("SYST:ERR?").trimmed();
    bool Ok = false;
    const int Code = Answer.section(',', 0, 0).toInt(&Ok);
    if (!Ok || !Answer.contains(','))
        Fail(QString("the answer to \"SYST:ERR?\" after \"%1\" is no error report: %2.")
                 .arg(After, Quoted(Answer.toLatin1())));
    if (Code != 0)
        Fail(QString("it reports the error %1 after \"%2\".").arg(Answer, After));
}

void TScpiMeter::Configure(Function Of, double Range)
{
    const QString Line = QString("CONF:%1:DC %2")
                             .arg(Of == Function::DcVolts ? "VOLT" : "CURR")
                             .arg(QString::number(Range, 'g', 6));
    Write(Line);
    CheckErrors(Line);
}

void TScpiMeter::Command(const QString &Line)
{
    Write(Line);
    CheckErrors(Line);
}

double TScpiMeter::Read()
{
    const QString Answer = Query("READ?");
    bool Ok = false;
    const double Value = Answer.trimmed().toDouble(&Ok);
    if (!Ok || !std::isfinite(Value))
        Fail(
            QString("the answer to \"READ?\" is not a number: %1.").arg(Quoted(Answer.toLatin1())));
    // The instruments' codes for an overload (9.9E37) and for no reading
    // (9.91E37).
    if (std::fabs(Value) >= 9.8e37)
        Fail(QString("the answer to \"READ?\" is %1: the meter reports an overload or no reading.")
                 .arg(Answer.trimmed()));
    ++FReadings;
    return Value;
}
