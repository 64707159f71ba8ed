#pragma once
// A stand-in meter behind a pseudo-terminal, for the USBTMC and serial
// connections of the SCPI client: the client opens the far end as its
// device file, the stand-in holds the near end, records every line it
// receives and answers through Respond, as ScpiStandIn does on TCP. It runs
// in the test's thread; the client's waits keep it going.

#include "support/scpistandin.h"

#include <QSocketNotifier>
#include <QStringList>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <memory>

class PtyStandIn {
public:
    PtyStandIn()
    {
        Near = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
        if (Near < 0 || grantpt(Near) != 0 || unlockpt(Near) != 0)
            return;
        Path = QString::fromLocal8Bit(ptsname(Near));
        // Held open, so the raw mode stays while the client opens and closes it.
        Far = ::open(ptsname(Near), O_RDWR | O_NOCTTY | O_CLOEXEC);
        termios Mode{};
        tcgetattr(Far, &Mode);
        cfmakeraw(&Mode);
        tcsetattr(Far, TCSANOW, &Mode);
        Notifier = std::make_unique<QSocketNotifier>(Near, QSocketNotifier::Read);
        QObject::connect(Notifier.get(), &QSocketNotifier::activated, [this] { Serve(); });
    }
    PtyStandIn(const PtyStandIn &) = delete;
    PtyStandIn &operator=(const PtyStandIn &) = delete;
    ~PtyStandIn()
    {
        Hangup();
        if (Far >= 0)
            ::close(Far);
    }

    // Sends Bytes to the client now, unasked.
    void Send(const QByteArray &Bytes) const
    {
        if (Near < 0)
            return;
        // A few bytes at a time: the terminal's buffer takes them whole.
        [[maybe_unused]] const ssize_t Sent = ::write(Near, Bytes.constData(),
                                                      static_cast<size_t>(Bytes.size()));
    }

    // Closes the near end: the client's device file hangs up, as a meter
    // unplugged does.
    void Hangup()
    {
        Notifier.reset();
        if (Near >= 0)
            ::close(Near);
        Near = -1;
    }

    QString Path;
    ScpiStandIn::Responder Respond = ScpiStandIn::GoodMeter;
    QStringList Received;

private:
    void Serve()
    {
        char Chunk[256];
        for (ssize_t Got; (Got = ::read(Near, Chunk, sizeof Chunk)) > 0;)
            Pending.append(Chunk, Got);
        for (qsizetype End = Pending.indexOf('\n'); End >= 0; End = Pending.indexOf('\n')) {
            const QString Line = QString::fromLatin1(Pending.left(End)).trimmed();
            Pending.remove(0, End + 1);
            Received << Line;
            if (const std::optional<QByteArray> Answer = Respond(Line))
                Send(*Answer);
        }
    }

    int Near = -1;
    int Far = -1;
    std::unique_ptr<QSocketNotifier> Notifier;
    QByteArray Pending;
};
