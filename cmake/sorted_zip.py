#!/usr/bin/env python3
"""Writes a zip of every file under PARENT/TOP, the same bytes every time.

Usage: sorted_zip.py ZIP PARENT TOP EPOCH

Members are named TOP/... relative to PARENT, sorted, dated at EPOCH (UTC),
with the files' permission bits and nothing else of the file system: no
extra fields (access or change times, owners), no folder entries.
"""
import os
import sys
import time
import zipfile

ZIP_EPOCH = 315532800  # 1980-01-01, the earliest date a zip can hold


def member_names(parent, top):
    names = []
    for folder, _, files in os.walk(os.path.join(parent, top)):
        for name in files:
            names.append(os.path.relpath(os.path.join(folder, name), parent).replace(os.sep, "/"))
    return sorted(names)


def main(zip_path, parent, top, epoch):
    date = time.gmtime(max(int(epoch), ZIP_EPOCH))[:6]
    with zipfile.ZipFile(zip_path, "w") as archive:
        for name in member_names(parent, top):
            path = os.path.join(parent, name)
            info = zipfile.ZipInfo(name, date)
            info.create_system = 3  # Unix, so the permission bits count
            info.external_attr = (0o100000 | (os.stat(path).st_mode & 0o777)) << 16
            info.compress_type = zipfile.ZIP_DEFLATED
            with open(path, "rb") as data:
                archive.writestr(info, data.read(), compresslevel=9)


if __name__ == "__main__":
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    main(*sys.argv[1:])
