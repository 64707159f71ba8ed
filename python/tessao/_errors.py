"""tessao.Error and the library's TESSAO_E_* codes."""

import enum


class ErrorCode(enum.IntEnum):
    """The TESSAO_E_* codes of tessao.h."""

    ARGUMENT = -1
    NO_CARD = -2
    BUSY = -3
    LOCK = -4
    CHANNEL = -5
    NO_RANGE = -6
    VALUE = -7
    OUT_OF_RANGE = -8
    CODE = -9
    NOT_WRITTEN = -10
    MEMORY = -11
    UNREADABLE = -12


class Error(Exception):
    """A failure of the outputs library: its message and its TESSAO_E_* code.

    code is an ErrorCode where the library's code is one of tessao.h's, the
    plain number otherwise.
    """

    def __init__(self, code, message):
        try:
            code = ErrorCode(code)
        except ValueError:
            pass
        super().__init__(message)
        self.code = code
        self.message = message

    def __str__(self):
        return self.message
