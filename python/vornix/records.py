"""The two records of the interface, packed as the C header declares them."""

import ctypes


class ComputerIDRecord(ctypes.Structure):
    """11 bytes: the identity number, the caller's tag, the averaged MAC."""

    _pack_ = 1
    _fields_ = [
        ("number", ctypes.c_ubyte * 4),
        ("tag", ctypes.c_ubyte),
        ("mac", ctypes.c_ubyte * 6),
    ]


class NameAndMACRecord(ctypes.Structure):
    """560 bytes: one Ethernet adapter, addresses first octet most significant."""

    _pack_ = 1
    _fields_ = [
        ("mac", ctypes.c_ubyte * 8),
        ("ip", ctypes.c_uint32 * 4),
        ("mask", ctypes.c_uint32 * 4),
        ("description", ctypes.c_char * 260),
        ("name", ctypes.c_char * 260),
    ]


# Bytes of each text that the library writes; the rest stays as the caller
# left it (zero).
TEXT_BYTES = 132

assert ctypes.sizeof(ComputerIDRecord) == 11
assert ctypes.sizeof(NameAndMACRecord) == 560
