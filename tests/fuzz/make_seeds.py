#!/usr/bin/env python3
"""Writes the generated seeds of the fuzz targets: the project's documents in every
encoding the parser reads, small skin archives as two writers make them, pictures in every
format the picture loader decodes, and whole executables that carry the configuration
resource and a trailer.

Usage:
    make_seeds.py SOURCE_FOLDER OUTPUT_FOLDER
Each target's seeds go to OUTPUT_FOLDER/<target>/. Everything is deterministic, so that
the fuzz driver's input numbers mean the same inputs on every machine.
"""
import io
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zipfile
import zlib

DOS_TIME = (2019, 5, 6, 7, 8, 10)
SMALL_PICTURE = 16 * 1024


def write(folder, name, data):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def read(path):
    with open(path, "rb") as f:
        return f.read()


# ---------------------------------------------------------------- markup

def markup_seeds(source, out):
    documents = {
        "config": read(os.path.join(source, "resources", "config.xml")),
        "login": read(os.path.join(source, "resources", "skin", "login.xml")),
        "web": read(os.path.join(source, "resources", "skin", "loginWebWnd.xml")),
    }
    for name, data in documents.items():
        text = data.decode("utf-8-sig")
        write(out, name + "-utf8-bom.xml", b"\xef\xbb\xbf" + text.encode("utf-8"))
        write(out, name + "-utf8.xml", text.encode("utf-8"))
        write(out, name + "-utf16le.xml", b"\xff\xfe" + text.encode("utf-16-le"))
        write(out, name + "-utf16be.xml", b"\xfe\xff" + text.encode("utf-16-be"))
        # The system code page of a Chinese Windows, for the ANSI path.
        write(out, name + "-gbk.xml", text.encode("gbk", "replace"))
    write(out, "entities.xml", b"<a b=\"&amp;&lt;&gt;&quot;&apos;&#65;&x\">t&amp;t<c/></a>")
    write(out, "nested.xml", b"<a>" * 40 + b"</a>" * 40)
    write(out, "attributes.xml", b"<a " + b" ".join(b"a%d=\"%d\"" % (i, i) for i in range(70)) + b"/>")


# ---------------------------------------------------------------- archives

def zipfile_archive(entries, method, comment=b""):
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w") as archive:
        for name, data in entries:
            info = zipfile.ZipInfo(name, DOS_TIME)
            info.compress_type = method
            info.external_attr = 0o100644 << 16
            archive.writestr(info, data)
        archive.comment = comment
    return buffer.getvalue()


class Unseekable(io.RawIOBase):
    """A stream zipfile cannot seek in, so that it writes data descriptors."""

    def __init__(self):
        self.data = bytearray()

    def writable(self):
        return True

    def write(self, b):
        self.data += b
        return len(b)


def streamed_archive(entries):
    stream = Unseekable()
    with zipfile.ZipFile(stream, "w", zipfile.ZIP_DEFLATED) as archive:
        for name, data in entries:
            with archive.open(zipfile.ZipInfo(name, DOS_TIME), "w") as f:
                f.write(data)
    return bytes(stream.data)


def info_zip(entries, *options):
    if shutil.which("zip") is None:
        return None
    with tempfile.TemporaryDirectory() as stage:
        for name, data in entries:
            path = os.path.join(stage, *name.split("/"))
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as f:
                f.write(data)
            os.utime(path, (1600000000, 1623760496))
        names = sorted(name for name, _ in entries)
        return subprocess.run(["zip", "-q", *options, "-"] + names, cwd=stage, check=True,
                              stdout=subprocess.PIPE).stdout


def zip_seeds(source, out):
    skin = os.path.join(source, "resources", "skin")
    entries = [(name, read(os.path.join(skin, name))) for name in
               ("login.xml", "loginWebWnd.xml", "minibtn.png", "closebtn.png")]
    entries.append(("images/sub/a.txt", b"a" * 300))
    write(out, "skin-deflated.zip", zipfile_archive(entries, zipfile.ZIP_DEFLATED))
    write(out, "skin-stored.zip", zipfile_archive(entries, zipfile.ZIP_STORED))
    write(out, "skin-comment.zip", zipfile_archive(entries[:2], zipfile.ZIP_DEFLATED, b"note" * 10))
    write(out, "skin-prefixed.zip", b"MZ" + bytes(range(256)) + zipfile_archive(entries[:2], zipfile.ZIP_DEFLATED))
    write(out, "skin-descriptors.zip", streamed_archive(entries[:3]))
    write(out, "empty.zip", zipfile_archive([], zipfile.ZIP_STORED))
    write(out, "one-empty-entry.zip", zipfile_archive([("e.txt", b"")], zipfile.ZIP_STORED))
    for name, options in (("infozip.zip", ()), ("infozip-stored.zip", ("-0",)),
                          ("infozip-stream.zip", ("-fd",))):
        data = info_zip(entries[:3], *options)
        if data is not None:
            write(out, name, data)


# ---------------------------------------------------------------- pictures

PIXELS = [  # 3 x 2, straight RGBA
    (255, 0, 0, 255), (0, 255, 0, 128), (0, 0, 255, 0),
    (255, 0, 255, 255), (255, 255, 255, 255), (10, 20, 30, 40),
]
W, H = 3, 2


def bmp(bits, top_down=False, bitfields=False):
    rows = []
    palette = b""
    if bits == 8:
        colours = sorted(set(p[:3] for p in PIXELS))
        palette = b"".join(bytes((b, g, r, 0)) for r, g, b in colours)
    for y in range(H):
        row = bytearray()
        for x in range(W):
            r, g, b, a = PIXELS[y * W + x]
            if bits == 24:
                row += bytes((b, g, r))
            elif bits == 32:
                row += bytes((b, g, r, a))
            else:
                row.append(colours.index((r, g, b)))
        while len(row) % 4:
            row.append(0)
        rows.append(bytes(row))
    if not top_down:
        rows.reverse()
    data = b"".join(rows)
    header_size = 108 if bitfields else 40
    info = struct.pack("<IiiHHIIiiII", header_size, W, -H if top_down else H, 1, bits,
                       3 if bitfields else 0, len(data), 2835, 2835,
                       len(palette) // 4, 0)
    if bitfields:
        info += struct.pack("<IIII", 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000)
        info += b"BGRs" + bytes(36) + bytes(12)
    offset = 14 + len(info) + len(palette)
    return b"BM" + struct.pack("<IHHI", offset + len(data), 0, 0, offset) + info + palette + data


def gif(transparent=False, frames=1):
    colours = [(255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 0, 255)]
    indices = [0, 1, 2, 3, 0, 1]
    out = bytearray(b"GIF89a" + struct.pack("<HHBBB", W, H, 0x81, 0, 0))
    for c in colours:
        out += bytes(c)
    for frame in range(frames):
        if transparent:
            out += b"\x21\xf9\x04" + bytes((0x01 | (2 << 2), 10, 0, 3)) + b"\x00"
        out += b"," + struct.pack("<HHHHB", 0, 0, W, H, 0)
        # LZW with a clear code before every pixel keeps every code three bits wide.
        codes = []
        for i in indices[frame:] + indices[:frame]:
            codes += [4, i]
        codes.append(5)
        bits = 0
        count = 0
        packed = bytearray()
        for code in codes:
            bits |= code << count
            count += 3
            while count >= 8:
                packed.append(bits & 0xFF)
                bits >>= 8
                count -= 8
        if count:
            packed.append(bits & 0xFF)
        out += b"\x02" + bytes((len(packed),)) + packed + b"\x00"
    return bytes(out + b";")


def psd(rle=False, alpha=True):
    channels = 4 if alpha else 3
    out = bytearray(b"8BPS" + struct.pack(">H6xHIIHH", 1, channels, H, W, 8, 3))
    out += struct.pack(">III", 0, 0, 0)
    planes = [bytes(p[c] for p in PIXELS) for c in range(channels)]
    if not rle:
        out += struct.pack(">H", 0) + b"".join(planes)
    else:
        counts = bytearray()
        data = bytearray()
        for plane in planes:
            for y in range(H):
                row = plane[y * W:(y + 1) * W]
                packet = bytes((len(row) - 1,)) + row  # one literal run per row
                counts += struct.pack(">H", len(packet))
                data += packet
        out += struct.pack(">H", 1) + counts + data
    return bytes(out)


def pic(rle=False):
    out = bytearray(b"\x53\x80\xf6\x34" + struct.pack(">f", 3.71) + b"made for the fuzz seeds".ljust(80, b"\0"))
    out += b"PICT" + struct.pack(">HHfHH", W, H, 1.0, 3, 0)
    out += bytes((1, 8, 2 if rle else 0, 0xE0))  # chained: red, green, blue
    out += bytes((0, 8, 0, 0x10))                # alpha, uncompressed
    for y in range(H):
        row = PIXELS[y * W:(y + 1) * W]
        if rle:
            # Mixed run-length: one literal packet of the whole row.
            out += bytes((len(row) - 1,)) + b"".join(bytes(p[:3]) for p in row)
        else:
            out += b"".join(bytes(p[:3]) for p in row)
        out += bytes(p[3] for p in row)
    return bytes(out)


def png(width, height, pixels, colour_type=6, interlace=0, bit_depth=8):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for x in range(width):
            r, g, b, a = pixels[y * width + x]
            raw += bytes((r, g, b, a)) if colour_type == 6 else bytes((r, g, b))
    header = struct.pack(">IIBBBBB", width, height, bit_depth, colour_type, 0, 0, interlace)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw)))
            + chunk(b"IEND", b""))


def picture_seeds(source, out):
    skin = os.path.join(source, "resources", "skin")
    for name in sorted(os.listdir(skin)):
        path = os.path.join(skin, name)
        if name.endswith(".png") and os.path.getsize(path) <= SMALL_PICTURE:
            write(out, name, read(path))
    write(out, "rgba.png", png(W, H, PIXELS))
    write(out, "rgb.png", png(W, H, PIXELS, colour_type=2))
    write(out, "bmp24.bmp", bmp(24))
    write(out, "bmp24-top-down.bmp", bmp(24, top_down=True))
    write(out, "bmp32-bitfields.bmp", bmp(32, bitfields=True))
    write(out, "bmp8.bmp", bmp(8))
    write(out, "plain.gif", gif())
    write(out, "transparent-frames.gif", gif(transparent=True, frames=2))
    write(out, "raw.psd", psd())
    write(out, "rle.psd", psd(rle=True, alpha=False))
    write(out, "plain.pic", pic())
    write(out, "rle.pic", pic(rle=True))
    if shutil.which("convert"):
        with tempfile.TemporaryDirectory() as folder:
            for name, options in (("baseline.jpg", []), ("progressive.jpg", ["-interlace", "Plane"]),
                                  ("grey.jpg", ["-colorspace", "Gray"])):
                target = os.path.join(folder, name)
                subprocess.run(["convert", "-size", "16x8", "gradient:red-blue", *options,
                                "-quality", "80", "-strip", target], check=True)
                write(out, name, read(target))
            target = os.path.join(folder, "interlaced.png")
            subprocess.run(["convert", "-size", "9x5", "gradient:#ff000080-#00ff00ff",
                            "-interlace", "PNG", target], check=True)
            write(out, "interlaced.png", read(target))


# ---------------------------------------------------------------- executables

def align(value, to):
    return (value + to - 1) // to * to


def resource_section(rva, document):
    """A resource tree holding one entry, type "XML", id 104, language 1033."""
    string = struct.pack("<H", 3) + "XML".encode("utf-16-le")
    root = struct.pack("<IIHHHH", 0, 0, 0, 0, 1, 0) + struct.pack("<II", 0x80000000 | 88, 0x80000000 | 24)
    types = struct.pack("<IIHHHH", 0, 0, 0, 0, 0, 1) + struct.pack("<II", 104, 0x80000000 | 48)
    names = struct.pack("<IIHHHH", 0, 0, 0, 0, 0, 1) + struct.pack("<II", 1033, 72)
    entry = struct.pack("<IIII", rva + 96, len(document), 0, 0)
    section = root + types + names + entry + string
    assert len(section) == 96
    return section + document


def executable(plus, document, trailer, code_first=True):
    file_align, section_align = 0x200, 0x1000
    optional_size = 240 if plus else 224
    headers_size = align(0x80 + 24 + optional_size + 2 * 40, file_align)
    sections = []
    code = b"\xc3" + b"\xcc" * 31
    rva = section_align
    order = [("text", code), ("rsrc", None)] if code_first else [("rsrc", None), ("text", code)]
    raw = headers_size
    for kind, data in order:
        if kind == "rsrc":
            data = resource_section(rva, document)
        sections.append((b"." + kind.encode(), rva, data, raw))
        raw += align(len(data), file_align)
        rva += align(len(data), section_align)
    image_size = rva
    rsrc = next(s for s in sections if s[0] == b".rsrc")

    out = bytearray(headers_size)
    out[0:2] = b"MZ"
    struct.pack_into("<I", out, 0x3C, 0x80)
    out[0x80:0x84] = b"PE\0\0"
    struct.pack_into("<HHIIIHH", out, 0x84, 0x8664 if plus else 0x14C, len(sections), 0, 0, 0,
                     optional_size, 0x22 if plus else 0x102)
    o = 0x98
    struct.pack_into("<HBBIII", out, o, 0x20B if plus else 0x10B, 2, 30, 0x200, 0x400, 0)
    text = next(s for s in sections if s[0] == b".text")
    struct.pack_into("<II", out, o + 16, text[1], text[1])
    if plus:
        struct.pack_into("<Q", out, o + 24, 0x140000000)
    else:
        struct.pack_into("<II", out, o + 24, rsrc[1], 0x400000)
    struct.pack_into("<IIHHHHHHIIIIHH", out, o + 32, section_align, file_align, 6, 1, 0, 0, 6, 1, 0,
                     image_size, headers_size, 0, 2, 0x8140)
    if plus:
        struct.pack_into("<QQQQII", out, o + 72, 0x100000, 0x1000, 0x100000, 0x1000, 0, 16)
        directories = o + 112
    else:
        struct.pack_into("<IIIIII", out, o + 72, 0x100000, 0x1000, 0x100000, 0x1000, 0, 16)
        directories = o + 96
    struct.pack_into("<II", out, directories + 2 * 8, rsrc[1], len(rsrc[2]))
    table = o + optional_size
    for i, (name, section_rva, data, pointer) in enumerate(sections):
        characteristics = 0x60000020 if name == b".text" else 0x40000040
        struct.pack_into("<8sIIIIIIHHI", out, table + 40 * i, name, len(data), section_rva,
                         align(len(data), file_align), pointer, 0, 0, 0, 0, characteristics)
    for name, section_rva, data, pointer in sections:
        out += b"\0" * (pointer - len(out))
        out += data + b"\0" * (align(len(data), file_align) - len(data))
    return bytes(out) + trailer


def executable_seeds(source, out):
    config = read(os.path.join(source, "resources", "config.xml"))
    shipped = b"http://127.0.0.1:18080/login.html|"
    trailers = {
        "shipped": shipped,
        "two-fields": b"https://play.example.com/login.html|https://play.example.com/service.html",
        "none": b"",
        "separator-only": b"|",
        "zero-inside": b"http://a.example/|\0http://b.example/",
        "long": b"http://example.com/" + b"x" * 300 + b"|tail",
        "empty-fields": b"||a||b|||",
    }
    for name, trailer in trailers.items():
        write(out, "pe32-" + name + ".exe", executable(False, config, trailer))
        write(out, "pe32plus-" + name + ".exe", executable(True, config, trailer))
    write(out, "pe32-resources-first.exe", executable(False, config, shipped, code_first=False))
    broken = config.replace(b"</microClient>", b"")
    write(out, "pe32-unclosed-config.exe", executable(False, broken, shipped))


def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    source, out = argv[1], argv[2]
    for target, make in (("markup", markup_seeds), ("zip", zip_seeds), ("picture", picture_seeds),
                         ("executable", executable_seeds)):
        folder = os.path.join(out, target)
        if os.path.isdir(folder):
            shutil.rmtree(folder)
        make(source, folder)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
