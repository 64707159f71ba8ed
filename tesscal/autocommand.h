#pragma once
// tesscal auto: trims a card's zero and full-scale codes with a bench meter
// under remote control (SCPI), one channel at a time in the range its range
// byte names, shows what it found, and on confirmation backs the card up,
// writes the codes, reads them back and records them in the history.

#include "tesscal/command.h"

#include <vector>

class TInterruptWatcher;
class TTrimRun;
struct TChannelTrim;

class TAutoCommand : public TCommand {
public:
    // The exit status after Ctrl+C, as a shell reports a SIGINT.
    static constexpr int esInterrupted = 130;

    QString Name() const override { return QStringLiteral("auto"); }
    QString Summary() const override;
    QList<TArgument> Arguments() const override;
    QList<QCommandLineOption> Options() const override;
    int Run(const QCommandLineParser &Parser, const QStringList &Arguments,
            TConsole &Console) const override;

private:
    enum class Answer { Yes, No, Stopped, NoTerminal };
    static Answer Confirm(const TCardItem &Card, const TInterruptWatcher &Watcher);
    static int WriteCodes(const TCardItem &Card, const TTrimRun &Run, TConsole &Console,
                          QJsonObject &Report);
};
