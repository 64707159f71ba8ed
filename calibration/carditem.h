#pragma once
// One entry of the card list: "BASE: E800:EC00:4". The text carries everything
// the selection needs, at fixed character positions: the base address
// (characters 7-10), the calibration block's base (12-15) and the model suffix
// (17 on).

#include <QString>

#include <cstdint>
#include <optional>

struct TCardItem {
    uint16_t CardBase = 0;
    uint16_t CalBase = 0;
    QString Heading;       // "PCI-VRX-16V Calibration"
    int LastChannel = -1;  // channel count minus one

    // The model suffix ("4", "8V", "16V") of a supported PCI device ID.
    static std::optional<QString> SuffixFor(uint32_t DeviceID);

    // "BASE: " + four hex digits of Base + ":" + four of Bar + ":" + Suffix.
    static QString Text(uint32_t Base, uint32_t Bar, const QString &Suffix);

    // Reads an item made by Text.
    static TCardItem Parse(const QString &Text);
};
