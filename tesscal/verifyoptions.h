#pragma once
// The options tesscal verify and tesscal auto --verify share: the points a
// channel, the tolerance, the certificate and the fields it may carry.

#include "verify/verifytolerance.h"

#include "cmdline/console.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

class TVerifyOptions {
public:
    // --report's value that puts the certificate in the state folder.
    static inline const QString ReportInStateFolder = QStringLiteral("auto");

    static QList<QCommandLineOption> Options();
    // The options checked; none after a usage error, its status in Status.
    static std::optional<TVerifyOptions> Read(const QCommandLineParser &Parser, TConsole &Console,
                                              int &Status);

    int Points = 11;
    TVerifyTolerance Tolerance;
    // Empty: no certificate; ReportInStateFolder: reports/ in the state
    // folder; else the file to write.
    QString Report;
    // asset, operator, certificate, temperature, meterDue: those given.
    QJsonObject Fields;
};
