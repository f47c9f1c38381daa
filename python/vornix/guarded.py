"""Record arrays that end right before a page that cannot be touched.

The filling call of GetNameAndMAC writes one record per adapter it finds,
whatever the array holds. Placed against a page without access, an array
turns a fill past its end into a fault at once, which ends the process,
instead of a silent write into memory that Python uses for other objects.
"""

import contextlib
import ctypes
import mmap
import os
from typing import Iterator, Type, TypeVar

Record = TypeVar("Record", bound=ctypes.Structure)

_MAP_FAILED = ctypes.c_void_p(-1).value
_PROT_NONE = 0  # not among the mmap module's constants


def _libc() -> ctypes.CDLL:
    libc = ctypes.CDLL(None, use_errno=True)
    libc.mmap.restype = ctypes.c_void_p
    libc.mmap.argtypes = [ctypes.c_void_p, ctypes.c_size_t, ctypes.c_int, ctypes.c_int,
                          ctypes.c_int, ctypes.c_long]
    libc.mprotect.argtypes = [ctypes.c_void_p, ctypes.c_size_t, ctypes.c_int]
    libc.munmap.argtypes = [ctypes.c_void_p, ctypes.c_size_t]
    return libc


@contextlib.contextmanager
def guarded_array(kind: Type[Record], count: int) -> Iterator["ctypes.Array[Record]"]:
    """A zero-filled array of count records, valid inside the with block only.

    On POSIX systems its last byte is followed by a page without access; on
    others it is an ordinary array.
    """
    if os.name != "posix":
        yield (kind * count)()
        return
    libc = _libc()
    page = mmap.PAGESIZE
    size = ctypes.sizeof(kind) * count
    body = -(-size // page) * page
    base = libc.mmap(None, body + page, mmap.PROT_READ | mmap.PROT_WRITE,
                     mmap.MAP_PRIVATE | mmap.MAP_ANONYMOUS, -1, 0)
    if base is None or base == _MAP_FAILED:
        raise MemoryError(f"no room for {count} records: {os.strerror(ctypes.get_errno())}")
    try:
        if libc.mprotect(base + body, page, _PROT_NONE) != 0:
            raise OSError(ctypes.get_errno(), "mprotect of the guard page")
        yield (kind * count).from_address(base + body - size)
    finally:
        libc.munmap(base, body + page)
