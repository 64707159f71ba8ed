"""tessao.Card: one open card of the outputs library."""

import ctypes
import numbers
import operator
import threading
import weakref
from typing import NamedTuple

from ._binding import CardPointer, lib
from ._errors import Error, ErrorCode

_INT_LIMITS = (-(2**31), 2**31 - 1)
_UINT_HIGH = 2**32 - 1


class Range(NamedTuple):
    """A channel's output range, as the card's range byte names it."""

    byte: int  # the range byte, 0..6
    name: str  # "+/-10V", "4-20mA"
    unit: str  # "V" or "mA"
    low: float
    high: float
    zero: float


def _text(raw):
    return raw.decode("utf-8", "replace") if raw else ""


def _card_name(card):
    if isinstance(card, bool) or not isinstance(card, (str, bytes, int)):
        raise TypeError(f"a card is named by a str or an int, not {type(card).__name__}")
    name = card if isinstance(card, bytes) else str(card).encode("utf-8")
    # C would read the name only up to the NUL and open another card.
    if b"\0" in name:
        raise Error(ErrorCode.ARGUMENT, f"the card name {card!r} holds a NUL character")
    return name


def open(card):  # pylint: disable=redefined-builtin
    """Opens a card: "0" or 0 (its index, as "tesscal list" shows it),
    "D000:D400" (its addresses, as Calib shows them) or "pci:0000:05:00.0".
    Holds the card's lock until close(), so that no calibration starts
    meanwhile. Raises tessao.Error when the card cannot be opened."""
    handle = CardPointer()
    result = lib.tessao_open(_card_name(card), ctypes.byref(handle))
    if result != 0:
        raise Error(result, _text(lib.tessao_error_message(None)))
    return Card(handle)


class Card:
    """An open card. Made by tessao.open(); use it in a with statement, or
    call close(), to release the card's lock. The outputs keep their values
    after the close.

    Channels count from 0. Values are in the channel's range's unit: volts,
    or milliamperes on a 4-20mA channel. Every failure raises tessao.Error
    and writes nothing to the card. A card may be used from several threads.
    """

    def __init__(self, handle):
        self._handle = handle
        # A call and the reading of its message are one step, so that a
        # thread never reports another thread's failure.
        self._lock = threading.Lock()
        # Releases the card's lock if the object is dropped without close().
        self._finalizer = weakref.finalize(self, lib.tessao_close, handle)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def __repr__(self):
        state = "closed" if self.closed else f"{self.channel_count} channels"
        return f"<tessao.Card {state}>"

    @property
    def closed(self):
        return not self._finalizer.alive

    def close(self):
        """Closes the card and releases its lock; nothing when it is closed."""
        with self._lock:
            self._finalizer()

    @property
    def channel_count(self):
        with self._lock:
            self._check_open()
            return lib.tessao_channel_count(self._handle)

    def set(self, channel, value):
        """Sets a channel to a value in its range's unit."""
        self._call(lib.tessao_set, self._channel(channel), self._value(value))

    def set_code(self, channel, code):
        """Writes a raw D/A code, 0..4095 (the only way to a channel whose
        range byte names no range)."""
        self._call(lib.tessao_set_code, self._channel(channel), self._code(code))

    def code(self, channel):
        """The code this object last wrote to the channel."""
        out = ctypes.c_uint()
        self._call(lib.tessao_get_code, self._channel(channel), ctypes.byref(out))
        return out.value

    def read_code(self, channel):
        """The code in the channel's D/A register as the driver reads it back
        (a simulated card's; a real board's raises ErrorCode.UNREADABLE)."""
        out = ctypes.c_uint()
        self._call(lib.tessao_read_code, self._channel(channel), ctypes.byref(out))
        return out.value

    def code_for(self, channel, value):
        """The code set() would write for value, without writing it."""
        out = ctypes.c_uint()
        self._call(lib.tessao_code_for, self._channel(channel), self._value(value),
                   ctypes.byref(out))
        return out.value

    def value_of(self, channel, code):
        """The value a code gives on the channel's calibrated line."""
        out = ctypes.c_double()
        self._call(lib.tessao_value_of, self._channel(channel), self._code(code),
                   ctypes.byref(out))
        return out.value

    def range(self, channel):
        """The channel's range as a tessao.Range."""
        byte = ctypes.c_int()
        name = ctypes.c_char_p()
        unit = ctypes.c_char_p()
        low, high, zero = ctypes.c_double(), ctypes.c_double(), ctypes.c_double()
        self._call(lib.tessao_range, self._channel(channel), ctypes.byref(byte),
                   ctypes.byref(name), ctypes.byref(unit), ctypes.byref(low),
                   ctypes.byref(high), ctypes.byref(zero))
        return Range(byte.value, _text(name.value), _text(unit.value), low.value, high.value,
                     zero.value)

    def calibrated(self, channel):
        """Whether the channel's range holds calibration bytes; False when
        they are a new card's and the nominal codes are used."""
        return self._call(lib.tessao_calibrated, self._channel(channel)) == 1

    def reload(self):
        """Reads the range and calibration bytes again (after a calibration)."""
        self._call(lib.tessao_reload)

    def _check_open(self):
        if self.closed:
            raise Error(ErrorCode.ARGUMENT, "the card is closed")

    def _call(self, function, *arguments):
        with self._lock:
            self._check_open()
            result = function(self._handle, *arguments)
            if result < 0:
                raise Error(result, _text(lib.tessao_error_message(self._handle)))
            return result

    def _channel(self, channel):
        number = operator.index(channel)
        # ctypes would wrap a larger number silently onto another channel.
        if not _INT_LIMITS[0] <= number <= _INT_LIMITS[1]:
            raise Error(ErrorCode.CHANNEL,
                        f"channel {number}: the card has channels 0 to {self.channel_count - 1}")
        return number

    @staticmethod
    def _code(code):
        number = operator.index(code)
        # ctypes would wrap -1 to 4294967295, and 4294967296 to 0.
        if not 0 <= number <= _UINT_HIGH:
            raise Error(ErrorCode.CODE, f"code {number} is outside 0..4095")
        return number

    @staticmethod
    def _value(value):
        if isinstance(value, bool) or not isinstance(value, numbers.Real):
            raise TypeError(f"a value is a number, not {type(value).__name__}")
        return float(value)
