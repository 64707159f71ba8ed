#pragma once
// tessout wave CARD CH --shape S --freq HZ --amplitude A --offset O: a
// software-timed waveform on one channel until its duration ends or a
// signal stops it; the channel then goes back to the code it had before
// (its zero point where the register does not read back), and the updates
// made and the late ones are reported. Everything that can be refused is
// refused before the first write.

#include "cmdline/command.h"
#include "tessout/waveform.h"

#include <optional>

class TCardOutputs;
struct TChannelRange;
class TWaveRun;

class TWaveCommand : public TCommand {
public:
    QString Name() const override { return QStringLiteral("wave"); }
    QString Summary() const override;
    QStringList Details() const override;
    QList<TArgument> Arguments() const override;
    QList<QCommandLineOption> Options() const override;
    QStringList RequiredOptions() const override;
    int Run(const QCommandLineParser &Parser, const QStringList &Arguments,
            TConsole &Console) const override;

private:
    // What the command line asks for, in the units given.
    struct TRequest {
        TWaveShape Shape;
        double Frequency;
        QString Amplitude;
        QString Offset;
        int Rate;
        int64_t Updates; // 0: until a signal
    };
    static std::optional<TRequest> ReadRequest(const QCommandLineParser &Parser, TConsole &Console,
                                               int &Status);
    // The waveform in the range's unit, checked against the range's ends.
    static std::optional<TWaveform> Waveform(const TRequest &Request, int Channel,
                                             const TChannelRange &Range, TConsole &Console);
    // Back to the code before, or to the zero point; the code written.
    static std::optional<unsigned> Restore(TCardOutputs &Card, int Channel,
                                           const TChannelRange &Range,
                                           std::optional<unsigned> Before, TConsole &Console);
    static void Report(const TWaveRun &Run, const TRequest &Request, const TWaveform &Wave,
                       int Channel, const TChannelRange &Range, std::optional<unsigned> Before,
                       std::optional<unsigned> Restored, TConsole &Console);
};
