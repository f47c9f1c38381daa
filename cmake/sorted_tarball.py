#!/usr/bin/env python3
"""Writes a .tar.gz of everything under PARENT/TOP, the same bytes every time.

Usage: sorted_tarball.py TARBALL PARENT TOP EPOCH

Members are TOP and what it holds, named relative to PARENT, sorted, dated
at EPOCH, owned by 0:0 without user or group names, with modes 0755 for
folders and executables and 0644 for other files; symbolic links stay
links. The gzip header carries no name and no date.
"""
import gzip
import os
import sys
import tarfile


def member_names(parent, top):
    names = [top]
    for folder, folders, files in os.walk(os.path.join(parent, top)):
        for name in folders + files:
            names.append(os.path.relpath(os.path.join(folder, name), parent).replace(os.sep, "/"))
    return sorted(names)


def member(parent, name, epoch):
    path = os.path.join(parent, name)
    info = tarfile.TarInfo(name)
    info.mtime = epoch
    info.uid = info.gid = 0
    info.uname = info.gname = ""
    if os.path.islink(path):
        info.type, info.linkname, info.mode = tarfile.SYMTYPE, os.readlink(path), 0o777
        return info, None
    if os.path.isdir(path):
        info.type, info.mode = tarfile.DIRTYPE, 0o755
        return info, None
    info.mode = 0o755 if os.stat(path).st_mode & 0o111 else 0o644
    info.size = os.path.getsize(path)
    return info, path


def main(tarball, parent, top, epoch):
    with open(tarball, "wb") as out, \
            gzip.GzipFile(filename="", mode="wb", fileobj=out, mtime=0, compresslevel=9) as zipped, \
            tarfile.open(fileobj=zipped, mode="w", format=tarfile.GNU_FORMAT) as archive:
        for name in member_names(parent, top):
            info, path = member(parent, name, int(epoch))
            if path is None:
                archive.addfile(info)
            else:
                with open(path, "rb") as data:
                    archive.addfile(info, data)


if __name__ == "__main__":
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    main(*sys.argv[1:])
