"""Shared support of the black-box tests: runs Windows programs of one build tree (the
shipped i686 client's, build/win32, or its x86_64 twin's) under Wine on the test display and
looks at their windows through that tree's Windows-side helper tests/wintool.exe (which reads
window texts that X tools cannot). Every program it starts from a file is named on the
test's output with its architecture, which must be the tree's."""
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest


def held_session():
    """The id of the session CTest handed this test, or None: CTEST_RESOURCE_GROUP_0 names the
    resource ("sessions", or a scaled session's own, such as "dpi144") and
    CTEST_RESOURCE_GROUP_0_<NAME> which one of it ("id:s2,slots:1")."""
    kinds = os.environ.get('CTEST_RESOURCE_GROUP_0', '')
    for kind in (k.strip() for k in kinds.split(',') if k.strip()):
        held = os.environ.get('CTEST_RESOURCE_GROUP_0_' + kind.upper())
        if held:
            return dict(part.split(':', 1) for part in held.split(','))['id']
    return None


def take_session():
    """Moves this test onto the display and Wine prefix that CTest handed it.

    The test command runs the black-box tests several at a time, each in a session of its
    own: MICROCLIENT_SESSIONS names them ("id|display|prefix|screen|dpi", separated by ";";
    the screen as WIDTHxHEIGHT), and CTest says which one this test holds (held_session).
    The session's screen size and dots per inch go to MICROCLIENT_SCREEN and MICROCLIENT_DPI.
    Without them the test runs where it was started."""
    sessions = os.environ.get('MICROCLIENT_SESSIONS')
    ident = held_session()
    if not sessions or not ident:
        return
    for entry in sessions.split(';'):
        fields = entry.split('|')
        name, display, prefix = fields[:3]
        if name == ident:
            os.environ['DISPLAY'] = display
            os.environ['MICROCLIENT_WINEPREFIX'] = prefix
            if len(fields) >= 5:
                os.environ['MICROCLIENT_SCREEN'] = fields[3]
                os.environ['MICROCLIENT_DPI'] = fields[4]
            print(f'session {name}: display {display}, prefix {prefix}', file=sys.stderr)
            return
    raise RuntimeError(f'no session {ident!r} in {sessions!r}')


take_session()

BUILD = os.environ.get('MICROCLIENT_BUILD_DIR', os.path.join(os.path.dirname(__file__), '../../build/win32'))
# The architecture of the tree's programs: i686 (the shipped client) or x86_64 (its twin).
ARCH = os.environ.get('MICROCLIENT_ARCH', 'i686' if os.path.basename(os.path.normpath(BUILD)) == 'win32' else 'x86_64')
SOURCE = os.environ.get('MICROCLIENT_SOURCE_DIR', os.path.join(os.path.dirname(__file__), '../..'))
WINE_RUN = os.path.join(BUILD, 'wine-run')
CLIENT = os.path.join(BUILD, 'microclient.exe')
WINTOOL = os.path.join(BUILD, 'tests', 'wintool.exe')
WINESERVER = '/usr/lib/wine/wineserver64'


def fresh_desktop():
    """Starts this test on a desktop of its own in the session it holds: the session's Wine
    server is ended (with every program of the test before it on this session, and what Wine's
    desktop process kept of them, such as tray icons of clients that were killed) and started
    again, with one hidden window of the harness keeping Wine's desktop up until this test
    ends. Without a session (a test run by hand) nothing is done."""
    if not held_session() or not os.environ.get('MICROCLIENT_WINEPREFIX'):
        return
    import atexit
    env = dict(os.environ, WINEPREFIX=os.environ['MICROCLIENT_WINEPREFIX'], WINEDEBUG='-all')
    quiet = dict(stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
    subprocess.run([WINESERVER, '-k'], timeout=60, **quiet)
    subprocess.run([WINESERVER, '-w'], timeout=60, **quiet)
    # Persistent and detached from this test's output, which CTest would otherwise wait on.
    subprocess.Popen([WINESERVER, '-p'], start_new_session=True, **quiet)
    subprocess.run([WINE_RUN, 'wineboot'], timeout=120,
                   **dict(quiet, env=dict(env, WINEDLLOVERRIDES='mscoree=;mshtml=')))
    hold = subprocess.Popen([WINE_RUN, WINTOOL, 'hold'], start_new_session=True, **quiet)

    def end():
        hold.kill()
        hold.wait(timeout=30)
        subprocess.run([WINESERVER, '-k'], timeout=60, **quiet)

    atexit.register(end)
    # The hidden window exists once Wine's desktop is up.
    wait_until(lambda: any(w.title == 'wintool hold' for w in windows()), timeout=120,
               what="Wine's desktop in this session")

IMAGE_FILE_MACHINE_I386 = 0x014C
IMAGE_FILE_MACHINE_AMD64 = 0x8664
MACHINES = {'i686': IMAGE_FILE_MACHINE_I386, 'x86_64': IMAGE_FILE_MACHINE_AMD64}


def check_architecture(args):
    """Names the Windows program about to start, with its architecture, on the test's output,
    and fails unless it is the tree's: a black-box run of the i686 tree must really run the
    i686 programs. Commands of Wine itself (reg) are named as such."""
    program = str(args[0])
    if program in _checked:
        return
    if not os.path.isfile(program):
        print(f'running Wine\'s {program} ({ARCH} loader)', file=sys.stderr)
    else:
        machine = pe_info(program)[0]
        arch = next((name for name, value in MACHINES.items() if value == machine), hex(machine))
        print(f'starting {os.path.abspath(program)} ({arch})', file=sys.stderr)
        if arch != ARCH:
            raise AssertionError(f'{program} is {arch}, but this run tests the {ARCH} programs')
    # The helpers are started over and over; they are named once.
    if os.path.dirname(os.path.abspath(program)) == os.path.dirname(WINTOOL) or not os.path.isfile(program):
        _checked.add(program)


_checked = set()


def run_windows(args, timeout=60, **kw):
    """Runs a Windows console program to completion; returns the CompletedProcess."""
    check_architecture(args)
    return subprocess.run([WINE_RUN] + list(args), capture_output=True, timeout=timeout, **kw)


def start_windows(args, **kw):
    check_architecture(args)
    return subprocess.Popen([WINE_RUN] + list(args), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, **kw)


class Window:
    def __init__(self, line):
        parts = line.split('\t')
        self.hwnd = int(parts[0])
        self.pid = int(parts[1])
        self.visible = parts[2] == '1'
        self.cls = parts[3]
        self.title = parts[4]
        self.rect = tuple(int(v) for v in parts[5].split(','))
        self.texts = parts[6].split('|') if len(parts) > 6 and parts[6] else []
        # Z maximised, I minimised, N neither.
        self.state = parts[7].strip() if len(parts) > 7 else 'N'

    def __repr__(self):
        return f'Window({self.hwnd:#x} {self.cls!r} {self.title!r} visible={self.visible} rect={self.rect})'


def windows():
    # A Wine process now and then stalls on its way in or out; listing again is harmless,
    # and a test waiting for a window must not fail on that.
    for attempt in range(3):
        try:
            out = run_windows([WINTOOL, 'list'], timeout=15).stdout.decode('utf-8', 'replace')
            break
        except subprocess.TimeoutExpired:
            print(f'wintool list stalled (attempt {attempt + 1})', file=sys.stderr)
    else:
        raise AssertionError('wintool list stalled three times')
    return [Window(line) for line in out.splitlines() if line.strip()]


def child_windows(window):
    """The descendants of a window: (class, (l, t, r, b) relative to the window, visible)."""
    result = run_windows([WINTOOL, 'children', str(window.hwnd)], timeout=15)
    if result.returncode != 0:
        return []
    found = []
    for line in result.stdout.decode('utf-8', 'replace').splitlines():
        parts = line.split('\t')
        if len(parts) >= 5:
            found.append((parts[3], tuple(int(v) for v in parts[4].split(',')), parts[2] == '1'))
    return found


def find_windows(title=None, cls=None, visible=True):
    found = []
    for w in windows():
        if title is not None and w.title != title:
            continue
        if cls is not None and w.cls != cls:
            continue
        if visible is not None and w.visible != visible:
            continue
        found.append(w)
    return found


def wait_until(predicate, timeout=30.0, interval=0.2, *, what):
    """Asks predicate() every `interval` seconds until it gives something true, and answers
    that. The limit only keeps a fault from hanging the test; it is sized for a machine
    running fifteen test programs at once, and a wait that runs out names what it waited for.

    A test that checks that something does not happen has no condition to wait for: it lets
    a bounded time pass (time.sleep) and says so where it does."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f'waited {timeout:g} s for {what}')
        time.sleep(interval)


def _screen():
    width, height = (int(v) for v in os.environ.get('MICROCLIENT_SCREEN', '1600x1000').split('x'))
    return 0, 0, width, height


SCREEN = _screen()  # the test display, all of it work area without a taskbar
# The session's dots per inch (96 unless it is a scaled session).
DPI = int(os.environ.get('MICROCLIENT_DPI', '96'))


def wait_for_maximised(find, timeout=60, what='the maximised game window'):
    """The first window of find() that is maximised and has reached the whole screen. The
    system marks a window maximised before it moves it, so a listing in between shows it
    maximised at its old place, and a click aimed by that rectangle misses."""
    return wait_until(lambda: next((w for w in find() if w.visible and w.state == 'Z' and w.rect == SCREEN), None),
                      timeout=timeout, what=what)


# Title-bar buttons of the game window, counted from its right edge, 27 pixels each.
TITLE_BUTTONS = {'closebtn': 0, 'restorebtn': 1, 'maxbtn': 1, 'minbtn': 2, 'refreshbtn': 3, 'kefubtn': 4,
                 'screenshotbtn': 5, 'fullscreenbtn': 6}


def title_button_point(game, name):
    """The middle of the game window's title-bar button `name`, on the screen."""
    return game.rect[2] - 27 * TITLE_BUTTONS[name] - 14, game.rect[1] + 13


def click(point, button=1):
    xdotool('mousemove', *point)
    xdotool('click', button)


def wait_for_windows(title=None, cls=None, count=1, timeout=60.0):
    """At least `count` visible windows of the title and class. The first window of a client
    just started under Wine may take 10 s and more on a loaded machine."""
    kind = f' of class {cls!r}' if cls is not None else ''
    return wait_until(lambda: (lambda ws: ws if len(ws) >= count else None)(find_windows(title, cls)),
                      timeout, what=f'{count} window(s) titled {title!r}{kind}')


def recorded_lines(path):
    """The whole lines a recorder (wintool record, as the shell's open command) has written to
    `path` so far: the file exists before its line is in it."""
    try:
        with open(path, encoding='utf-8') as f:
            text = f.read()
    except FileNotFoundError:
        return []
    return text[:text.rfind('\n') + 1].splitlines()


def wait_for_recorded(path, what='the shell asked to open'):
    """The lines of `path` once the recorder has written one."""
    return wait_until(lambda: recorded_lines(path), what=what)


def post(window, msg, wparam=0, lparam=0):
    run_windows([WINTOOL, 'post', str(window.hwnd), str(msg), str(wparam), str(lparam)])


def command(window, ident):
    run_windows([WINTOOL, 'command', str(window.hwnd), str(ident)])


WM_CLOSE = 0x0010
IDOK = 1


def patch_config(src, dst, changes):
    """Copies a client and rewrites values of its configuration resource in place.

    The document keeps its byte length: the layout white space between elements absorbs
    the difference, so no resource table needs to change."""
    with open(src, 'rb') as f:
        data = bytearray(f.read())
    start = data.find(b'\xef\xbb\xbf<?xml')
    end = data.find(b'</microClient>', start) + len(b'</microClient>')
    if start < 0 or end < len(b'</microClient>'):
        raise AssertionError('configuration document not found in ' + src)
    doc = data[start:end].decode('utf-8')
    for key, value in changes.items():
        marker = f'<{key} value="'
        i = doc.index(marker) + len(marker)
        j = doc.index('"', i)
        doc = doc[:i] + value + doc[j:]
    new = doc.encode('utf-8')
    slack = (end - start) - len(new)
    if slack < 0:
        while slack < 0 and b'\t' in new:
            new = new.replace(b'\t', b'', 1)
            slack += 1
        if slack < 0:
            raise AssertionError('new configuration does not fit')
    new = new.replace(b'</microClient>', b' ' * slack + b'</microClient>')
    data[start:end] = new
    with open(dst, 'wb') as f:
        f.write(data)


class ClientTestCase(unittest.TestCase):
    """Starts programs and makes sure none outlives its test."""

    def setUp(self):
        self.procs = []
        self.tmp = tempfile.mkdtemp(prefix='microclient-bb-')
        # A cleanup rather than tearDown: it also runs when a subclass's setUp fails after
        # starting a program, which would otherwise outlive the test (and, holding the
        # single-instance mutex, spoil the tests after it).
        self.addCleanup(self._end_programs)

    def _end_programs(self):
        running = [p for p in self.procs if p.poll() is None]
        if running:
            # A killed client cannot take its tray icon back, and Wine's tray would keep it
            # (it notices a dead owner only when the icon is clicked) where the next test looks
            # for its own: the icons of the game windows go first.
            for w in find_windows(title='vumo', cls='vumo', visible=None):
                run_windows([WINTOOL, 'tray-forget', str(w.hwnd)], timeout=30)
        for p in running:
            p.kill()
            p.wait(timeout=30)
        shutil.rmtree(self.tmp, ignore_errors=True)

    def start(self, exe, env=None):
        p = start_windows([exe], env=env)
        self.procs.append(p)
        return p

    def close_all(self, title):
        for w in find_windows(title=title, visible=None):
            post(w, WM_CLOSE)


# Both built clients, whichever tree runs the tests: for the checks that read both files.
WIN32_BUILD = os.environ.get('MICROCLIENT_WIN32_DIR', os.path.join(BUILD, '..', 'win32'))
WIN64_BUILD = os.environ.get('MICROCLIENT_WIN64_DIR', os.path.join(BUILD, '..', 'win64'))
CLIENT32 = os.path.join(WIN32_BUILD, 'microclient.exe')
CLIENT64 = os.path.join(WIN64_BUILD, 'microclient.exe')


def pe_info(path):
    """Machine, optional-header magic and subsystem of a PE file."""
    import struct
    with open(path, 'rb') as f:
        data = f.read(4096)
    if data[:2] != b'MZ':
        raise AssertionError(path + ' is not an MZ executable')
    pe = struct.unpack_from('<I', data, 0x3C)[0]
    if data[pe:pe + 4] != b'PE\0\0':
        raise AssertionError(path + ' has no PE header')
    machine = struct.unpack_from('<H', data, pe + 4)[0]
    magic = struct.unpack_from('<H', data, pe + 24)[0]
    subsystem = struct.unpack_from('<H', data, pe + 24 + 68)[0]
    return machine, magic, subsystem


def resources(path):
    """The (type, name) pairs of an executable's resources, as wrestool lists them."""
    out = subprocess.run(['wrestool', '-l', path], capture_output=True, check=True).stdout.decode()
    found = set()
    for line in out.splitlines():
        fields = dict(part.split('=', 1) for part in line.split() if '=' in part)
        found.add((fields.get('--type', '').strip("'"), fields.get('--name', '').strip("'")))
    return found


# ---------------------------------------------------------------- the skin archive resource

SKIN_ARCHIVE = os.path.join(BUILD, 'generated', 'skin.zip')


def replace_skin_archive(src, dst, files):
    """Copies a client and replaces its skin archive (resource ZIPRES/101) in place.

    `files` maps entry names to their new contents (bytes); the other entries are dropped.
    The archive sits uncompressed in the executable, so the replacement is written over it
    with the same length: a stored padding entry takes up the difference. No resource table
    and not the trailer after the last section change."""
    import io
    import zipfile
    with open(src, 'rb') as f:
        data = bytearray(f.read())
    with open(SKIN_ARCHIVE, 'rb') as f:
        original = f.read()
    start = data.find(original)
    if start < 0 or data.find(original, start + 1) >= 0:
        raise AssertionError('skin archive not found exactly once in ' + src)

    def build(padding):
        out = io.BytesIO()
        with zipfile.ZipFile(out, 'w') as archive:
            for name, content in files.items():
                # Deflated, as the built archive is: a copy with most entries still fits.
                info = zipfile.ZipInfo(name, (2020, 1, 1, 0, 0, 0))
                info.compress_type = zipfile.ZIP_DEFLATED
                archive.writestr(info, content, compresslevel=9)
            archive.writestr(zipfile.ZipInfo('padding.bin', (2020, 1, 1, 0, 0, 0)), b'\0' * padding)
        return out.getvalue()

    # A stored entry grows the archive by exactly its own size.
    padding = len(original) - len(build(0))
    if padding < 0:
        raise AssertionError('the replacement archive is larger than the original one')
    replacement = build(padding)
    assert len(replacement) == len(original)
    data[start:start + len(original)] = replacement
    with open(dst, 'wb') as f:
        f.write(data)


# ---------------------------------------------------------------- pictures and the screen

def read_png(path):
    """Decodes an 8-bit, non-interlaced grey, grey+alpha, RGB or RGBA PNG file.

    Returns (width, height, rows), each row a list of (r, g, b, a) tuples."""
    import struct
    import zlib
    with open(path, 'rb') as f:
        data = f.read()
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        raise ValueError(path + ' is not a PNG file')
    pos, idat, header = 8, b'', None
    while pos < len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        chunk = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b'IHDR':
            header = struct.unpack('>IIBBBBB', chunk)
        elif kind == b'IDAT':
            idat += chunk
        elif kind == b'IEND':
            break
    width, height, depth, colour, _, _, interlace = header
    channels = {0: 1, 2: 3, 4: 2, 6: 4}.get(colour)
    if depth != 8 or channels is None or interlace != 0:
        raise ValueError(f'{path}: unsupported PNG (depth {depth}, colour type {colour})')
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous, at = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + b) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        rows.append(line)
        previous = line

    def pixel(line, x):
        v = line[x * channels:(x + 1) * channels]
        return {1: lambda: (v[0], v[0], v[0], 255), 2: lambda: (v[0], v[0], v[0], v[1]),
                3: lambda: (v[0], v[1], v[2], 255), 4: lambda: tuple(v)}[channels]()

    return width, height, [[pixel(line, x) for x in range(width)] for line in rows]


def screen_pixel(x, y):
    """The (r, g, b) of the X screen at (x, y), as ImageMagick's import reads it."""
    raw = subprocess.run(['import', '-window', 'root', '-crop', f'1x1+{x}+{y}', '-depth', '8', 'rgb:-'],
                         capture_output=True, check=True, timeout=60).stdout
    return tuple(raw[:3])


def close_colour(a, b, tolerance=3):
    return all(abs(p - q) <= tolerance for p, q in zip(a[:3], b[:3]))


def xdotool(*args):
    subprocess.run(['xdotool'] + [str(a) for a in args], check=True, timeout=60)


def on_screen(title):
    """Whether a window with the title is mapped on the display: what the player sees, by
    the display's own account (a Windows-side listing would say what Wine believes)."""
    import re
    found = subprocess.run(['xdotool', 'search', '--onlyvisible', '--name', '^%s$' % re.escape(title)],
                           capture_output=True, timeout=60)
    return bool(found.stdout.split())


def close_gate_environment(gate):
    """The environment of a client whose test browsers, when they are closed, wait for the
    file `gate` to exist (tools/test-browser/README.md)."""
    return dict(os.environ, TESTBROWSER_CLOSE_GATE=windows_path(gate))


# ---------------------------------------------------------------- the trailer

def drag(origin, grab, dx, dy, what='the window moved', attempts=3):
    """Drags a window by (dx, dy), pressing at grab (a point relative to its top-left).

    origin() gives the window's top-left now. The button stays down until the window is seen
    where it should be, and the pointer twitches by a pixel while it waits: a client busy with
    something else may take the press late, and a move loop that starts after the pointer has
    stopped hears no motion at all. A press that was lost altogether (the move loop never
    began) is made again from wherever the window then is."""
    start = origin()
    target = (start[0] + dx, start[1] + dy)

    def arrived():
        return tuple(origin()) == target

    for _ in range(attempts):
        if arrived():
            return
        left, top = origin()
        x, y = left + grab[0], top + grab[1]
        to_x, to_y = x + target[0] - left, y + target[1] - top
        xdotool('mousemove', x, y)
        xdotool('mousedown', 1)
        try:
            for step in range(1, 11):
                time.sleep(0.05)
                xdotool('mousemove', x + (to_x - x) * step // 10, y + (to_y - y) * step // 10)
            # Long enough for a busy client to take the press; a press that was lost is
            # made again below.
            deadline = time.monotonic() + 15
            while time.monotonic() < deadline:
                time.sleep(0.3)
                if arrived():
                    return
                xdotool('mousemove', to_x + 1, to_y)
                time.sleep(0.05)
                xdotool('mousemove', to_x, to_y)
        finally:
            xdotool('mouseup', 1)
        time.sleep(0.3)
    if arrived():
        return
    raise AssertionError(f'waited for {what} through {attempts} drags (at {tuple(origin())}, wanted {target})')


def trailer_offset(image):
    """The first byte after the raw data of the sections of a PE image."""
    import struct
    pe = struct.unpack_from('<I', image, 0x3C)[0]
    count = struct.unpack_from('<H', image, pe + 6)[0]
    table = pe + 24 + struct.unpack_from('<H', image, pe + 20)[0]
    ends = [pointer + size for size, pointer in
            (struct.unpack_from('<II', image, table + i * 40 + 16) for i in range(count)) if size]
    return max(ends)


def with_trailer(src, dst, trailer):
    """Copies a client with `trailer` (bytes) in place of the trailer it has."""
    with open(src, 'rb') as f:
        image = f.read()
    with open(dst, 'wb') as f:
        f.write(image[:trailer_offset(image)] + trailer)


def windows_path(path):
    return 'Z:' + os.path.abspath(path).replace('/', '\\')


# ---------------------------------------------------------------- the prefix's registry

SYSTEM_BROWSER_SERVER = r'HKLM\Software\Classes\CLSID\{8856F961-340A-11D0-A96B-00C04FD705A2}\InprocServer32'
SYSTEM_BROWSER_DLL = r'C:\windows\system32\ieframe.dll'
TEST_BROWSER_DLL = os.path.join(BUILD, 'testbrowser.dll')
HTTP_OPEN_COMMAND = r'HKLM\Software\Classes\http\shell\open\command'


def registry_default(key):
    """The default value of a key of the test prefix's registry, or None."""
    out = run_windows(['reg', 'query', key, '/ve']).stdout.decode('utf-8', 'replace')
    for line in out.splitlines():
        parts = line.strip().split(None, 2)
        if len(parts) == 3 and parts[1].startswith('REG_'):
            return parts[2]
    return None


def set_registry_default(key, value):
    result = run_windows(['reg', 'add', key, '/ve', '/d', value, '/f'])
    if result.returncode != 0:
        raise AssertionError(f'reg add {key} failed: {result.stderr!r}')


def use_registry_default(test_class, key, value):
    """Sets a default value for the tests of a class and puts the old one back after them
    (on the way out of a failed setUpClass too)."""
    old = registry_default(key)
    set_registry_default(key, value)
    test_class.addClassCleanup(set_registry_default, key, old if old is not None else '')


def use_test_browser(test_class):
    """The system web browser's class loads the project's test browser for a class's tests."""
    if not os.path.isfile(TEST_BROWSER_DLL):
        raise unittest.SkipTest('testbrowser.dll is not built')
    use_registry_default(test_class, SYSTEM_BROWSER_SERVER, windows_path(TEST_BROWSER_DLL))


def use_system_browser(test_class):
    use_registry_default(test_class, SYSTEM_BROWSER_SERVER, SYSTEM_BROWSER_DLL)


def record_shell_opens(test_class, record_file):
    """Addresses the shell is asked to open go, one a line, to record_file instead of a browser."""
    command = f'"{windows_path(WINTOOL)}" record "{windows_path(record_file)}" "%1"'
    use_registry_default(test_class, HTTP_OPEN_COMMAND, command)


# ---------------------------------------------------------------- the demo site as test server

DEMO_SITE = os.path.join(SOURCE, 'tools', 'demo-site')
sys.path.insert(0, DEMO_SITE)
import drive  # noqa: E402  (the demo's own player, tools/demo-site/drive.py)
import serve  # noqa: E402


class RequestLog:
    """The demo site's request log, kept in memory: one line a request."""

    def __init__(self):
        import threading
        self.lock = threading.Lock()
        self.lines = []
        self.partial = ''

    def write(self, text):
        with self.lock:
            self.partial += text
            *complete, self.partial = self.partial.split('\n')
            self.lines.extend(complete)

    def flush(self):
        pass

    def mark(self):
        """A place in the log: requests(since=mark) leaves out what came before."""
        with self.lock:
            return len(self.lines)

    def uncached(self, path_prefix='', since=0):
        """The paths of the GET requests so far that asked past every cache."""
        with self.lock:
            lines = self.lines[since:]
        return [parts[2] for parts in (line.split(' ') for line in lines)
                if len(parts) >= 4 and parts[1] == 'GET' and parts[2].startswith(path_prefix)
                and parts[-1] == 'no-cache']

    def requests(self, method=None, path_prefix='', since=0):
        """(method, path) of the requests so far, in order, optionally only some."""
        with self.lock:
            lines = self.lines[since:]
        found = []
        for line in lines:
            parts = line.split(' ')
            if len(parts) >= 3 and (method is None or parts[1] == method) and parts[2].startswith(path_prefix):
                found.append((parts[1], parts[2]))
        return found


class DemoSite:
    """The demo operator site on a free loopback port, in this process."""

    def __init__(self):
        import threading
        self.log = RequestLog()
        self.server = serve.make_server(0, self.log)
        self.port = self.server.server_address[1]
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def url(self, path):
        return f'http://127.0.0.1:{self.port}{path}'

    def stop(self):
        self.server.shutdown()
        self.server.server_close()


def use_demo_site_and_shell_record(test_class, prefix):
    """For the whole test class: the demo site (test_class.site), a folder of its own, which
    it returns, and the shell's open command recording into test_class.shell_record there."""
    test_class.site = DemoSite()
    test_class.addClassCleanup(test_class.site.stop)
    folder = tempfile.mkdtemp(prefix=prefix)
    test_class.addClassCleanup(shutil.rmtree, folder, True)
    test_class.shell_record = os.path.join(folder, 'opened.txt')
    record_shell_opens(test_class, test_class.shell_record)
    return folder


def start_demo_test(test):
    """Each test of a class set up by use_demo_site_and_shell_record starts with the pointer
    released and out of the way, no recorded shell opens, and test.since marking the site's
    log."""
    xdotool('mouseup', 1)
    xdotool('mousemove', SCREEN[2] - 1, SCREEN[3] - 1)
    if os.path.exists(test.shell_record):
        os.remove(test.shell_record)
    test.since = test.site.log.mark()


def stamp(src, dst, *addresses):
    """Copies a client with a trailer holding the addresses (the build machine's stamper)."""
    import shutil
    shutil.copyfile(src, dst)
    stamper = os.path.join(BUILD, 'host', 'stamp-in-place')
    subprocess.run([stamper, dst] + list(addresses), check=True, capture_output=True, timeout=60)
    return dst


# ---------------------------------------------------------------- the tray

TRAY_TITLE = 'Wine System Tray'


def tray_icon_point():
    """Screen point of the first icon in Wine's own tray window (there is no tray manager on
    the test display); the window is raised first, since the game window may cover it."""
    tray = wait_for_windows(title=TRAY_TITLE)[0]
    found = subprocess.run(['xdotool', 'search', '--name', '^%s$' % TRAY_TITLE],
                           capture_output=True, timeout=60).stdout.decode().split()
    for window in found:
        subprocess.run(['xdotool', 'windowraise', window], timeout=60)
    left, _, _, bottom = tray.rect
    # Icons sit in a row under the window's caption, the first at the left.
    return left + 12, bottom - 14


# ---------------------------------------------------------------- window icons

def _icon_list(values):
    """[(width, height, pixels)] from a run of width, height, pixels... numbers."""
    icons, at = [], 0
    while at + 2 <= len(values):
        width, height = values[at], values[at + 1]
        icons.append((width, height, tuple(values[at + 2:at + 2 + width * height])))
        at += 2 + width * height
    return icons


def program_icons(exe, ident=103):
    """The icon resource of an executable at the system's large and small icon sizes, as
    [(width, height, pixels)], pixels 0xAARRGGBB from the top row."""
    result = run_windows([WINTOOL, 'icon-pixels', windows_path(exe), str(ident)], timeout=30)
    if result.returncode != 0:
        raise AssertionError(f'no icon {ident} in {exe}: {result.stderr!r}')
    return [icon for line in result.stdout.decode().splitlines() if line.strip()
            for icon in _icon_list([int(v) for v in line.split()])]


def x_window_icons(title):
    """The icons the display driver gave the X window of the top-level window titled `title`
    (_NET_WM_ICON, made from the window's big and small icons), as program_icons answers."""
    found = subprocess.run(['xdotool', 'search', '--name', f'^{title}$'], capture_output=True,
                           timeout=60).stdout.decode().split()
    if len(found) != 1:
        raise AssertionError(f'{len(found)} X windows titled {title!r}')
    out = subprocess.run(['xprop', '-id', found[0], '-notype', '32c', '_NET_WM_ICON'], capture_output=True,
                         timeout=60).stdout.decode()
    if '=' not in out:
        return []
    return _icon_list([int(v) for v in out.split('=', 1)[1].replace(',', ' ').split()])


def gui_thread(window):
    """(active, focus) window handles of the thread of `window` (0 for none)."""
    out = run_windows([WINTOOL, 'gui-thread', str(window.hwnd)], timeout=15).stdout.decode()
    active, focus = out.split()
    return int(active), int(focus)


# ---------------------------------------------------------------- resources of an executable

def _resource_entries(image, rsrc_offset, directory):
    """(name, is_directory, target) of the entries of a resource directory at file offset
    `directory`: name is an int id or an upper-case text; target an offset in the section."""
    import struct
    named, ids = struct.unpack_from('<HH', image, directory + 12)
    entries = []
    for i in range(named + ids):
        at = directory + 16 + 8 * i
        name, target = struct.unpack_from('<II', image, at)
        if name & 0x80000000:
            length = struct.unpack_from('<H', image, rsrc_offset + (name & 0x7FFFFFFF))[0]
            start = rsrc_offset + (name & 0x7FFFFFFF) + 2
            name = image[start:start + 2 * length].decode('utf-16-le').upper()
        entries.append((name, bool(target & 0x80000000), target & 0x7FFFFFFF, at))
    return entries


def patch_resource(src, dst, kind, ident, action):
    """Copies a client with one resource made unfindable or empty.

    `kind` is a resource type's id (4 menu, 14 icon group) or name ('ZIPRES', 'XML'); `ident`
    the resource's id. 'missing' gives the resource another id (one the client never asks
    for); 'empty' sets the size of its data to 0. Nothing moves, so the trailer stays."""
    import struct
    with open(src, 'rb') as f:
        image = bytearray(f.read())
    pe = struct.unpack_from('<I', image, 0x3C)[0]
    magic = struct.unpack_from('<H', image, pe + 24)[0]
    directories = pe + 24 + (112 if magic == 0x20B else 96)
    rsrc_rva = struct.unpack_from('<I', image, directories + 2 * 8)[0]
    count = struct.unpack_from('<H', image, pe + 6)[0]
    table = pe + 24 + struct.unpack_from('<H', image, pe + 20)[0]
    rsrc_offset = None
    for i in range(count):
        size, rva, raw_size, raw = struct.unpack_from('<IIII', image, table + 40 * i + 8)
        if rva <= rsrc_rva < rva + max(size, raw_size):
            rsrc_offset = raw + rsrc_rva - rva
    if rsrc_offset is None:
        raise AssertionError('no resource section in ' + src)
    wanted = kind.upper() if isinstance(kind, str) else kind
    types = [e for e in _resource_entries(image, rsrc_offset, rsrc_offset) if e[0] == wanted]
    if len(types) != 1 or not types[0][1]:
        raise AssertionError(f'resource type {kind!r} not found in {src}')
    names = [e for e in _resource_entries(image, rsrc_offset, rsrc_offset + types[0][2]) if e[0] == ident]
    if len(names) != 1:
        raise AssertionError(f'resource {kind!r}/{ident} not found in {src}')
    if action == 'missing':
        # Only for the only id of its type, so that the directory stays sorted.
        if len(_resource_entries(image, rsrc_offset, rsrc_offset + types[0][2])) != 1:
            raise AssertionError(f'{kind!r}/{ident} is not the only resource of its type')
        struct.pack_into('<I', image, names[0][3], 0x7000 + ident)
    elif action == 'empty':
        for _, _, target, _ in _resource_entries(image, rsrc_offset, rsrc_offset + names[0][2]):
            struct.pack_into('<I', image, rsrc_offset + target + 4, 0)
    else:
        raise ValueError(action)
    with open(dst, 'wb') as f:
        f.write(image)


fresh_desktop()
