#!/usr/bin/env python3
"""Writes the ZIP archives that the skin archive reader is tested against.

Archives come from two independent writers, Python's zipfile and Info-ZIP's zip; damaged
ones are made by patching fields of archives these wrote. The payloads go beside them
(payload/<entry name>) so that the tests compare extracted bytes with the originals.
Usage:
    make_test_archives.py OUTPUT_FOLDER
"""
import io
import os
import random
import shutil
import struct
import subprocess
import sys
import warnings
import zipfile

# Times the tests check: zipfile's DOS time, and the Unix times Info-ZIP stores in "UT".
DOS_TIME = (2019, 5, 6, 7, 8, 10)
UNIX_MTIME = 1623760496  # 2021-06-15 12:34:56 UTC
UNIX_ATIME = 1600000000  # 2020-09-13 12:26:40 UTC

LOGIN_XML = (b'<?xml version="1.0" encoding="utf-8"?>\n'
             b'<Window size="1250,750" caption="0,0,0,32">\n'
             b'  <VerticalLayout name="root" />\n'
             b'</Window>\n')
DIALOG_XML = (b'<?xml version="1.0" encoding="utf-8"?>\n'
              b'<Window size="400,300"><Button name="ok" /></Window>\n')


def big_payload():
    # Several compressed blocks of 16 KiB: incompressible bytes around compressible text.
    rng = random.Random(20240611)
    noise = bytes(rng.getrandbits(8) for _ in range(90000))
    text = b"".join(b"line %06d of the skin picture stand-in\n" % i for i in range(6000))
    return noise[:45000] + text + noise[45000:]


PAYLOADS = {
    "login.xml": LOGIN_XML,
    "images/close_n.png": big_payload(),
    "empty.txt": b"",
    "Docs/ReadMe.TXT": b"Read me: the skin's documents live in this archive.\n",
}


def zipfile_archive(method, entries=None, comment=b"", directories=("images/",)):
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w") as archive:
        for name in directories:
            info = zipfile.ZipInfo(name, DOS_TIME)
            info.external_attr = (0o40755 << 16) | 0x10
            archive.writestr(info, b"")
        for name, data in (PAYLOADS if entries is None else entries).items():
            info = zipfile.ZipInfo(name, DOS_TIME)
            info.compress_type = method
            info.external_attr = 0o100644 << 16
            archive.writestr(info, data)
        archive.comment = comment
    return buffer.getvalue()


def central_directory(data):
    """Yields (offset of the central header, name) for every entry."""
    end = data.rindex(b"PK\x05\x06")
    count, size, offset = struct.unpack_from("<HII", data, end + 10)
    at = end - size
    for _ in range(count):
        assert data[at:at + 4] == b"PK\x01\x02"
        name_length, extra_length, comment_length = struct.unpack_from("<HHH", data, at + 28)
        yield at, data[at + 46:at + 46 + name_length]
        at += 46 + name_length + extra_length + comment_length


def headers_of(data, name):
    """Offsets of the local and the central header of the entry called name."""
    for central, entry_name in central_directory(data):
        if entry_name == name:
            (local,) = struct.unpack_from("<I", data, central + 42)
            return local, central
    raise KeyError(name)


def data_offset(data, local):
    name_length, extra_length = struct.unpack_from("<HH", data, local + 26)
    return local + 30 + name_length + extra_length


def patch(data, offset, fmt, *values):
    out = bytearray(data)
    struct.pack_into(fmt, out, offset, *values)
    return bytes(out)


def with_method(data, name, method, local_too=True):
    local, central = headers_of(data, name)
    data = patch(data, central + 10, "<H", method)
    return patch(data, local + 8, "<H", method) if local_too else data


def with_compressed_size(data, name, size):
    local, central = headers_of(data, name)
    data = patch(data, central + 20, "<I", size)
    return patch(data, local + 18, "<I", size)


def with_name_bytes(data, old, new):
    assert len(old) == len(new)
    local, central = headers_of(data, old)
    out = bytearray(data)
    out[local + 30:local + 30 + len(new)] = new
    out[central + 46:central + 46 + len(new)] = new
    return bytes(out)


def info_zip(stage, output, *options):
    """Runs Info-ZIP's zip over the staged files; '-' as output streams to standard output."""
    if shutil.which("zip") is None:
        sys.exit("make_test_archives: Info-ZIP's zip is not installed")
    names = sorted(os.path.relpath(os.path.join(root, f), stage).replace(os.sep, "/")
                   for root, _, files in os.walk(stage) for f in files)
    if output == "-":
        return subprocess.run(["zip", "-q", *options, "-"] + names, cwd=stage, check=True,
                              stdout=subprocess.PIPE).stdout
    target = os.path.abspath(output)
    if os.path.exists(target):
        os.remove(target)
    subprocess.run(["zip", "-q", "-r", *options, target, "."], cwd=stage, check=True)
    with open(target, "rb") as f:
        return f.read()


def stage_payloads(stage):
    if os.path.isdir(stage):
        shutil.rmtree(stage)
    for name, data in PAYLOADS.items():
        path = os.path.join(stage, *name.split("/"))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
        os.utime(path, (UNIX_ATIME, UNIX_MTIME))


def main(argv):
    if len(argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    out = argv[1]
    os.makedirs(os.path.join(out, "payload"), exist_ok=True)
    archives = {}

    for name, data in PAYLOADS.items():
        path = os.path.join(out, "payload", *name.split("/"))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)

    deflated = zipfile_archive(zipfile.ZIP_DEFLATED)
    archives["zipfile-deflated.zip"] = deflated
    archives["zipfile-stored.zip"] = zipfile_archive(zipfile.ZIP_STORED)
    archives["empty-archive.zip"] = zipfile_archive(zipfile.ZIP_DEFLATED, {}, directories=())
    # Data in front of an archive whose offsets do not count it, as in a self-extractor.
    archives["prefixed.zip"] = b"MZ" + bytes(range(256)) * 20 + deflated
    archives["comment-65513.zip"] = zipfile_archive(zipfile.ZIP_DEFLATED, comment=b"c" * 65513)
    archives["comment-65535.zip"] = zipfile_archive(zipfile.ZIP_DEFLATED, comment=b"c" * 65535)

    # Damaged entries; the other entries of each archive stay sound.
    archives["method12.zip"] = with_method(deflated, b"login.xml", 12)
    archives["method-mismatch.zip"] = with_method(deflated, b"login.xml", 0, local_too=False)
    big = b"images/close_n.png"
    local, _ = headers_of(deflated, big)
    archives["corrupt-deflate.zip"] = patch(deflated, data_offset(deflated, local), "<B", 0xFF)
    (compressed,) = struct.unpack_from("<I", deflated, local + 18)
    archives["truncated-deflate.zip"] = with_compressed_size(deflated, big, compressed // 2)
    stored = archives["zipfile-stored.zip"]
    local, _ = headers_of(stored, b"login.xml")
    at = data_offset(stored, local) + 10
    archives["crc-mismatch.zip"] = patch(stored, at, "<B", stored[at] ^ 0x01)

    # Names: case twins, a duplicate, a back slash kept in the name, a byte above 127.
    names = zipfile_archive(zipfile.ZIP_DEFLATED, {
        "CASE.txt": b"upper", "case.txt": b"lower", "dup.txt": b"first",
        "images\\back.png": b"back slash", "caf_.txt": b"high byte"}, directories=())
    buffer = io.BytesIO(names)
    with zipfile.ZipFile(buffer, "a") as archive:
        with warnings.catch_warnings():
            warnings.simplefilter("ignore")
            archive.writestr(zipfile.ZipInfo("dup.txt", DOS_TIME), b"second")
    # Patched last: zipfile would rewrite such a name as UTF-8.
    archives["names.zip"] = with_name_bytes(buffer.getvalue(), b"caf_.txt", b"caf\xe9.txt")

    # Descriptions: entries of different times, one whose extra field is longer than most (a
    # block of padding before its "UT" time) and one whose name is longer than a description
    # holds.
    described = io.BytesIO()
    with zipfile.ZipFile(described, "w") as archive:
        archive.writestr(zipfile.ZipInfo("early.txt", (2001, 2, 3, 4, 5, 6)), b"early")
        archive.writestr(zipfile.ZipInfo("late.txt", (2022, 11, 12, 13, 14, 16)), b"late")
        info = zipfile.ZipInfo("padded.txt", DOS_TIME)
        info.extra = (struct.pack("<HH", 0xCAFE, 96) + bytes(96) +
                      struct.pack("<HHBI", 0x5455, 5, 1, 1623760496))
        archive.writestr(info, b"padded")
        archive.writestr(zipfile.ZipInfo("n" * 300 + ".txt", DOS_TIME), b"long")
    archives["described.zip"] = described.getvalue()

    # A small archive of one stored and one deflated entry, for damaging every byte.
    small = io.BytesIO()
    with zipfile.ZipFile(small, "w") as archive:
        archive.writestr(zipfile.ZipInfo("a.xml", DOS_TIME), LOGIN_XML, zipfile.ZIP_DEFLATED)
        archive.writestr(zipfile.ZipInfo("b.txt", DOS_TIME), b"short", zipfile.ZIP_STORED)
    archives["small.zip"] = small.getvalue()

    # The documents that the markup loader reads from an archive.
    skin = zipfile_archive(zipfile.ZIP_DEFLATED, {
        "login.xml": LOGIN_XML, "skin/sub/dialog.xml": DIALOG_XML, "empty.xml": b"",
        "broken.xml": DIALOG_XML}, directories=())
    archives["skin-test.zip"] = with_method(skin, b"broken.xml", 12)

    for name, data in archives.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)

    # Info-ZIP: with "UT" times, stored, streamed (sizes in data descriptors), and moved
    # behind a prefix with its offsets adjusted (-A).
    stage = os.path.join(out, "stage")
    stage_payloads(stage)
    info_zip(stage, os.path.join(out, "infozip.zip"))
    info_zip(stage, os.path.join(out, "infozip-stored.zip"), "-0")
    with open(os.path.join(out, "infozip-stream.zip"), "wb") as f:
        f.write(info_zip(stage, "-", "-fd"))
    adjusted = os.path.join(out, "infozip-adjusted.zip")
    with open(os.path.join(out, "infozip.zip"), "rb") as f:
        plain = f.read()
    with open(adjusted, "wb") as f:
        f.write(b"#!prefix\n" * 300 + plain)
    subprocess.run(["zip", "-q", "-A", adjusted], check=True)
    shutil.rmtree(stage)

    with open(os.path.join(out, "not-a-zip.bin"), "wb") as f:
        f.write(bytes(random.Random(7).getrandbits(8) for _ in range(5000)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
