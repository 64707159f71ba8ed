/* A C program that opens a card through the outputs library, says "open"
 * and holds it until its standard input ends. Being C, it also shows that
 * tessao.h and libtessao.so.1 serve a C program as they are. */
#include <tessao.h>

#include <stdio.h>

int main(int argc, char **argv)
{
    tessao_card *card = NULL;
    if (argc != 2) {
        fputs("usage: tessao_hold CARD\n", stderr);
        return 2;
    }
    if (tessao_open(argv[1], &card) != TESSAO_OK) {
        fprintf(stderr, "%s\n", tessao_error_message(NULL));
        return 1;
    }
    printf("open %d\n", tessao_channel_count(card));
    fflush(stdout);
    while (getchar() != EOF)
        ;
    tessao_close(card);
    return 0;
}
