#pragma once
// tessout get CARD [CH...]: each channel's range, limits, calibration, and
// the code in its D/A register with the value it gives. The code is read
// back through the driver: the simulated cards keep it, a real board's
// registers do not read back, and then only the range is shown.

#include "cmdline/command.h"

#include <QJsonObject>

class TCardOutputs;

class TGetCommand : public TCommand {
public:
    QString Name() const override { return QStringLiteral("get"); }
    QString Summary() const override;
    QStringList Details() const override;
    QList<TArgument> Arguments() const override;
    int Run(const QCommandLineParser &Parser, const QStringList &Arguments,
            TConsole &Console) const override;

private:
    // One channel as JSON: null code and value when the register does not
    // read back, a null range when its byte names none. False after a
    // failure the library reported.
    static bool Describe(const TCardOutputs &Card, int Channel, QJsonObject &Json, bool &Unreadable,
                         TConsole &Console);
    static QString Line(const QJsonObject &Channel);
};
