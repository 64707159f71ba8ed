"""The C functions of libtessao.so.1, declared for ctypes.

The library is loaded from the absolute path recorded in _libpath.py: the
install step writes the installed library's path there, the build the
build tree's. Nothing is looked up in the current folder or on the
loader's search path, so no other library of that name is ever loaded.
"""

import ctypes

try:
    from ._libpath import LIBRARY
except ImportError as error:  # pragma: no cover - a copy made by hand
    raise ImportError(
        "tessao: _libpath.py is missing, so libtessao.so.1 cannot be found; "
        "use the package as the build or the install step made it"
    ) from error


class _CardHandle(ctypes.Structure):
    """The C library's opaque tessao_card."""


CardPointer = ctypes.POINTER(_CardHandle)

_c_int_p = ctypes.POINTER(ctypes.c_int)
_c_uint_p = ctypes.POINTER(ctypes.c_uint)
_c_double_p = ctypes.POINTER(ctypes.c_double)
_c_char_pp = ctypes.POINTER(ctypes.c_char_p)

# name: (result, argument types)
_SIGNATURES = {
    "tessao_open": (ctypes.c_int, [ctypes.c_char_p, ctypes.POINTER(CardPointer)]),
    "tessao_close": (None, [CardPointer]),
    "tessao_channel_count": (ctypes.c_int, [CardPointer]),
    "tessao_set": (ctypes.c_int, [CardPointer, ctypes.c_int, ctypes.c_double]),
    "tessao_set_code": (ctypes.c_int, [CardPointer, ctypes.c_int, ctypes.c_uint]),
    "tessao_get_code": (ctypes.c_int, [CardPointer, ctypes.c_int, _c_uint_p]),
    "tessao_read_code": (ctypes.c_int, [CardPointer, ctypes.c_int, _c_uint_p]),
    "tessao_code_for": (ctypes.c_int, [CardPointer, ctypes.c_int, ctypes.c_double, _c_uint_p]),
    "tessao_value_of": (ctypes.c_int, [CardPointer, ctypes.c_int, ctypes.c_uint, _c_double_p]),
    "tessao_range": (
        ctypes.c_int,
        [CardPointer, ctypes.c_int, _c_int_p, _c_char_pp, _c_char_pp, _c_double_p, _c_double_p,
         _c_double_p],
    ),
    "tessao_calibrated": (ctypes.c_int, [CardPointer, ctypes.c_int]),
    "tessao_reload": (ctypes.c_int, [CardPointer]),
    "tessao_error_message": (ctypes.c_char_p, [CardPointer]),
}


def _load():
    library = ctypes.CDLL(LIBRARY)
    for name, (result, arguments) in _SIGNATURES.items():
        function = getattr(library, name)
        function.restype = result
        function.argtypes = arguments
    return library


lib = _load()
