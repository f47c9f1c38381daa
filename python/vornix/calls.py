"""The library's four calls, with Python values."""

import ctypes
import ipaddress
from dataclasses import dataclass, field
from typing import List, Optional, Union

from vornix.guarded import guarded_array
from vornix.library import Library, load_library
from vornix.records import TEXT_BYTES, ComputerIDRecord, NameAndMACRecord

Address = Union[str, int, ipaddress.IPv4Address]
"""An IPv4 address: dotted text, an integer (first octet most significant), or an object."""

# The filling call writes one record per adapter it finds, whatever the
# array holds: room beyond the count keeps adapters that appear between the
# two calls inside the array, and the array ends at a page without access,
# so a fill past the room faults at once instead of damaging memory. A
# count past the room from a library that stops at the room is asked again.
SPARE_RECORDS = 8
TRIES = 4


class NotAnsweredError(RuntimeError):
    """The library had no answer (no source of the identity could be read)."""


@dataclass
class Adapter:
    """One Ethernet adapter, as the library lists it.

    mac is the 6-byte hardware address; addresses holds the adapter's IPv4
    addresses with their masks, but only the first four of them: the
    library's record has room for no more. description and name are the
    library's texts (at most 132 bytes each, decoded as UTF-8).
    """

    mac: bytes
    addresses: List[ipaddress.IPv4Interface] = field(default_factory=list)
    description: str = ""
    name: str = ""


def computer_id(tag: int = 0, library: Optional[Library] = None) -> bytes:
    """The 11 identity bytes for tag (0 to 255).

    Bytes 0-3 are the disk serial or the volume serial, byte 4 is the tag,
    bytes 5-10 the averaged Ethernet MAC when no disk serial was read, and
    0 where no source wrote. Raises NotAnsweredError when the library
    answers that no source could be read, ValueError for a tag outside a byte.
    """
    if not 0 <= tag <= 255:
        raise ValueError(f"tag must be 0 to 255, not {tag}")
    record = ComputerIDRecord()
    if (library or load_library()).GetComputerID(ctypes.byref(record), tag) != 1:
        raise NotAnsweredError("GetComputerID answered 0: no source of the identity could be read")
    return bytes(ctypes.string_at(ctypes.addressof(record), ctypes.sizeof(record)))


def _text(raw: bytes) -> str:
    return raw[:TEXT_BYTES].split(b"\0", 1)[0].decode("utf-8", errors="replace")


def _interfaces(record: NameAndMACRecord) -> List[ipaddress.IPv4Interface]:
    out = []
    for ip, mask in zip(record.ip, record.mask):
        if ip == 0:  # unused slots, and "0.0.0.0" for an adapter without one
            continue
        try:
            out.append(ipaddress.IPv4Interface(
                (ipaddress.IPv4Address(ip), str(ipaddress.IPv4Address(mask)))))
        except ValueError:  # a mask that is not a prefix keeps the address alone
            out.append(ipaddress.IPv4Interface(ipaddress.IPv4Address(ip)))
    return out


def _adapter(record: NameAndMACRecord) -> Adapter:
    return Adapter(
        mac=bytes(record.mac[:6]),
        addresses=_interfaces(record),
        description=_text(bytes(record.description)),
        name=_text(bytes(record.name)),
    )


def adapters(library: Optional[Library] = None) -> List[Adapter]:
    """The Ethernet adapters, in the library's order (empty when there are none).

    Counts, then fills an array with spare records, and counts again when
    adapters appeared faster than the spare allows; raises RuntimeError when
    the count keeps growing. The array ends at a page without access: a
    library that writes past it ends the process with a fault rather than
    damage Python's memory.
    """
    chosen = library or load_library()
    count = ctypes.c_int32(0)
    chosen.GetNameAndMAC(None, ctypes.byref(count))
    for _ in range(TRIES):
        room = max(count.value, 0) + SPARE_RECORDS
        filled = ctypes.c_int32(0)
        with guarded_array(NameAndMACRecord, room) as records:
            chosen.GetNameAndMAC(records, ctypes.byref(filled))
            if filled.value <= room:
                return [_adapter(records[i]) for i in range(max(filled.value, 0))]
        count = filled  # grew past the room: ask with the larger count
    raise RuntimeError("the adapter count kept growing between the calls")


def _value(address: Address) -> int:
    """The address with the first octet most significant."""
    return int(ipaddress.IPv4Address(address))


def local_mac(address: Address, library: Optional[Library] = None) -> Optional[bytes]:
    """The 6-byte MAC of the local Ethernet adapter with that address (0: the
    first one), or None when no local adapter has it."""
    mac = (ctypes.c_ubyte * 8)()
    if (library or load_library()).GetIPMAC(_value(address), mac) != 1:
        return None
    return bytes(mac[:6])


def remote_mac(address: Address, library: Optional[Library] = None) -> Optional[bytes]:
    """The neighbour's 6-byte MAC, resolved by ARP, or None when nobody
    answered (or the address is on no adapter's subnet)."""
    network_order = int.from_bytes(_value(address).to_bytes(4, "big"), "little")
    mac = (ctypes.c_ubyte * 6)()
    if (library or load_library()).GetReMoteIPMAC(network_order, mac) != 1:
        return None
    return bytes(mac)
