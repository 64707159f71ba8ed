#!/bin/sh
# set_output.sh: sets one output of a card with tessout and reads it back.
#
#   ./set_output.sh 0 1 2.5V
#
# sets channel 1 of card 0 to 2.5 V; a value carries its unit: 2.5V, 250mV,
# 12mA.
set -eu
if [ $# -ne 3 ]; then
    echo "usage: $0 CARD CHANNEL VALUE" >&2
    exit 2
fi
tessout set "$1" "$2" "$3"
tessout get "$1" "$2"
