"""Black-box tests of the operator's trailer-stamp tool, run under wine64 on built clients.

The expected bytes are worked out here with a walk of the section table of the test's own,
so that the tool's reading of PE files is checked against a second one.
"""
import os
import shutil
import struct
import subprocess
import tempfile
import unittest

import harness as h

TOOL = os.path.join(h.BUILD, "trailer-stamp.exe")
DEFAULT_LOGIN = "http://127.0.0.1:18080/login.html"
DEFAULT_SERVICE = "http://127.0.0.1:18080/service.html"


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def read(path):
    with open(path, "rb") as f:
        return f.read()


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def trailer_offset(image):
    """The first byte after the raw data of the sections of a PE image."""
    pe = struct.unpack_from("<I", image, 0x3C)[0]
    assert image[pe:pe + 4] == b"PE\0\0"
    count = struct.unpack_from("<H", image, pe + 6)[0]
    table = pe + 24 + struct.unpack_from("<H", image, pe + 20)[0]
    ends = [pointer + size for size, pointer in
            (struct.unpack_from("<II", image, table + i * 40 + 16) for i in range(count)) if size]
    return max(ends)


def without_trailer(image):
    return image[:trailer_offset(image)]


class TrailerStampTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if not os.path.isfile(TOOL):
            raise unittest.SkipTest("trailer-stamp.exe is not built in %r" % h.BUILD)
        cls.client64 = h.CLIENT64
        cls.client32 = h.CLIENT32

    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="trailer-stamp-")
        self.addCleanup(shutil.rmtree, self.dir, True)
        self.input = os.path.join(self.dir, "client.exe")
        shutil.copyfile(h.CLIENT, self.input)
        self.base = without_trailer(read(self.input))

    def run_tool(self, *args, cwd=None):
        env = dict(os.environ, LC_ALL="C.UTF-8", WINEDEBUG="-all")
        result = h.run_windows([TOOL] + list(args), timeout=120, cwd=cwd or self.dir, env=env,
                               stdin=subprocess.DEVNULL)
        return (result.returncode, result.stdout.decode("utf-8", "replace"),
                result.stderr.decode("utf-8", "replace"))

    def stamp(self, source, target, *addresses):
        code, out, err = self.run_tool("stamp", windows_path(source), windows_path(target),
                                       *addresses)
        self.assertEqual(0, code, err)
        self.assertIn("wrote", out)

    def show(self, path):
        code, out, err = self.run_tool("show", windows_path(path))
        self.assertEqual(0, code, err)
        return out

    # ------------------------------------------------------------ round trips

    def test_stamp_show_and_stamp_again_replaces_the_trailer(self):
        first = os.path.join(self.dir, "first.exe")
        second = os.path.join(self.dir, "second.exe")
        login = "http://games.example/mc/login.html"
        self.stamp(self.input, first, login)
        self.assertEqual(self.base + (login + "|").encode() + b"\0", read(first))
        out = self.show(first)
        self.assertIn("fields: 1", out)
        self.assertIn('1 (login page): "%s"' % login, out)

        self.stamp(first, second, "http://b/login", "http://b/service")
        self.assertEqual(self.base + b"http://b/login|http://b/service\0", read(second))
        out = self.show(second)
        self.assertIn("fields: 2", out)
        self.assertIn('2 (customer service): "http://b/service"', out)

        # An existing output is replaced whole, and the input is never touched.
        before = read(second)
        self.stamp(second, first, "http://c/")
        self.assertEqual(self.base + b"http://c/|\0", read(first))
        self.assertEqual(before, read(second))
        self.assertEqual(["client.exe", "first.exe", "second.exe"], sorted(os.listdir(self.dir)))

    def test_the_built_clients_carry_the_default_trailer(self):
        for client in (self.client64, self.client32):
            with self.subTest(client=client):
                if not os.path.isfile(client):
                    self.skipTest("not built: " + client)
                image = read(client)
                self.assertEqual(("%s|%s\0" % (DEFAULT_LOGIN, DEFAULT_SERVICE)).encode(),
                                 image[len(without_trailer(image)):])
                out = self.show(client)
                self.assertIn("trailer offset: %d " % len(without_trailer(image)), out)
                self.assertIn('1 (login page): "%s"' % DEFAULT_LOGIN, out)
                self.assertIn('2 (customer service): "%s"' % DEFAULT_SERVICE, out)

    def test_stamps_both_architectures_alike(self):
        for client in (self.client64, self.client32):
            with self.subTest(client=client):
                if not os.path.isfile(client):
                    self.skipTest("not built: " + client)
                arch = os.path.basename(os.path.dirname(client))
                output = os.path.join(self.dir, "stamped-" + arch + ".exe")
                self.stamp(client, output, "http://a/", "http://b/")
                self.assertEqual(without_trailer(read(client)) + b"http://a/|http://b/\0",
                                 read(output))

    def test_show_tells_what_the_client_reads(self):
        cases = [
            ("none", b"", ["trailer: none"]),
            ("no separator", b"http://a/", ["holds no \"|\""]),
            ("separator alone", b"|", ["fields: 0"]),
            ("zero byte", b"http://a/\0|b", ["ends at the zero byte at position 9",
                                               "holds no \"|\""]),
            ("too long", b"a" * 256 + b"|b", ["258 bytes", "only the first 256 bytes",
                                               "holds no \"|\""]),
            ("outside ASCII", b"http://a/\xe4\xb8\xad|", ["\\xE4\\xB8\\xAD", "fields: 1"]),
        ]
        for name, trailer, expected in cases:
            with self.subTest(name):
                path = os.path.join(self.dir, "show.exe")
                write(path, self.base + trailer)
                out = self.show(path)
                for text in expected:
                    self.assertIn(text, out)

    # ------------------------------------------------------------ refusals

    def assert_refused(self, args, message, code=1, cwd=None):
        before = {name: read(os.path.join(self.dir, name)) for name in os.listdir(self.dir)}
        result, out, err = self.run_tool(*args, cwd=cwd)
        self.assertEqual(code, result, out + err)
        self.assertIn(message, err)
        after = {name: read(os.path.join(self.dir, name)) for name in os.listdir(self.dir)}
        self.assertEqual(before, after, "the tool wrote something")

    def test_refuses_addresses_the_client_would_misread(self):
        output = windows_path(os.path.join(self.dir, "out.exe"))
        source = windows_path(self.input)
        cases = [
            ("separator in login", ["http://a/?x=|y"], 'login page address contains "|"'),
            ("separator in service", ["http://a/", "b|c"],
             'customer-service address contains "|"'),
            ("empty login", [""], "login page address is empty"),
            ("empty service", ["http://a/", ""], "customer-service address is empty"),
            ("outside ASCII", ["http://a/\u4e2d\u6587"], "percent-encode"),
            ("too long", ["http://a/" + "x" * 200, "http://b/" + "y" * 50],
             "the trailer would be 269 bytes long; the client reads at most 256"),
            # The client opens the customer-service address with the shell and the login
            # page in its browser: only web pages.
            ("script as the login page", ["javascript:alert(1)"],
             'login page address "javascript:alert(1)" is not a web address'),
            ("a program as customer service", ["http://a/", "C:\\Windows\\System32\\calc.exe"],
             'customer-service address "C:\\Windows\\System32\\calc.exe" is not a web address'),
            ("a file address as customer service", ["http://a/", "file:///C:/x.exe"],
             'customer-service address "file:///C:/x.exe" is not a web address'),
            ("a quote in the address", ["http://a/\" --new-window"],
             'holds a blank, a control character or a double quote'),
            ("no host", ["http://a/", "https://"], 'customer-service address "https://" names no host'),
        ]
        for name, addresses, message in cases:
            with self.subTest(name):
                self.assert_refused(["stamp", source, output] + addresses, message)

    def test_refuses_inputs_that_are_not_executables(self):
        image = read(self.input)
        cases = [
            ("text", b"http://a/|", 'no "MZ" header'),
            ("MZ only", b"MZ" + b"\0" * 100, "no PE signature"),
            ("section table cut", image[:0x100], "section table lies outside the file"),
            ("sections cut", image[:0x2000], "the file is cut short"),
        ]
        output = os.path.join(self.dir, "out.exe")
        for name, data, message in cases:
            with self.subTest(name):
                bad = os.path.join(self.dir, "bad.exe")
                write(bad, data)
                self.assert_refused(["stamp", windows_path(bad), windows_path(output), "http://a/"],
                                    message)
                self.assert_refused(["show", windows_path(bad)], message)
                os.remove(bad)

    def test_refuses_to_overwrite_the_input(self):
        name = os.path.basename(self.input)
        variants = [
            ("same path", windows_path(self.input)),
            ("other case", windows_path(self.input).upper()),
            ("relative", name),
            ("dot segments", windows_path(self.dir) + "\\.\\sub\\..\\" + name),
        ]
        for label, output in variants:
            with self.subTest(label):
                self.assert_refused(["stamp", windows_path(self.input), output, "http://a/"],
                                    "the output must not be the input itself")

    def test_refuses_what_it_cannot_read_or_write(self):
        missing = windows_path(os.path.join(self.dir, "missing.exe"))
        out = windows_path(os.path.join(self.dir, "out.exe"))
        self.assert_refused(["stamp", missing, out, "http://a/"], "cannot read")
        self.assert_refused(["show", missing], "cannot read")
        nowhere = windows_path(os.path.join(self.dir, "no-such-folder", "out.exe"))
        self.assert_refused(["stamp", windows_path(self.input), nowhere, "http://a/"],
                            "cannot create")

    def test_wrong_usage_prints_the_usage(self):
        for args in ([], ["stamp"], ["stamp", "a.exe", "b.exe"],
                     ["stamp", "a.exe", "b.exe", "l", "s", "extra"], ["show"], ["list", "a.exe"]):
            with self.subTest(args=args):
                self.assert_refused(args, "usage:", code=2)
        code, out, _ = self.run_tool("help")
        self.assertEqual(0, code)
        self.assertIn("trailer-stamp stamp <client.exe> <output.exe> <login-url> [<service-url>]",
                      out)


if __name__ == "__main__":
    unittest.main()
