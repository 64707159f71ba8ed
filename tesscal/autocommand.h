#pragma once
// tesscal auto: trims a card's zero and full-scale codes with a bench meter
// under remote control (SCPI), one channel at a time in the range its range
// byte names, checks that the readings follow the codes, shows what it
// found, and on confirmation backs the card up, writes the codes, reads
// them back and records them in the history.

#include "cardaccess/carditem.h"
#include "cmdline/command.h"

#include "tesscal/meteroptions.h"
#include "trim/trimrun.h"

#include <QJsonObject>

#include <optional>
#include <vector>

class TAutoVerification;
class TInterruptWatcher;
class TScpiMeter;
struct TChannelTrim;

class TAutoCommand : public TCommand {
public:
    QString Name() const override { return QStringLiteral("auto"); }
    QString Summary() const override;
    QList<TArgument> Arguments() const override;
    QList<QCommandLineOption> Options() const override;
    QStringList RequiredOptions() const override { return {QStringLiteral("meter")}; }
    int Run(const QCommandLineParser &Parser, const QStringList &Arguments,
            TConsole &Console) const override;

private:
    // The command line, checked.
    struct TSettings {
        TMeterOptions Meter;
        TTrimRun::TOptions Trim;
        bool Yes = false;
    };
    enum class Answer { Yes, No, Stopped };

    static std::optional<TSettings> ReadSettings(const QCommandLineParser &Parser,
                                                 TConsole &Console, int &Status);
    static bool ReadChannels(const QCommandLineParser &Parser, int Channels,
                             TTrimRun::TOptions &Options, TConsole &Console, int &Status);
    static std::optional<int> Measure(TScpiMeter &Meter, TTrimRun &Run, TInterruptWatcher &Watcher,
                                      TConsole &Console, QString &Identity,
                                      TAutoVerification *Verification);
    static int Conclude(const TCardItem &Card, const TTrimRun &Run, const TSettings &Settings,
                        TInterruptWatcher &Watcher, TConsole &Console, QJsonObject &Report,
                        TAutoVerification *Verification);
    static Answer Confirm(const TCardItem &Card, const TTrimRun &Run,
                          const TInterruptWatcher &Watcher);
    static int WriteCodes(const TCardItem &Card, const TTrimRun &Run, TConsole &Console,
                          QJsonObject &Report);
};
