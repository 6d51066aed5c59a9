#!/usr/bin/env python3
"""Writes a trailer into a built client, in place, replacing any trailer it already has.

    stamp_trailer.py <client.exe> <login-url> [<service-url>]

The build runs this after linking, so the client it produces carries the default addresses.
The rules are those of the operator's trailer-stamp tool: the trailer starts right after the
raw data of the sections (the optional header's size is taken from the file header, so
PE32 and PE32+ are both read right), it is the addresses joined by "|" with a closing "|"
when there is only one, addresses are non-empty ASCII without "|", and it is at most 256
bytes. Running it again on a stamped file gives the same file.
"""
import os
import struct
import sys

TRAILER_MAX_BYTES = 256


class StampError(Exception):
    pass


def trailer_offset(image):
    """The offset of the first byte after the raw data of the sections of a PE image."""
    if len(image) < 0x40 or image[:2] != b"MZ":
        raise StampError('not a PE executable: it has no "MZ" header')
    pe = struct.unpack_from("<I", image, 0x3C)[0]
    if pe + 24 > len(image) or image[pe:pe + 4] != b"PE\0\0":
        raise StampError("not a PE executable: it has no PE signature")
    count = struct.unpack_from("<H", image, pe + 6)[0]
    table = pe + 24 + struct.unpack_from("<H", image, pe + 20)[0]
    if count == 0:
        raise StampError("not a PE executable: it has no sections")
    if table + count * 40 > len(image):
        raise StampError("not a PE executable: its section table lies outside the file")
    end = 0
    for i in range(count):
        raw_size, raw_pointer = struct.unpack_from("<II", image, table + i * 40 + 16)
        if raw_size:
            end = max(end, raw_pointer + raw_size)
    if end == 0:
        raise StampError("not a PE executable: none of its sections has data in the file")
    if end > len(image):
        raise StampError("the file is cut short: its sections end at byte %d but it has %d"
                         % (end, len(image)))
    return end


def compose_trailer(addresses):
    names = ["the login page address", "the customer-service address"]
    for i, address in enumerate(addresses):
        name = names[i] if i < len(names) else "address %d" % (i + 1)
        if not address:
            raise StampError(name + " is empty")
        if "|" in address or "\0" in address:
            raise StampError(name + ' contains "|" or a zero')
        if any(ord(ch) > 0x7F for ch in address):
            raise StampError(name + " contains a character outside ASCII; percent-encode it")
    text = "|".join(addresses) + ("|" if len(addresses) == 1 else "")
    if len(text) > TRAILER_MAX_BYTES:
        raise StampError("the trailer would be %d bytes long; the client reads at most %d"
                         % (len(text), TRAILER_MAX_BYTES))
    return text.encode("ascii")


def stamp_in_place(path, addresses):
    trailer = compose_trailer(addresses)
    with open(path, "rb") as f:
        image = f.read()
    stamped = image[:trailer_offset(image)] + trailer
    if stamped == image:
        return
    temp = "%s.%d.tmp" % (path, os.getpid())
    try:
        with open(temp, "wb") as f:
            f.write(stamped)
        os.chmod(temp, os.stat(path).st_mode)
        os.replace(temp, path)
    finally:
        if os.path.exists(temp):
            os.remove(temp)


def main(argv):
    if len(argv) not in (3, 4):
        sys.stderr.write(__doc__)
        return 2
    try:
        stamp_in_place(argv[1], argv[2:])
    except (StampError, OSError) as error:
        sys.stderr.write("stamp_trailer.py: %s: %s\n" % (argv[1], error))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
