"""What the built executables import, read from their import tables.

Windows resolves an executable's imports before its first line runs, searching the
executable's own folder first, except for the libraries on the system's known list, which
it always takes from the system folder. A player who downloads the client into a folder
that also holds a planted msimg32.dll, gdiplus.dll or version.dll must not run that file,
so the clients import nothing but known libraries (the others are loaded at run time from
the system folder). The known list differs between versions of Windows; only libraries
that are on it from Windows 7 to Windows 11 count.

Windows also refuses to start an executable that imports a function its libraries do not
export, before its first line runs and with nothing but the loader's message. Windows 7 SP1
is the floor, so every function the shipped executables import must be one that Windows 7
SP1 exports; anything newer is looked up at run time. The list below holds the functions
checked against Windows 7 SP1's libraries: a new import fails the test until it has been
checked and added.
"""
import os
import re
import shutil
import struct
import subprocess
import unittest

BUILD = os.environ.get("MICROCLIENT_BUILD_DIR",
                       os.path.join(os.path.dirname(__file__), "..", "..", "build", "win64"))
WIN32_BUILD = os.environ.get("MICROCLIENT_WIN32_DIR", os.path.join(BUILD, "..", "win32"))
WIN64_BUILD = os.environ.get("MICROCLIENT_WIN64_DIR", os.path.join(BUILD, "..", "win64"))
CLIENTS = {
    "i686": os.path.join(WIN32_BUILD, "microclient.exe"),
    "x86_64": os.path.join(WIN64_BUILD, "microclient.exe"),
}
# Everything that ships: the client, the operator's tool and the designer's preview.
SHIPPED = ("microclient.exe", "trailer-stamp.exe", "skin-preview.exe")
EXECUTABLES = [(arch, os.path.join(tree, name))
               for arch, tree in (("i686", WIN32_BUILD), ("x86_64", WIN64_BUILD)) for name in SHIPPED]
OBJDUMP = {"i686": "i686-w64-mingw32-objdump", "x86_64": "x86_64-w64-mingw32-objdump"}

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

# Functions checked one by one against the exports of Windows 7 SP1 (without later updates)
# for both architectures, by library. A function that is newer, or that only an update
# brings (SetDefaultDllDirectories: KB2533623), is looked up with GetProcAddress instead.
# Deliberately absent: GetSystemTimePreciseAsFileTime (Windows 8).
WINDOWS7_EXPORTS = {
    "advapi32.dll": {
        "RegCloseKey", "RegCreateKeyExW", "RegOpenKeyExW", "RegQueryValueExW", "RegSetValueExW",
    },
    "gdi32.dll": {
        "BitBlt", "CombineRgn", "CreateCompatibleBitmap", "CreateCompatibleDC",
        "CreateDIBSection", "CreateFontIndirectW", "CreatePen", "CreatePenIndirect",
        "CreateRectRgnIndirect", "CreateRoundRectRgn", "CreateSolidBrush", "DeleteDC",
        "DeleteObject", "ExtSelectClipRgn", "ExtTextOutW", "GdiFlush", "GetClipBox",
        "GetDIBits", "GetDeviceCaps", "GetObjectA", "GetObjectW", "GetPixel", "GetStockObject",
        "GetTextExtentExPointW",
        "GetTextExtentPoint32W", "GetTextMetricsW", "IntersectClipRect", "LineTo", "MoveToEx",
        "Rectangle", "RestoreDC", "RoundRect", "SaveDC", "SelectClipRgn", "SelectObject",
        "SetBkColor", "SetBkMode", "SetStretchBltMode", "SetTextAlign", "SetTextColor",
        "SetWindowOrgEx", "StretchBlt",
    },
    "kernel32.dll": {
        "AddVectoredExceptionHandler", "BeginUpdateResourceW", "CloseHandle",
        "CompareStringOrdinal",  # Vista
        "CreateDirectoryW", "CreateEventA", "CreateFileW", "CreateMutexExW",  # Vista
        "CreateSemaphoreA", "DeleteCriticalSection", "DeleteFileW",
        "DosDateTimeToFileTime", "DuplicateHandle", "EndUpdateResourceW",
        "EnterCriticalSection", "EnumResourceLanguagesW", "EnumResourceNamesW", "ExitProcess",
        "FindResourceW", "FlushFileBuffers", "FormatMessageW", "FreeLibrary", "GetACP",
        "GetConsoleMode", "GetCurrentDirectoryW", "GetCurrentProcess", "GetCurrentProcessId",
        "GetCurrentThread", "GetCurrentThreadId", "GetEnvironmentVariableW",
        "GetFileAttributesW", "GetFileInformationByHandle", "GetFileSizeEx", "GetFileType",
        "GetFullPathNameW", "GetHandleInformation", "GetLastError", "GetLocalTime",
        "GetLongPathNameW",
        "GetModuleFileNameW", "GetModuleHandleA", "GetModuleHandleW", "GetProcAddress",
        "GetProcessAffinityMask", "GetStartupInfoW", "GetStdHandle", "GetSystemDirectoryW",
        "GetSystemTimeAsFileTime", "GetThreadContext", "GetThreadPriority", "GetTickCount",
        "GetTickCount64",  # Vista
        "InitializeCriticalSection", "IsDBCSLeadByteEx", "IsDebuggerPresent",
        "K32GetProcessMemoryInfo",  # Windows 7: psapi's functions moved into kernel32
        "LeaveCriticalSection", "LoadLibraryA", "LoadLibraryExW", "LoadLibraryW",
        "LoadResource", "LocalAlloc", "LocalFileTimeToFileTime", "LocalFree", "LockResource",
        "MoveFileExW",
        "MulDiv", "MultiByteToWideChar", "OpenProcess", "OutputDebugStringA",
        "RaiseException", "ReadFile", "ReleaseSemaphore", "RemoveVectoredExceptionHandler",
        "ResetEvent", "ResumeThread", "RtlCaptureContext", "SetCurrentDirectoryW",
        "SetDllDirectoryW",  # XP SP1
        "SetEvent", "SetFilePointerEx", "SetLastError", "SetProcessAffinityMask",
        "SetThreadContext", "SetThreadPriority", "SetUnhandledExceptionFilter",
        "SizeofResource", "Sleep", "SuspendThread", "TlsAlloc", "TlsGetValue", "TlsSetValue",
        "TryEnterCriticalSection", "UpdateResourceW", "VirtualProtect", "VirtualQuery",
        "WaitForMultipleObjects", "WaitForSingleObject", "WideCharToMultiByte",
        "WriteConsoleW", "WriteFile", "lstrcpynW",
    },
    "msvcrt.dll": {
        "___lc_codepage_func", "___mb_cur_max_func", "__iob_func", "__mb_cur_max",
        "__p__commode", "__p__fmode", "__p__wcmdln", "__set_app_type", "__setusermatherr",
        "__wgetmainargs", "__winitenv", "_amsg_exit", "_beginthreadex", "_cexit", "_close",
        "_commode", "_endthreadex", "_errno", "_fmode", "_initterm", "_iob", "_lock", "_onexit",
        "_read", "_setjmp", "_strdup", "_ultoa", "_unlock", "_vscwprintf", "_vsnwprintf",
        "_wcmdln", "_wcsicmp", "_wcslwr", "_wcsupr", "_wfopen", "_wtoi", "abort", "atoi",
        "calloc", "exit", "fclose", "fflush", "fprintf", "fputc", "fputs", "fputwc", "free",
        "fwprintf", "fwrite", "iswalnum", "iswdigit", "iswspace", "localeconv", "longjmp",
        "malloc", "memchr", "memcmp", "memcpy", "memmove", "memset", "printf", "realloc",
        "setlocale", "signal", "strchr", "strcmp", "strerror", "strlen", "strncmp", "toupper",
        "towlower", "towupper", "vfprintf", "wcschr", "wcscmp", "wcscpy", "wcslen", "wcsncmp",
        "wcsncpy", "wcspbrk", "wcsrchr", "wcsstr", "wcstol", "wcstoul",
    },
    "ole32.dll": {
        "CLSIDFromProgID", "CLSIDFromString", "CoCreateInstance", "CoInitialize",
        "CoUninitialize", "OleInitialize", "OleLockRunning", "OleUninitialize",
    },
    "oleaut32.dll": {
        "SysAllocString", "SysFreeString", "VariantChangeType", "VariantClear", "VariantInit",
    },
    "shell32.dll": {
        "SHAppBarMessage", "SHGetFolderPathW", "ShellExecuteW", "Shell_NotifyIconW",
    },
    "shlwapi.dll": {
        "wnsprintfW", "wvnsprintfW",
    },
    "user32.dll": {
        "AdjustWindowRectEx", "AllowSetForegroundWindow", "BeginPaint", "CallWindowProcW",
        "CharNextW", "CreateAcceleratorTableW", "CreateWindowExW", "DefWindowProcW",
        "DestroyAcceleratorTable", "DestroyIcon", "DestroyMenu", "DestroyWindow",
        "DispatchMessageW", "DrawTextW", "EnableWindow", "EndPaint", "EnumThreadWindows",
        "FillRect", "GetActiveWindow", "GetClassInfoExW", "GetClassNameW", "GetClientRect",
        "GetCursorPos", "GetDC", "GetFocus", "GetKeyState", "GetMenu", "GetMessageW",
        "GetMonitorInfoW", "GetParent", "GetPropW", "GetSubMenu", "GetSystemMetrics",
        "GetUpdateRect", "GetWindow", "GetWindowLongW", "GetWindowPlacement", "GetWindowRect",
        "InflateRect", "IntersectRect", "InvalidateRect", "InvalidateRgn", "IsIconic",
        "IsRectEmpty", "IsWindow", "IsWindowVisible", "IsZoomed", "KillTimer", "LoadCursorW",
        "LoadImageW", "LoadMenuW", "MapWindowPoints", "MessageBoxW", "MonitorFromWindow",
        "MoveWindow", "OffsetRect", "PostMessageW", "PostQuitMessage", "PtInRect",
        "RegisterClassExW", "RegisterClassW", "RegisterHotKey", "RegisterWindowMessageW",
        "ReleaseCapture", "ReleaseDC", "RemovePropW", "ScreenToClient", "SendMessageW",
        "SetCapture", "SetCursor", "SetFocus", "SetForegroundWindow", "SetLayeredWindowAttributes",
        "SetPropW", "SetTimer", "SetWindowLongW", "SetWindowPlacement", "SetWindowPos",
        "SetWindowRgn", "ShowWindow", "SystemParametersInfoW", "TrackMouseEvent", "TrackPopupMenu",
        "TranslateMessage", "UnionRect", "UnregisterHotKey", "UpdateLayeredWindow", "UpdateWindow",
    },
}
# Exported by one architecture's libraries only: on i686, GetWindowLongPtrW and
# SetWindowLongPtrW are macros for the Long functions, and the unwinding entries are
# x86_64's; _setjmp3 is i686's.
WINDOWS7_EXPORTS_OF_ARCH = {
    "i686": {
        "msvcrt.dll": {"_setjmp3"},
    },
    "x86_64": {
        "kernel32.dll": {"RtlLookupFunctionEntry", "RtlUnwindEx", "RtlVirtualUnwind",
                         "__C_specific_handler"},
        "user32.dll": {"GetWindowLongPtrW", "SetWindowLongPtrW"},
    },
}


def windows7_exports(arch, library):
    return WINDOWS7_EXPORTS.get(library, set()) | WINDOWS7_EXPORTS_OF_ARCH[arch].get(library, set())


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
        self.optional = optional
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

    def imported_functions(self):
        """{library (lower case): set of function names} of the import table; a function
        imported by ordinal appears as "#<ordinal>"."""
        rva, size = self.directories[IMPORT_DIRECTORY]
        found = {}
        if rva == 0 or size == 0:
            return found
        at = self.offset(rva)
        while True:
            entry = self.data[at:at + 20]
            if entry == bytes(20):
                return found
            lookup, _, _, name, first = struct.unpack_from("<IIIII", entry)
            found.setdefault(self.name_at(name).lower(), set()).update(
                self.thunk_names(lookup or first))
            at += 20

    def thunk_names(self, rva):
        """The function names of a table of thunks ending in zero; one imported by ordinal
        as "#<ordinal>"."""
        wide = struct.unpack_from("<H", self.data, self.optional)[0] == 0x20B
        thunk_size, ordinal_flag = (8, 1 << 63) if wide else (4, 1 << 31)
        names = set()
        thunk = self.offset(rva)
        while True:
            value = struct.unpack_from("<Q" if wide else "<I", self.data, thunk)[0]
            if value == 0:
                return names
            names.add("#%d" % (value & 0xFFFF) if value & ordinal_flag
                      else self.name_at((value & 0x7FFFFFFF) + 2))
            thunk += thunk_size

    def in_image(self, rva):
        return any(address <= rva < address + max(virtual_size, raw_size)
                   for virtual_size, address, raw_size, _ in self.sections)

    def delay_descriptors(self):
        """(library, name table address) of every delay-load descriptor. GNU ld leaves the
        delay import directory empty, so the descriptors are also looked for in the sections:
        records marked as holding addresses relative to the image, whose library name, module
        handle, address table and name table lie in the image, with no bound or unload table
        and no time stamp."""
        found = {}
        rva, size = self.directories[DELAY_IMPORT_DIRECTORY]
        if rva and size:
            at = self.offset(rva)
            while self.data[at:at + 32] != bytes(32):
                _, name, _, _, names = struct.unpack_from("<5I", self.data, at)
                found[self.name_at(name)] = names
                at += 32
        for _, address, raw_size, raw_pointer in self.sections:
            for at in range(raw_pointer, raw_pointer + raw_size - 32, 4):
                if self.data[at:at + 4] != b"\x01\0\0\0":
                    continue
                fields = struct.unpack_from("<8I", self.data, at)
                if fields[5:] != (0, 0, 0) or not all(self.in_image(f) for f in fields[1:5]):
                    continue
                try:
                    name = self.name_at(fields[1])
                except (AssertionError, UnicodeDecodeError, ValueError):
                    continue
                if re.fullmatch(r"[A-Za-z0-9_]+\.dll", name, re.IGNORECASE):
                    found[name] = fields[4]
        return sorted(found.items())

    def delay_imports(self):
        return [name for name, _ in self.delay_descriptors()]

    def delay_imported_functions(self):
        """{library (lower case): set of function names} of the delay-load name tables."""
        found = {}
        for library, names in self.delay_descriptors():
            found.setdefault(library.lower(), set()).update(self.thunk_names(names))
        return found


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
        # A delay-load import is resolved with the default search order on first use: only a
        # known library, which the system takes from its own folder whatever that order,
        # may be delay-loaded.
        for arch, path in CLIENTS.items():
            with self.subTest(arch=arch):
                delayed = {name.lower() for name in PeFile(path).delay_imports()}
                self.assertEqual(delayed & LOADED_AT_RUN_TIME, set())
                self.assertEqual(delayed - KNOWN, set(),
                                 "delay-loaded libraries outside the system's known libraries")

    def test_what_the_first_picture_does_not_need_is_delay_loaded(self):
        # COM and OLE and the shell are loaded when the client first calls them, after the
        # login window's first picture; an import of them would load them before the
        # client's first line.
        later = {"ole32.dll", "oleaut32.dll", "shell32.dll", "shlwapi.dll"}
        for arch, path in CLIENTS.items():
            with self.subTest(arch=arch):
                client = PeFile(path)
                self.assertEqual({name.lower() for name in client.imports()} & later, set(),
                                 "imported instead of delay-loaded: add the functions to "
                                 "MICROCLIENT_DELAY_<library> in CMakeLists.txt")
                self.assertEqual({name.lower() for name in client.delay_imports()} & later, later)

    def test_the_reader_sees_an_unknown_import(self):
        # The test program of the build imports what the client must not: the reader must
        # see it there, or the two tests above would prove nothing.
        imports = {name.lower() for name in PeFile(os.path.join(BUILD, "tests", "window_tests.exe")).imports()}
        self.assertIn("comctl32.dll", imports)
        self.assertTrue(LOADED_AT_RUN_TIME & imports)


class ImportedFunctionTest(unittest.TestCase):
    def test_shipped_executables_import_only_what_windows7_exports(self):
        for arch, path in EXECUTABLES:
            with self.subTest(path=path):
                self.assertTrue(os.path.exists(path), path + " has not been built")
                executable = PeFile(path)
                functions = executable.imported_functions()
                self.assertIn("GetProcAddress", functions.get("kernel32.dll", set()))
                # What is delay-loaded must be there too, or its first call fails.
                for library, names in executable.delay_imported_functions().items():
                    functions.setdefault(library, set()).update(names)
                unchecked = sorted("%s!%s" % (library, name)
                                   for library, names in functions.items()
                                   for name in names - windows7_exports(arch, library))
                self.assertEqual(unchecked, [],
                                 "imports not known to be exported by Windows 7 SP1 (%s): look "
                                 "them up at run time, or check each and add it to "
                                 "WINDOWS7_EXPORTS" % arch)

    def test_the_reader_agrees_with_objdump(self):
        # The list above is only as good as the reader that compares with it.
        for arch, path in EXECUTABLES:
            with self.subTest(path=path):
                if shutil.which(OBJDUMP[arch]) is None:
                    self.skipTest(OBJDUMP[arch] + " is not installed")
                out = subprocess.run([OBJDUMP[arch], "-p", path], capture_output=True,
                                     text=True, check=True).stdout
                table = out.split("The Import Tables", 1)[1]
                expected, library = {}, None
                for line in table.splitlines():
                    if not line.strip():
                        continue
                    named = re.match(r"\s*DLL Name: (\S+)", line)
                    if named:
                        library = expected.setdefault(named.group(1).lower(), set())
                        continue
                    member = re.match(r"\s*[0-9a-f]+\s+\d+\s+(\S+)\s*$", line)
                    if member and library is not None:
                        library.add(member.group(1))
                    elif not line.startswith((" ", "\t")):
                        break  # the next part of objdump's output
                self.assertEqual(PeFile(path).imported_functions(), expected)


if __name__ == "__main__":
    unittest.main()
