#!/usr/bin/env python3
"""set_output.py: sets one output of a card and prints the code written.

    ./set_output.py 0 1 2.5

sets channel 1 of card 0 to 2.5 (volts, or milliamperes on a 4-20mA
channel).
"""

import sys

import tessao


def main(argv):
    if len(argv) != 4:
        print(f"usage: {argv[0]} CARD CHANNEL VALUE", file=sys.stderr)
        return 2
    try:
        channel, value = int(argv[2]), float(argv[3])
    except ValueError as error:
        print(f"{argv[0]}: {error}", file=sys.stderr)
        return 2
    try:
        with tessao.open(argv[1]) as card:
            card.set(channel, value)
            unit = card.range(channel).unit
            print(f"channel {channel}: {value:g} {unit}, code {card.code(channel)}")
    except tessao.Error as error:
        print(f"{argv[0]}: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
