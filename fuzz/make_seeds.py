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
    machine_file_seeds()


def elf_image(segments, phoff=64, size=4096):
    """A 64-bit little-endian ELF header (its kind is set by the target),
    its program headers, zero-filled to size bytes."""
    header = b"\x7fELF\x02\x01\x01" + bytes(9)
    header += struct.pack("<HHIQQQIHHHHHH", 3, 62, 1, 0, phoff, 0, 0, 64, 56, len(segments),
                          64, 0, 0)
    table = b"".join(struct.pack("<IIQQQQQQ", kind, 5, offset, 0, 0, filesz, filesz, 4096)
                     for kind, offset, filesz in segments)
    image = bytearray(max(size, 64 + len(table)))
    image[:64] = header
    if phoff == 64:
        image[64:64 + len(table)] = table
    return bytes(image[:size])


def machine_file_seeds():
    """The parsers of machine files: lines and entries as machines write
    them, and the inputs that found faults, kept as regression cases."""
    mountinfo = [
        b"32 2 254:0 / / rw,relatime - ext4 /dev/vda rw,discard",
        b"28 1 0:35 /@ / rw shared:1 master:2 - btrfs /dev/mapper/vg-root rw,subvol=/@",
        b"40 28 0:41 / /mnt/with\\040blank rw - vfat /dev/disk/by-uuid/12AB-CDEF rw",
        b"28 1 0:35 /@ /mnt rw - btrfs /dev/vd",
        b"/mnt/a b\xffoverlay\xffsh",
    ]
    for n, line in enumerate(mountinfo):
        write("mount_table_fuzz", f"line_{n}", line)
    texts = [b"21 1 0:19 / /proc rw - proc proc rw\n" * 20,
             b"x" * 5000 + b"\nshort\n\n" + b"y" * 4096,
             b"z" * 4095 + b"\n" + b"w" * 4097 + b"\n",
             b"no newline at the end"]
    for n, text in enumerate(texts):
        write("line_reader_fuzz", f"text_{n}", text)
    entries = [b"S:disk/by-id/scsi-SVMware_Virtual_disk_6000c29\nE:ID_SERIAL=VMware_6000c29\n"
               b"E:ID_SERIAL_SHORT=6000c29\nG:systemd\n",
               b"E:ID_SERIAL_SHORT=   \nE:ID_SERIAL_SHORT=second\n",
               b"I:123\n" + b"E" * 5000 + b"E:ID_SERIAL_SHORT=cut\n"]
    for n, entry in enumerate(entries):
        write("udev_database_fuzz", f"entry_{n}", entry)
    links = [b"\x02\x02\x00\x00\x00\x06\x02\x00\x5e\x10\xffignored\xff\xff"
             b"pci:v00008086d000015B8sv00008086sd00000000bc02sc00i00\n\xff0bda\n\xff8153\n",
             b"\x03\x05\x00\x00\x00\x06\x02\x00\x5e\x10\xff\xff\xffpci:v1\xff0bda\n\xff8153\n",
             b"\x01\x07\x00\x00\x00\x06\x02\x00\x5e\x10\xff7\n\xff02:00:5e:10:00:07\n\xff"
             b"pci:v2\xff\xffFFFFFFFFFFFFFFFFFF\n"]
    for n, data in enumerate(links):
        write("sysfs_link_fuzz", f"attributes_{n}", data)
    paths = [b"sys/block/sda\0../devices/pci0000:00/0000:00:1f.2/ata1/host0/target0:0:0/0:0:0:0/block/sda",
             b"sys/class/block/dm-0/slaves/vda2\0../../../../devices/./virtio1//block/vda/vda2",
             b"sys/dev/block/8:1\0/sys/devices/../../../..",
             b"a\0" + b"../" * 40 + b"b/" * 600]
    for n, data in enumerate(paths):
        write("sys_path_fuzz", f"link_{n}", data)
    write("elf_extent_fuzz", "whole", elf_image([(1, 0, 4096), (1, 2048, 2048)]))
    write("elf_extent_fuzz", "cut_short", elf_image([(1, 0, 8192)]))
    # p_offset + p_filesz wraps past 2^64 to 0x1000: judged whole before the fix.
    write("elf_extent_fuzz", "wrapping_segment", elf_image([(1, 2**64 - 0x1000, 0x2000)]))
    write("elf_extent_fuzz", "table_past_the_end", elf_image([(1, 0, 16)], phoff=4090))
    names = [bytes(range(16)) + b"/12AB-CDEF/0000-0000~/abcd-ef01",
             b"\x12\x34\x56\x78\x9a\xbc\xde\xf0\x0f\xed\xcb\xa9\x87\x65\x43\x21/"
             b"12345678-9abc-def0-0fed-cba987654321/1234-567/1234-5678x/G234-5678"]
    for n, data in enumerate(names):
        write("volume_id_fuzz", f"names_{n}", data)
    # The field size (byte 0, plus one) then the text.
    fields = [b"\x07123456\xc3\xa9", b"\x07123456\xf8xyz", b"\x0412\xf0\x9f\x98\x80",
              b"\x83" + "\u00e9".encode() * 70 + b"\xe2\x82\xac", b"\x04\x80\x80\x80\x80\x80"]
    for n, data in enumerate(fields):
        write("utf8_field_fuzz", f"text_{n}", data)


if __name__ == "__main__":
    main()
