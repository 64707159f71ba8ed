#pragma once
// The options tesscal auto and tesscal verify share: the meter, how it is
// connected to the channels (route templates), how it is paced (settle,
// average, timeout) and whether its dialogue is logged.

#include "cmdline/console.h"
#include "scpi/scpiaddress.h"
#include "trim/routetemplate.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QString>

#include <chrono>
#include <optional>

class TMeterOptions {
public:
    // The help texts that say what the command does with the channels.
    struct THelp {
        QString Route;
        QString CurrentRoute;
        QString Settle;
        QString Average;
    };

    // In the order the help shows them: --meter, Leading, the routes and
    // the pacing, Trailing, --verbose.
    static QList<QCommandLineOption> Options(const THelp &Help,
                                             const QList<QCommandLineOption> &Leading,
                                             const QList<QCommandLineOption> &Trailing);
    // The options checked; none after a usage error, its status in Status.
    // Command names the command in the message for a missing --meter.
    static std::optional<TMeterOptions>
    Read(const QCommandLineParser &Parser, const QString &Command, TConsole &Console, int &Status);

    TScpiAddress Address;
    std::chrono::milliseconds Timeout{0};
    std::chrono::milliseconds Settle{0};
    int Average = 1;
    std::optional<TRouteTemplate> Route;
    std::optional<TRouteTemplate> CurrentRoute;
    bool Verbose = false;

private:
    static bool ReadRoute(const QCommandLineParser &Parser, const QString &Option,
                          std::optional<TRouteTemplate> &Route, TConsole &Console, int &Status);
};
