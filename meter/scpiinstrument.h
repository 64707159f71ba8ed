#pragma once
// Meter as a bench multimeter under remote control: a DC voltmeter and
// ammeter with one probe, which sits on one channel of the chosen card. It
// registers its commands with a SCPI parser, which adds the common commands
// and keeps the error queue and status registers. Readings are the output
// model's values (volts, or amperes on the 4-20 mA range) with 6½ digits
// and a small seeded noise of whole digits of the last place.
//
// Measuring current on a voltage range reads 0 A, and voltage on the
// 4-20 mA range reads 0 V: the probe measures what the output drives.
// Integration time (NPLC) is kept and reported back, a resolution asked
// for is accepted; the simulated reading depends on neither.

#include "meter/benchreader.h"

#include "scpi/scpiparser.h"

#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <random>

class TScpiInstrument : public QObject {
    Q_OBJECT

public:
    enum class Function { DcVolts, DcAmps };

    static constexpr int MaxErrors = TScpiStatus::MaxErrors;
    static constexpr quint32 NoiseSeed = 21;

    // Source: the chosen card's readings now; an empty list (with a
    // problem) when there is no card to read.
    explicit TScpiInstrument(std::function<TCardReading()> Source, QObject *Parent = nullptr);

    // Noise in whole digits of the last place, each way; 0 for none.
    void SetNoise(int Digits) { FNoise = Digits; }

    // Executes one line (commands separated by ';') and returns what the
    // meter answers, without the newline.
    QString Execute(const QString &Line) { return FParser.Execute(Line); }
    TScpiParser &Parser() { return FParser; }

    // The probed channel, from 0 (ROUT:CLOS counts from 1).
    int Probe() const { return FProbe; }
    void SetProbe(int Channel);

    static QString Identity();

signals:
    void ProbeMoved(int Channel);

private:
    // Each function keeps its own range and integration time.
    struct TSetting {
        bool Auto = true;
        double Range = 0; // volts or amperes; the range in use when Auto
        double Nplc = 10;
    };
    using TAnswer = std::optional<QString>;

    void AddMeasureCommands();
    void AddSenseCommands(Function Of, const QString &Node);
    void AddRouteCommands();
    void Reset();
    TSetting &Setting(Function Of) { return FSettings[static_cast<size_t>(Of)]; }

    bool Configure(Function Of, const QString &Parameters);
    std::optional<TSetting> ParseRange(Function Of, const QString &Word, TSetting Setting);
    bool SetFunction(const QString &Parameter);
    bool SetNplc(Function Of, const QString &Parameter);
    bool SetAutoRange(Function Of, const QString &Parameter);
    bool CheckResolution(const QString &Parameter);
    double RangeInUse(Function Of);
    QString Configuration();
    QString Measure();
    std::optional<double> ModelValue();
    double AutoRange(Function Of, double Value) const;
    double Noisy(double Value, double Resolution);
    bool Route(const QString &List, bool Move);
    int ChannelCount();

    std::function<TCardReading()> FSource;
    TScpiParser FParser;
    Function FFunction = Function::DcVolts;
    std::array<TSetting, 2> FSettings;
    // INIT's reading, which FETC? returns until the setting changes.
    std::optional<QString> FInitiated;
    int FProbe = 0;
    int FNoise = 1;
    std::mt19937 FRandom{NoiseSeed};
};
