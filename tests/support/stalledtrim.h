#pragma once
// tesscal auto on card 0 with a meter that takes the connection and never
// answers: the trim waits on it holding the card's lock, as a calibration
// does, until it is killed.

#include <QHostAddress>
#include <QProcess>
#include <QString>
#include <QTcpServer>

class TStalledTrim {
public:
    // Starts Program (tesscal); false when it or the meter could not start.
    bool Start(const QString &Program)
    {
        if (!FMeter.listen(QHostAddress::LocalHost))
            return false;
        FTrim.start(Program,
                    {"auto", "0", "--meter",
                     QStringLiteral("tcp:127.0.0.1:%1").arg(FMeter.serverPort()), "--route",
                     "ROUT:CLOS (@{n})", "--yes", "--timeout", "600"});
        return FTrim.waitForStarted();
    }
    // The trim has reached the meter.
    bool MeterConnected() const { return FMeter.hasPendingConnections(); }
    QProcess &Process() { return FTrim; }

private:
    QTcpServer FMeter;
    QProcess FTrim;
};
