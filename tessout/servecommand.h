#pragma once
// tessout serve CARD --scpi PORT [--listen ADDR] [--zero-on-exit]: the card
// as a programmable DC source on the network (TScpiSource on the shared
// SCPI server) until Ctrl+C, SIGTERM or SIGHUP. A client's disconnect
// changes no output, and neither does the stop, as a power supply keeps
// its output, unless --zero-on-exit sets every channel to its zero point.

#include "cmdline/command.h"

#include <QHostAddress>

#include <optional>

class TServeCommand : public TCommand {
public:
    QString Name() const override { return QStringLiteral("serve"); }
    QString Summary() const override;
    QStringList Details() const override;
    QList<TArgument> Arguments() const override;
    QList<QCommandLineOption> Options() const override;
    QStringList RequiredOptions() const override;
    int Run(const QCommandLineParser &Parser, const QStringList &Arguments,
            TConsole &Console) const override;

private:
    struct TEndpoint {
        QHostAddress Address;
        quint16 Port = 0;
    };
    static std::optional<TEndpoint> ReadEndpoint(const QCommandLineParser &Parser,
                                                 TConsole &Console, int &Status);
};
