#!/usr/bin/env python3
"""Packs a skin folder into the ZIP archive that the client carries as resource ZIPRES/101.

Every regular file below the folder becomes one deflated entry named by its path relative
to the folder, with forward slashes. The archive is the same byte for byte on every run and
machine: entries are sorted by name and carry a fixed time, fixed attributes and no extra
fields. Usage:
    make_skin_zip.py SKIN_FOLDER OUTPUT.zip
"""
import os
import sys
import zipfile

FIXED_TIME = (2020, 1, 1, 0, 0, 0)
HOST_MSDOS = 0
ATTRIBUTE_ARCHIVE = 0x20


def skin_files(folder):
    names = []
    for root, dirs, files in os.walk(folder):
        dirs.sort()
        for name in files:
            path = os.path.join(root, name)
            if os.path.isfile(path):
                names.append(os.path.relpath(path, folder).replace(os.sep, "/"))
    return sorted(names)


def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    folder, output = argv[1], argv[2]
    if not os.path.isdir(folder):
        sys.stderr.write("make_skin_zip: no such folder: %s\n" % folder)
        return 1
    temporary = output + ".tmp"
    with zipfile.ZipFile(temporary, "w") as archive:
        for name in skin_files(folder):
            info = zipfile.ZipInfo(name, FIXED_TIME)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.create_system = HOST_MSDOS
            info.external_attr = ATTRIBUTE_ARCHIVE
            with open(os.path.join(folder, name), "rb") as source:
                archive.writestr(info, source.read(), compresslevel=9)
    os.replace(temporary, output)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
