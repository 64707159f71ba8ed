/* tessao.h: the analog outputs of the 12-bit PCI analog-output boards, in
 * volts and milliamperes through each card's stored calibration.
 *
 * Link with libtessao.so.1 (pkg-config tessao, or CMake find_package(tessao)
 * and tessao::tessao). The library reaches the cards only through the board
 * driver libtessdrv.so.1, so it works on the simulated cards and on real
 * boards alike.
 *
 * Every function that can fail returns 0 on success and a negative
 * TESSAO_E_* code on failure; tessao_error_message then says why, in words.
 * A failure writes nothing to the card; opening and closing write nothing.
 * A card object may be used from several threads at once. Channels count
 * from 0, as tesscal numbers them.
 */
#ifndef TESSAO_H
#define TESSAO_H

#ifdef __cplusplus
extern "C" {
#endif

typedef struct tessao_card tessao_card;

enum tessao_error {
    TESSAO_OK = 0,
    TESSAO_E_ARGUMENT = -1,     /* a null pointer, or a card name of no known form */
    TESSAO_E_NO_CARD = -2,      /* no such card, or the driver cannot be used */
    TESSAO_E_BUSY = -3,         /* a calibration holds the card */
    TESSAO_E_LOCK = -4,         /* the card's lock file cannot be used */
    TESSAO_E_CHANNEL = -5,      /* a channel out of bounds */
    TESSAO_E_NO_RANGE = -6,     /* the channel's range byte names no range */
    TESSAO_E_VALUE = -7,        /* NaN or an infinity */
    TESSAO_E_OUT_OF_RANGE = -8, /* a value beyond the range's ends */
    TESSAO_E_CODE = -9,         /* a code outside 0..4095 */
    TESSAO_E_NOT_WRITTEN = -10, /* tessao_get_code before this object wrote the channel */
    TESSAO_E_MEMORY = -11,
    TESSAO_E_UNREADABLE = -12 /* a real board's D/A register does not read back */
};

/* Opens a card: "0" (its index as "tesscal list" shows it), "D000:D400" (its
 * two addresses as Calib shows them) or "pci:0000:05:00.0" (a real board's
 * PCI address). Reads each channel's range byte and the two calibration
 * bytes of that range (with the card's waits: some 0.35 s for 16 channels)
 * and holds the card's lock shared until tessao_close, so that no
 * calibration starts meanwhile; a card a calibration holds is refused at
 * once (TESSAO_E_BUSY, the message naming the program). On failure *out is
 * NULL and tessao_error_message(NULL) tells why (per thread). */
int tessao_open(const char *card, tessao_card **out);
/* Closes the card and releases its lock; the outputs keep their values. */
void tessao_close(tessao_card *card);

int tessao_channel_count(const tessao_card *card);

/* Sets a channel to a value in its range's unit: volts, or milliamperes on
 * a 4-20mA channel. */
int tessao_set(tessao_card *card, int channel, double value);
/* Writes a raw D/A code, 0..4095 (the only way to a channel whose range
 * byte names no range). */
int tessao_set_code(tessao_card *card, int channel, unsigned code);
/* The code this object last wrote to the channel. */
int tessao_get_code(const tessao_card *card, int channel, unsigned *code);

/* The code in the channel's D/A register as the driver reads it back, for a
 * program that did not write it itself. The simulated cards keep it; a real
 * board's D/A registers need not read back, so there it is
 * TESSAO_E_UNREADABLE. */
int tessao_read_code(const tessao_card *card, int channel, unsigned *code);

/* The code tessao_set would write for value, without writing it. */
int tessao_code_for(const tessao_card *card, int channel, double value, unsigned *code);
/* The value a code gives on the channel's calibrated line. */
int tessao_value_of(const tessao_card *card, int channel, unsigned code, double *value);

/* The channel's range: its range byte (0..6), its name ("+/-10V"), its unit
 * ("V" or "mA"), its low and high ends and its zero point; any pointer may
 * be NULL. */
int tessao_range(const tessao_card *card, int channel, int *range, const char **name,
                 const char **unit, double *low, double *high, double *zero);
/* 1 when the channel's range holds calibration bytes, 0 when they are a
 * new card's (the nominal codes are used then), negative on failure. */
int tessao_calibrated(const tessao_card *card, int channel);

/* Reads the range and calibration bytes again (after a calibration). */
int tessao_reload(tessao_card *card);

/* The last failure on card, or of tessao_open in this thread when card is
 * NULL; "" when there was none. Valid until the next call on the card. */
const char *tessao_error_message(const tessao_card *card);

#ifdef __cplusplus
}
#endif

#endif
