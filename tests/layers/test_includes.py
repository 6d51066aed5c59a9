"""The engine's layers, read from its #include lines.

The readers that take outside bytes (the markup parser, the ZIP reader, resource location
and picture loading) stand alone: nothing they include, directly or through other headers,
belongs to the window or control layers, so they can be used and checked without a window.
Below the window layer only the paint manager's header may be included from it: the
controls hold their manager, the dialog builder fills one and the drawing functions read
its pictures and fonts, and none of them reaches further into the window layer.
"""
import os
import re
import unittest

ROOT = os.environ.get("MICROCLIENT_SOURCE_DIR") or os.path.abspath(
    os.path.join(os.path.dirname(__file__), "..", ".."))
INCLUDE = re.compile(r'^\s*#\s*include\s+"(engine/[^"]+)"', re.M)

STANDALONE_READERS = [
    "engine/markup/Markup.h", "engine/markup/Markup.cpp",
    "engine/markup/MarkupNode.h", "engine/markup/MarkupNode.cpp",
    "engine/markup/ZipReader.h", "engine/markup/ZipReader.cpp",
    "engine/markup/ZipArchive.h", "engine/markup/ZipArchive.cpp",
    "engine/markup/ResourceSource.h", "engine/markup/ResourceSource.cpp",
    "engine/markup/ResourceArchive.h", "engine/markup/ResourceArchive.cpp",
    "engine/render/RenderEngine.h", "engine/render/RenderEngine.cpp",
]
BELOW_WINDOW = ["engine/core", "engine/markup", "engine/render", "engine/controls"]
PAINT_MANAGER = "engine/window/PaintManagerUI.h"


def includes_of(path):
    with open(os.path.join(ROOT, path), encoding="utf-8") as source:
        return INCLUDE.findall(source.read())


def closure(path):
    """Every project header reached from `path`, with the chain that reached it."""
    seen = {}
    pending = [(path, [path])]
    while pending:
        current, chain = pending.pop()
        for header in includes_of(current):
            if header in seen or not os.path.exists(os.path.join(ROOT, header)):
                continue
            seen[header] = chain + [header]
            pending.append((header, chain + [header]))
    return seen


def sources_below(folder):
    for name in sorted(os.listdir(os.path.join(ROOT, folder))):
        if name.endswith((".h", ".cpp")):
            yield folder + "/" + name


class IncludeLayers(unittest.TestCase):
    def test_readers_of_outside_bytes_need_no_window_or_control(self):
        for reader in STANDALONE_READERS:
            for header, chain in closure(reader).items():
                with self.subTest(reader=reader):
                    self.assertFalse(
                        header.startswith(("engine/window/", "engine/controls/")),
                        " -> ".join(chain))

    def test_below_the_window_layer_only_the_paint_manager_is_included(self):
        for folder in BELOW_WINDOW:
            for path in sources_below(folder):
                for header in includes_of(path):
                    with self.subTest(path=path):
                        self.assertTrue(
                            not header.startswith("engine/window/") or header == PAINT_MANAGER,
                            "%s includes %s" % (path, header))

    def test_the_core_includes_only_the_core(self):
        for path in sources_below("engine/core"):
            for header in includes_of(path):
                with self.subTest(path=path):
                    self.assertTrue(header.startswith("engine/core/"),
                                    "%s includes %s" % (path, header))

    def test_every_reader_named_here_exists(self):
        # A renamed file would otherwise drop out of the check unnoticed.
        for reader in STANDALONE_READERS:
            self.assertTrue(os.path.exists(os.path.join(ROOT, reader)), reader)


if __name__ == "__main__":
    unittest.main()
