/*
 * Builds a backup object with fixed format, program and time fields, the given card, seven ranges,
 * and every byte set to 0.
 */
#pragma once
// A valid backup of a card, every byte 0, as the tests' starting point for
// sound and broken backup files.

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <cstdint>

inline QJsonObject BackupJson(uint32_t DeviceID, uint32_t Base, uint32_t CalBase, const char *Model,
                              int Channels)
{
    // Upper-case hex with a 0x prefix: 0x6C98 becomes "0x6C98", as the backup test reads it back.
    const auto Hex = [](uint32_t Value) { return "0x" + QString::number(Value, 16).toUpper(); };
    QJsonArray Zeros;
    for (int Channel = 0; Channel < Channels; ++Channel)
        Zeros.append(0);
    QJsonArray Ranges;
    for (int Range = 0; Range < 7; ++Range)
        Ranges.append(QJsonObject{{"range", Range}, {"zero", Zeros}, {"fullScale", Zeros}});
    return {{"format", "tesscal backup"},
            {"formatVersion", 1},
            {"program", "tesscal 1.0"},
            {"time", "2026-01-02T03:04:05.678Z"},
            {"card",
             QJsonObject{{"deviceId", Hex(DeviceID)},
                         {"base", Hex(Base)},
                         {"calBase", Hex(CalBase)},
                         {"model", Model},
                         {"channels", Channels}}},
            {"rangeBytes", Zeros},
            {"ranges", Ranges}};
}
