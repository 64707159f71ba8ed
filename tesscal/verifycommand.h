#pragma once
// tesscal verify: sets each channel of a card to values spread over its
// range through its stored calibration, as the outputs library converts
// them, reads them with a bench meter under remote control (SCPI), and says
// per channel whether the errors are within the tolerance, with a PDF
// certificate on request. It writes no calibration byte and leaves every
// output it drove at its zero point.

#include "cmdline/command.h"

#include "tesscal/meteroptions.h"
#include "verify/verifyrun.h"

#include <optional>

class TVerifyCommand : public TCommand {
public:
    QString Name() const override { return QStringLiteral("verify"); }
    QString Summary() const override;
    QList<TArgument> Arguments() const override;
    QList<QCommandLineOption> Options() const override;
    QStringList RequiredOptions() const override { return {QStringLiteral("meter")}; }
    int Run(const QCommandLineParser &Parser, const QStringList &Arguments,
            TConsole &Console) const override;

private:
    struct TSettings {
        TMeterOptions Meter;
        TVerifyRun::TOptions Verify;
    };

    static std::optional<TSettings> ReadSettings(const QCommandLineParser &Parser,
                                                 TConsole &Console, int &Status);
};
