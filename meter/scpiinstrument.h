#pragma once
// Meter as a bench multimeter under remote control: a DC voltmeter and
// ammeter with one probe, which sits on one channel of the chosen card. It
// answers the SCPI commands a trimming program needs, one line at a time,
// and keeps the instrument's error queue as a real meter does. Readings are
// the output model's values (volts, or amperes on the 4-20 mA range) with
// 6½ digits and a small seeded noise of whole digits of the last place.
//
// Measuring current on a voltage range reads 0 A, and voltage on the
// 4-20 mA range reads 0 V: the probe measures what the output drives.

#include "meter/benchreader.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>
#include <random>

class TScpiInstrument : public QObject {
    Q_OBJECT

public:
    enum class Function { DcVolts, DcAmps };

    // The error queue holds this many; a further error replaces the last
    // with "Queue overflow".
    static constexpr int MaxErrors = 20;
    static constexpr quint32 NoiseSeed = 21;

    // Source: the chosen card's readings now; an empty list (with a
    // problem) when there is no card to read.
    explicit TScpiInstrument(std::function<TCardReading()> Source, QObject *Parent = nullptr);

    // Noise in whole digits of the last place, each way; 0 for none.
    void SetNoise(int Digits) { FNoise = Digits; }

    // Executes one line (commands separated by ';') and returns what the
    // meter answers, without the newline: the queries' answers joined by
    // ';', empty when the line held no query.
    QString Execute(const QString &Line);

    // The probed channel, from 0 (ROUT:CLOS counts from 1).
    int Probe() const { return FProbe; }
    void SetProbe(int Channel);

    QString Identity() const;

signals:
    void ProbeMoved(int Channel);

private:
    struct TSetting {
        Function Of = Function::DcVolts;
        bool Auto = true;
        double Range = 1000; // volts or amperes; the top range when Auto
    };

    // The answer of one command; nullopt for a command with no answer.
    std::optional<QString> ExecuteOne(const QString &Command);
    bool Configure(Function Of, const QString &Parameter);
    QString Measure();
    void Route(const QString &Parameter);
    void PushError(int Code, const char *Text);
    QString PopError();
    double ModelValue(bool &Valid);
    double Noisy(double Value, double Resolution);
    int ChannelCount();

    std::function<TCardReading()> FSource;
    TSetting FSetting;
    int FProbe = 0;
    int FNoise = 1;
    std::deque<QString> FErrors;
    std::mt19937 FRandom{NoiseSeed};
};
