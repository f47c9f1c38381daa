"""Finding and binding the shared library."""

import ctypes
import functools
import os

from vornix.records import ComputerIDRecord, NameAndMACRecord

ENVIRONMENT_VARIABLE = "VORNIX_LIBRARY"


def _default_name():
    return "VornixDllFun.dll" if os.name == "nt" else "libVornixDllFun.so.0"


def _bind(library):
    """Declares the four exports (all cdecl, 1 for success)."""
    library.GetComputerID.argtypes = [ctypes.POINTER(ComputerIDRecord), ctypes.c_ubyte]
    library.GetIPMAC.argtypes = [ctypes.c_uint32, ctypes.POINTER(ctypes.c_ubyte)]
    library.GetNameAndMAC.argtypes = [
        ctypes.POINTER(NameAndMACRecord),
        ctypes.POINTER(ctypes.c_int32),
    ]
    library.GetReMoteIPMAC.argtypes = [ctypes.c_uint32, ctypes.POINTER(ctypes.c_ubyte)]
    for name in ("GetComputerID", "GetIPMAC", "GetNameAndMAC", "GetReMoteIPMAC"):
        getattr(library, name).restype = ctypes.c_int
    return library


@functools.lru_cache(maxsize=None)
def load_library(path=None):
    """The library at path, else $VORNIX_LIBRARY, else the installed one.

    The installed one is found by the system loader by its SONAME, never in
    the current directory. Raises OSError when it cannot be loaded.
    """
    path = path or os.environ.get(ENVIRONMENT_VARIABLE) or _default_name()
    return _bind(ctypes.CDLL(path))
