"""The analog outputs of the 12-bit PCI analog-output boards, in volts and
milliamperes through each card's stored calibration.

    import tessao

    with tessao.open("0") as card:
        card.set(1, 2.5)
        print(card.code(1))

A thin layer over the C library libtessao.so.1 (tessao.h): the same
behaviour, with every failure raised as tessao.Error.
"""

from ._card import Card, Range, open  # pylint: disable=redefined-builtin
from ._errors import Error, ErrorCode

__all__ = ["Card", "Error", "ErrorCode", "Range", "open"]
