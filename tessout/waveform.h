#pragma once
// A periodic waveform: its shape, frequency, amplitude and offset, and its
// value at any time. Each shape starts its period at the offset, or at its
// lowest point for the ramp, and stays within offset +/- amplitude.

#include <QString>
#include <QStringList>

#include <optional>

enum class TWaveShape { Sine, Square, Triangle, Ramp };

class TWaveform {
public:
    TWaveform(TWaveShape Shape, double Frequency, double Amplitude, double Offset)
        : FShape(Shape), FFrequency(Frequency), FAmplitude(Amplitude), FOffset(Offset)
    {}

    static std::optional<TWaveShape> ShapeNamed(const QString &Name);
    static QString ShapeName(TWaveShape Shape);
    static QStringList ShapeNames();

    // The value Seconds after the start.
    double ValueAt(double Seconds) const;

    TWaveShape Shape() const { return FShape; }
    double Frequency() const { return FFrequency; }
    double Amplitude() const { return FAmplitude; }
    double Offset() const { return FOffset; }
    double Lowest() const { return FOffset - FAmplitude; }
    double Highest() const { return FOffset + FAmplitude; }

private:
    // -1..1 at Phase (0..1) of a period.
    double Unit(double Phase) const;

    TWaveShape FShape;
    double FFrequency;
    double FAmplitude;
    double FOffset;
};
