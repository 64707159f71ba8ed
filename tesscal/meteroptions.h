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
    // What the help says of the command's own use of the options.
    struct THelp {
        // After --route's placeholders: examples, how routed channels run.
        QString Route;
        // After --route-current's description.
        QString CurrentRoute;
        // What a settling wait follows the change of ("output").
        QString Changed;
        // What the readings are averaged for ("code").
        QString Averaged;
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
