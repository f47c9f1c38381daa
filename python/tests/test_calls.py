"""The package against the real library, and the count-to-fill window."""

import ctypes
import ipaddress

import pytest

import vornix
from vornix.records import ComputerIDRecord, NameAndMACRecord


def test_records_match_the_c_layout():
    assert ctypes.sizeof(ComputerIDRecord) == 11
    assert ComputerIDRecord.tag.offset == 4 and ComputerIDRecord.mac.offset == 5
    assert ctypes.sizeof(NameAndMACRecord) == 560
    offsets = {name: getattr(NameAndMACRecord, name).offset
               for name in ("mac", "ip", "mask", "description", "name")}
    assert offsets == {"mac": 0, "ip": 8, "mask": 24, "description": 40, "name": 300}


@pytest.mark.parametrize("tag", [0, 7, 255])
def test_computer_id_is_eleven_bytes_with_the_tag(tag):
    got = vornix.computer_id(tag)
    assert len(got) == 11 and got[4] == tag


@pytest.mark.parametrize("tag", [-1, 256])
def test_computer_id_refuses_a_tag_outside_a_byte(tag):
    with pytest.raises(ValueError):
        vornix.computer_id(tag)


class SilentLibrary:
    """GetComputerID that answers 0 (no source) and writes nothing but the tag."""

    def GetComputerID(self, record, tag):
        record._obj.tag = tag
        return 0


def test_computer_id_raises_when_no_source_answered():
    with pytest.raises(vornix.NotAnsweredError):
        vornix.computer_id(5, SilentLibrary())


def test_adapters_agree_with_local_mac():
    for adapter in vornix.adapters():
        assert len(adapter.mac) == 6
        assert all(isinstance(a, ipaddress.IPv4Interface) for a in adapter.addresses)
        for address in adapter.addresses:
            assert vornix.local_mac(address.ip) == adapter.mac


class GrowingLibrary:
    """GetNameAndMAC whose adapter list grows by `growth` at each call, as
    when links appear between the counting and the filling call."""

    def __init__(self, start, growth):
        self.adapters = start
        self.growth = growth
        self.rooms = []

    def GetNameAndMAC(self, records, count):
        self.adapters += self.growth
        count._obj.value = self.adapters
        if records is None:
            return 1
        room = len(records)
        self.rooms.append(room)
        for i in range(min(self.adapters, room)):  # never past the array here
            records[i].mac[0] = i + 1
            records[i].name = b"veth%d" % i
        return 1


def test_adapters_that_appear_between_the_calls_are_kept():
    library = GrowingLibrary(start=2, growth=1)
    got = vornix.adapters(library)
    assert [a.name for a in got] == ["veth0", "veth1", "veth2", "veth3"]
    assert library.rooms == [3 + vornix.calls.SPARE_RECORDS]


def test_growth_of_exactly_the_spare_records_fills_at_once():
    spare = vornix.calls.SPARE_RECORDS
    library = GrowingLibrary(start=0, growth=spare)  # counts spare, fills twice that
    got = vornix.adapters(library)
    assert [a.name for a in got] == ["veth%d" % i for i in range(2 * spare)]
    assert library.rooms == [2 * spare]


def test_a_count_past_the_spare_records_is_asked_again():
    library = GrowingLibrary(start=1, growth=vornix.calls.SPARE_RECORDS + 5)
    with pytest.raises(RuntimeError):
        vornix.adapters(library)
    assert len(library.rooms) == vornix.calls.TRIES
    assert library.rooms == sorted(library.rooms) and library.rooms[0] < library.rooms[-1]


OVERRUN_HOST = """
import ctypes, sys
import vornix

class OverrunLibrary:
    # A fill that writes one record more than the array holds, as the real
    # filling call does when adapters appear between the two calls.
    def GetNameAndMAC(self, records, count):
        if records is None:
            count._obj.value = 1
            return 1
        room = len(records)
        ctypes.memset(ctypes.addressof(records), 0x41, (room + 1) * ctypes.sizeof(records[0]))
        count._obj.value = room + 1
        return 1

vornix.adapters(OverrunLibrary())
print("survived")
"""


def test_a_fill_past_the_array_faults_instead_of_writing_on():
    import os
    import signal
    import subprocess
    import sys
    env = dict(os.environ, PYTHONPATH=os.pathsep.join(sys.path))
    done = subprocess.run([sys.executable, "-c", OVERRUN_HOST], env=env,
                          capture_output=True, text=True, check=False)
    assert done.returncode == -signal.SIGSEGV, (done.returncode, done.stdout, done.stderr)
    assert "survived" not in done.stdout
