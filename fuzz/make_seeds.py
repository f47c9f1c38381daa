#!/usr/bin/env python3
"""Writes the seed corpora in corpus/<target>/ from the recorded netlink
fixtures of the provider tests and a few hand-picked texts.

Each netlink seed is one received datagram behind the two 32-bit keys the
targets read first: the interface (or address) asked about and, for the
neighbour target, the destination, taken from the datagram itself so that
the seed reaches the parsers' deepest paths."""
import pathlib
import struct

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parent
RECORDINGS = ROOT / "tests/providers/recordings"

RTM_NEWLINK, RTM_NEWADDR, RTM_NEWNEIGH, RTM_NEWNEIGHTBL = 16, 20, 28, 64


def messages(data):
    """(type, payload) of each netlink message in data."""
    offset = 0
    while offset + 16 <= len(data):
        length, kind = struct.unpack_from("=IH", data, offset)
        if length < 16 or offset + length > len(data):
            return
        yield kind, data[offset + 16:offset + length]
        offset += (length + 3) & ~3


def attributes(data):
    """(type, payload) of each attribute in data."""
    offset = 0
    while offset + 4 <= len(data):
        length, kind = struct.unpack_from("=HH", data, offset)
        if length < 4 or offset + length > len(data):
            return
        yield kind & 0x3FFF, data[offset + 4:offset + length]
        offset += (length + 3) & ~3


def keys_of(data):
    """The keys that make the first message of interest match."""
    for kind, payload in messages(data):
        if kind == RTM_NEWLINK:
            return struct.unpack_from("=i", payload, 4)[0] & 0xFFFFFFFF, 0
        if kind == RTM_NEWADDR:
            found = {t: v for t, v in attributes(payload[8:]) if len(v) == 4}
            own = found.get(2, found.get(1))  # IFA_LOCAL, else IFA_ADDRESS
            if own is not None:
                return struct.unpack("=I", own)[0], 0
        if kind == RTM_NEWNEIGH:
            index = struct.unpack_from("=i", payload, 4)[0] & 0xFFFFFFFF
            found = {t: v for t, v in attributes(payload[12:])}
            if len(found.get(1, b"")) == 4:  # NDA_DST
                return index, struct.unpack("=I", found[1])[0]
        if kind == RTM_NEWNEIGHTBL:
            for t, v in attributes(payload[4:]):
                if t != 6:  # NDTA_PARMS
                    continue
                for pt, pv in attributes(v):
                    if pt == 1 and len(pv) == 4 and struct.unpack("=I", pv)[0] != 0:
                        return struct.unpack("=I", pv)[0], 0
    return 0, 0


def datagrams(name):
    for line in (RECORDINGS / f"{name}.hex").read_text().splitlines():
        if line and not line.startswith(("#", "seq ")):
            yield bytes.fromhex(line)


def write(target, name, data):
    folder = HERE / "corpus" / target
    folder.mkdir(parents=True, exist_ok=True)
    (folder / name).write_bytes(data)


def write_netlink(target, name, data):
    write(target, name, struct.pack("=II", *keys_of(data)) + data)


def main():
    for path in sorted(RECORDINGS.glob("*.hex")):
        if path.stem.startswith("adapter_"):
            continue
        target = {"link": "link_messages_fuzz", "addresses": "address_messages_fuzz",
                  "neighbour_tables": "neighbour_settings_fuzz"}.get(path.stem)
        if target is None:
            target = ("route_messages_fuzz" if path.stem.startswith("route")
                      else "neighbour_messages_fuzz")
        for n, data in enumerate(datagrams(path.stem)):
            write_netlink(target, f"{path.stem}_{n}", data)
    # The adapter dumps, each whole, as the listing reads them.
    write_netlink("link_messages_fuzz", "links_dump", b"".join(datagrams("adapter_links")))
    write_netlink("address_messages_fuzz", "addresses_dump",
                  b"".join(datagrams("adapter_addresses")))

    texts = {
        "dotted_quad_fuzz": ["192.168.0.1", "255.255.255.0", "0.0.0.0", "", "10.1",
                             "256.1.1.1", "-1.0.0.0", " 7.8.9.10", "1.2.3.4x", "+5.\t-6.007.99999"],
        "fold_serial_text_fuzz": ["12-34", "A", "1 2", "999999999", "268435456",
                                  "AM12345678", "Z" * 21, "WD-WMAM12345678",
                                  "0123456789" * 4 + "ABCDEFGHIJ", "1" + "-" * 63 + "0" * 70],
        "serial_text_fuzz": ["  WD-WMAM12345678  ", "S3Z9NB0K123456\n", "\0\0 abc \0 def",
                             "X" * 60, " \t\r\n", "7" * 49 + " tail"],
    }
    for target, values in texts.items():
        for n, text in enumerate(values):
            write(target, f"text_{n}", text.encode("latin-1"))
    # FuzzedDataProvider input: any bytes make some adapter list.
    for n, data in enumerate([b"\x00" * 64, bytes(range(256)) * 4, b"10.0.0.1" * 40]):
        write("adapter_walk_fuzz", f"bytes_{n}", data)


if __name__ == "__main__":
    main()
