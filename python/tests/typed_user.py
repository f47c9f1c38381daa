"""A small typed user of the package, held to mypy --strict by the tests."""

import ipaddress
from typing import List, Optional

import vornix


def describe() -> List[str]:
    lines: List[str] = []
    identity: bytes = vornix.computer_id(tag=7)
    lines.append(identity.hex(" "))
    for adapter in vornix.adapters():
        first: Optional[ipaddress.IPv4Interface] = adapter.addresses[0] if adapter.addresses else None
        mac: Optional[bytes] = vornix.local_mac(first.ip) if first is not None else None
        lines.append(f"{adapter.name} {adapter.mac.hex('-')} {mac!r} {adapter.description}")
    neighbour: Optional[bytes] = vornix.remote_mac("192.0.2.1")
    lines.append(repr(neighbour))
    lines.append(vornix.library_path())
    return lines


def load_or_say() -> str:
    try:
        library: vornix.Library = vornix.load_library()
    except vornix.LibraryNotFoundError as error:
        return str(error)
    return repr(library)


if __name__ == "__main__":
    print("\n".join(describe()))
