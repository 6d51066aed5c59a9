"""What the built clients import, read from their import tables.

Windows resolves an executable's imports before its first line runs, searching the
executable's own folder first, except for the libraries on the system's known list, which
it always takes from the system folder. A player who downloads the client into a folder
that also holds a planted msimg32.dll, gdiplus.dll or version.dll must not run that file,
so the clients import nothing but known libraries (the others are loaded at run time from
the system folder). The known list differs between versions of Windows; only libraries
that are on it from Windows 7 to Windows 11 count.
"""
import os
import struct
import unittest

BUILD = os.environ.get("MICROCLIENT_BUILD_DIR",
                       os.path.join(os.path.dirname(__file__), "..", "..", "build", "win64"))
WIN32_BUILD = os.environ.get("MICROCLIENT_WIN32_DIR", os.path.join(BUILD, "..", "win32"))
WIN64_BUILD = os.environ.get("MICROCLIENT_WIN64_DIR", os.path.join(BUILD, "..", "win64"))
CLIENTS = {
    "i686": os.path.join(WIN32_BUILD, "microclient.exe"),
    "x86_64": os.path.join(WIN64_BUILD, "microclient.exe"),
}

# HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\KnownDLLs, on every Windows from 7 on.
KNOWN = {
    "advapi32.dll", "clbcatq.dll", "comdlg32.dll", "difxapi.dll", "gdi32.dll", "imagehlp.dll",
    "imm32.dll", "kernel32.dll", "msctf.dll", "msvcrt.dll", "normaliz.dll", "nsi.dll",
    "ole32.dll", "oleaut32.dll", "psapi.dll", "rpcrt4.dll", "sechost.dll", "setupapi.dll",
    "shell32.dll", "shlwapi.dll", "user32.dll", "wldap32.dll", "ws2_32.dll",
}
# Libraries the client uses that are not on the list, and so must never be imported.
LOADED_AT_RUN_TIME = {"gdiplus.dll", "msimg32.dll", "comctl32.dll", "version.dll"}

IMPORT_DIRECTORY = 1
DELAY_IMPORT_DIRECTORY = 13


class PeFile:
    def __init__(self, path):
        with open(path, "rb") as f:
            self.data = f.read()
        if self.data[:2] != b"MZ":
            raise AssertionError(path + " is not an MZ executable")
        pe = struct.unpack_from("<I", self.data, 0x3C)[0]
        if self.data[pe:pe + 4] != b"PE\0\0":
            raise AssertionError(path + " has no PE header")
        sections, optional_size = struct.unpack_from("<H12xH", self.data, pe + 6)
        optional = pe + 24
        magic = struct.unpack_from("<H", self.data, optional)[0]
        directories = optional + (112 if magic == 0x20B else 96)
        self.directories = [struct.unpack_from("<II", self.data, directories + 8 * i)
                            for i in range(16)]
        table = optional + optional_size
        self.sections = [struct.unpack_from("<8xIIII", self.data, table + 40 * i)
                         for i in range(sections)]

    def offset(self, rva):
        for virtual_size, address, raw_size, raw_pointer in self.sections:
            if address <= rva < address + max(virtual_size, raw_size):
                return raw_pointer + rva - address
        raise AssertionError("address %#x lies in no section" % rva)

    def name_at(self, rva):
        at = self.offset(rva)
        return self.data[at:self.data.index(b"\0", at)].decode("ascii")

    def imported_libraries(self, directory, entry_size, name_field):
        rva, size = self.directories[directory]
        if rva == 0 or size == 0:
            return []
        names = []
        at = self.offset(rva)
        while True:
            entry = self.data[at:at + entry_size]
            if entry == bytes(entry_size):
                return names
            names.append(self.name_at(struct.unpack_from("<I", entry, name_field)[0]))
            at += entry_size

    def imports(self):
        return self.imported_libraries(IMPORT_DIRECTORY, 20, 12)

    def delay_imports(self):
        return self.imported_libraries(DELAY_IMPORT_DIRECTORY, 32, 4)


class ImportTableTest(unittest.TestCase):
    def test_clients_import_only_known_libraries(self):
        for arch, path in CLIENTS.items():
            with self.subTest(arch=arch):
                self.assertTrue(os.path.exists(path), path + " has not been built")
                imports = {name.lower() for name in PeFile(path).imports()}
                self.assertIn("kernel32.dll", imports)  # the table was read at all
                self.assertEqual(imports - KNOWN, set(),
                                 "imports outside the system's known libraries")

    def test_run_time_libraries_are_not_delay_loaded_either(self):
        # A delay-load import is resolved with the default search order on first use.
        for arch, path in CLIENTS.items():
            with self.subTest(arch=arch):
                delayed = {name.lower() for name in PeFile(path).delay_imports()}
                self.assertEqual(delayed, set())

    def test_the_reader_sees_an_unknown_import(self):
        # The test program of the build imports what the client must not: the reader must
        # see it there, or the two tests above would prove nothing.
        imports = {name.lower() for name in PeFile(os.path.join(BUILD, "tests", "window_tests.exe")).imports()}
        self.assertIn("comctl32.dll", imports)
        self.assertTrue(LOADED_AT_RUN_TIME & imports)


if __name__ == "__main__":
    unittest.main()
