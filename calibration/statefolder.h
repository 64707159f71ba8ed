#pragma once
// Where the driver keeps its per-card files, and how it names a card there.
// Backups and calibration histories live beside the registers, so that a
// program pointed at another state folder (a test's) keeps them there too.

#include <QString>

#include <cstdint>

class TStateFolder {
public:
    // TESSDRV_STATE_DIR, else $XDG_STATE_HOME/tessdrv, else
    // ~/.local/state/tessdrv (the home folder from HOME, else the password
    // database); empty when none can be named.
    static QString Path();

    // "6C98-E800-EC00": device ID, base and calibration base in upper-case
    // hexadecimal of at least four digits, as the driver names the card's
    // state file.
    static QString CardStem(uint32_t DeviceID, uint32_t Base, uint32_t CalBase);
};
