/*
 * Maps each shape to its command-line name through one table, which all three name functions
 * search in order, so ShapeNames lists the names in table order. ValueAt reduces a time to the
 * phase within the current period, and Unit turns that phase into a value from -1 to 1 for the
 * shape, which is then scaled by the amplitude around the offset.
 */
#include "waveform.h"

#include <array>
#include <cmath>
#include <numbers>

namespace {

const std::array<std::pair<TWaveShape, const char *>, 4> Shapes = {{
    {TWaveShape::Sine, "sine"},
    {TWaveShape::Square, "square"},
    {TWaveShape::Triangle, "triangle"},
    {TWaveShape::Ramp, "ramp"},
}};

} // namespace

std::optional<TWaveShape> TWaveform::ShapeNamed(const QString &Name)
{
    for (const auto &[Shape, ShapeText] : Shapes)
        if (Name == QLatin1String(ShapeText))
            return Shape;
    return std::nullopt;
}

QString TWaveform::ShapeName(TWaveShape Shape)
{
    for (const auto &[Each, ShapeText] : Shapes)
        if (Each == Shape)
            return QLatin1String(ShapeText);
    // A shape missing from the table gives an empty name.
    return {};
}

QStringList TWaveform::ShapeNames()
{
    QStringList Names;
    for (const auto &Entry : Shapes)
        Names << QLatin1String(Entry.second);
    return Names;
}

double TWaveform::ValueAt(double Seconds) const
{
    const double Cycles = FFrequency * Seconds;
    // Only the fractional part of the cycle count matters: 2 Hz at 1.3 s is 2.6 cycles, which
    // gives phase 0.6.
    return FOffset + FAmplitude * Unit(Cycles - std::floor(Cycles));
}

double TWaveform::Unit(double Phase) const
{
    switch (FShape) {
    case TWaveShape::Sine:
        return std::sin(2 * std::numbers::pi * Phase);
    case TWaveShape::Square:
        return Phase < 0.5 ? 1 : -1;
    case TWaveShape::Triangle:
        if (Phase < 0.25)
            return 4 * Phase;
        // The three pieces meet: 4·0.25 = 1 = 2 − 1, and 2 − 4·0.75 = −1 = 4·0.75 − 4, so the
        // triangle goes up, down and back up to 0 at the period's end.
        return Phase < 0.75 ? 2 - 4 * Phase : 4 * Phase - 4;
    case TWaveShape::Ramp:
        return 2 * Phase - 1;
    }
    return 0;
}
