/* set_output: sets one output of a card and prints the code written.
 *
 *   cc set_output.c $(pkg-config --cflags --libs tessao) -o set_output
 *   ./set_output 0 1 2.5
 *
 * sets channel 1 of card 0 to 2.5 (volts, or milliamperes on a 4-20mA
 * channel). */
#include <tessao.h>

#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char **argv)
{
    if (argc != 4) {
        fprintf(stderr, "usage: %s CARD CHANNEL VALUE\n", argv[0]);
        return 2;
    }
    char *end;
    errno = 0;
    long channel = strtol(argv[2], &end, 10);
    if (end == argv[2] || *end != '\0' || errno != 0 || channel < INT_MIN || channel > INT_MAX) {
        fprintf(stderr, "%s: not a channel: %s\n", argv[0], argv[2]);
        return 2;
    }
    double value = strtod(argv[3], &end);
    if (end == argv[3] || *end != '\0') {
        fprintf(stderr, "%s: not a number: %s\n", argv[0], argv[3]);
        return 2;
    }

    tessao_card *card;
    if (tessao_open(argv[1], &card) != 0) {
        fprintf(stderr, "%s: %s\n", argv[0], tessao_error_message(NULL));
        return 1;
    }
    const char *unit = "";
    unsigned code = 0;
    if (tessao_range(card, (int)channel, NULL, NULL, &unit, NULL, NULL, NULL) != 0
        || tessao_set(card, (int)channel, value) != 0
        || tessao_get_code(card, (int)channel, &code) != 0) {
        fprintf(stderr, "%s: %s\n", argv[0], tessao_error_message(card));
        tessao_close(card);
        return 1;
    }
    printf("channel %ld: %g %s, code %u\n", channel, value, unit, code);
    tessao_close(card);
    return 0;
}
