#!/usr/bin/env python3
"""Runs every benchmark of a built tree under Wine and prints one table.

    bench.py --build BUILD_DIR [--also OTHER_BUILD_DIR] [--out docs/benchmarks.md] [--quick]
             [--only REGEX]

Each figure is a ratio of ours to a baseline measured in the same run (median of repeated
runs), checked against its target. The in-process benchmarks (build/bench/*.exe) print
RESULT lines; the start-up, page and idle figures are measured here, from outside the client:
  - start-up: from launching the process to its first painted window (the client's login
    window, first UpdateLayeredWindow done) and its peak working set, against a bare program
    that shows one layered 1250 x 750 window with one UpdateLayeredWindow;
  - the login page: from launching the process to the login page complete (the home page's
    DocumentComplete), against a bare program that creates one window, hosts the same browser
    object in place and navigates it to the same page;
  - the game page: private bytes and working set of the client 10 s after the game page
    completed in the game window, against the same bare host showing the same page;
  - idle: CPU time and wake-ups (context switches) of the client's threads over 10 s, with
    the login window shown and with the game window shown.
The pages are the demo site's (tools/demo-site), served from loopback for the run, shown by
the project's test browser, registered for the system browser's class in the prefix for the
run (in the registry view of the tree's architecture) and put back afterwards.
The display (DISPLAY) and the Wine prefix (WINEPREFIX) are the caller's; tools/dev.sh bench
sets them up. The tree's architecture (build/win32: i686, the shipped client's; build/win64:
x86_64) chooses Wine's loader and is named with the table. --also measures a second tree in
the same run (the x86_64 twin), for one more column of ratios: its in-process, start-up and
login page figures.
"""
import argparse
import datetime
import glob
import os
import platform
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
WINE = "/usr/lib/wine/wine64"
ARCH = "x86_64"


def tree_loader(build):
    """Wine's loader and the architecture of the tree's programs, read from the client."""
    with open(os.path.join(build, "microclient.exe"), "rb") as f:
        head = f.read(4096)
    pe = int.from_bytes(head[0x3C:0x40], "little")
    machine = int.from_bytes(head[pe + 4:pe + 6], "little")
    if machine == 0x014C:
        return "/usr/lib/wine/wine", "i686"
    return "/usr/lib/wine/wine64", "x86_64"


def use_tree(build):
    """Runs the tree's programs under the loader of their architecture."""
    global WINE, ARCH
    WINE, ARCH = tree_loader(build)


class Row:
    def __init__(self, what, ours, baseline, unit, target):
        self.what, self.ours, self.baseline, self.unit, self.target = what, ours, baseline, unit, target
        # The same figure's ratio in the tree given with --also, when it was measured there.
        self.other = None

    def ratio(self):
        if self.baseline is None or self.baseline == 0:
            return None
        return self.ours / self.baseline

    def verdict(self):
        target = self.target
        if target in ("-", ""):
            return "-"
        match = re.match(r"(abs)?(<=|>=|==|<)([0-9.]+)$", target)
        if not match:
            return "?"
        absolute, op, bound = match.group(1), match.group(2), float(match.group(3))
        value = self.ours if absolute else self.ratio()
        if value is None:
            # 0 against 0: nothing grew.
            value = 1.0 if (self.ours == 0 and not absolute) else None
        if value is None:
            return "?"
        ok = {"<=": value <= bound + 1e-9, ">=": value >= bound - 1e-9, "==": abs(value - bound) < 1e-9,
              "<": value < bound}[op]
        return "pass" if ok else "FAIL"


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


# As the client runs in development and in the tests: neither .NET nor Wine's HTML engine
# (not installed here; without this its installer is looked for, for many seconds).
WINE_OVERRIDES = "mscoree=;mshtml="


def run_wine(args, timeout, env=None):
    return subprocess.run([WINE] + args, capture_output=True, timeout=timeout, env=env)


def in_process(build, quick, only):
    rows = []
    for exe in sorted(glob.glob(os.path.join(build, "bench", "bench_*.exe"))):
        # The floors of the start-up and page figures are run by those figures.
        if os.path.basename(exe).startswith("bench_bare_") or not only(os.path.basename(exe)):
            continue
        args = [exe] + (["--quick"] if quick else [])
        try:
            result = run_wine(args, timeout=1800)
        except subprocess.TimeoutExpired:
            rows.append(Row(os.path.basename(exe) + ": timed out", 0, None, "", "-"))
            continue
        found = False
        for line in result.stdout.decode("utf-8", "replace").splitlines():
            parts = line.split("\t")
            if len(parts) == 6 and parts[0] == "RESULT":
                rows.append(Row(parts[1], float(parts[2]), float(parts[3]), parts[4], parts[5]))
                found = True
        if result.returncode != 0 or not found:
            rows.append(Row(os.path.basename(exe) + ": failed (exit %d)" % result.returncode, 0, None,
                            "", "-"))
    return rows


class Keeper:
    """A hidden-window program that keeps Wine's desktop process running, so that every
    measured start finds it as a player's second program would."""

    def __init__(self, build):
        self.process = subprocess.Popen([WINE, os.path.join(build, "bench", "bench_bare_window.exe"),
                                         "--stay"], stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        time.sleep(12)

    def close(self):
        self.process.kill()
        self.process.wait()


def reported(exe, env, variable, args=(), timeout=60):
    """Runs the program with its report (app/FirstPaintReport.h) wanted through `variable`:
    the seconds from launch to the report, and its fields (bytes), or None."""
    report = tempfile.NamedTemporaryFile(prefix="report-", suffix=".txt", delete=False)
    report.close()
    os.unlink(report.name)
    env = dict(env, **{variable: windows_path(report.name)})
    start = time.time()
    process = subprocess.Popen([WINE, exe] + list(args), env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    try:
        process.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
        return None
    try:
        with open(report.name) as f:
            fields = {key: float(value) for key, value in
                      (part.split("=", 1) for part in f.read().split())}
    except (OSError, ValueError):
        return None
    finally:
        if os.path.exists(report.name):
            os.unlink(report.name)
    return fields["time"] - start, fields


def first_paint(exe, env, args=()):
    """Seconds from launch to the first painted window, and the peak working set."""
    measured = reported(exe, env, "MICROCLIENT_FIRST_PAINT_REPORT", args)
    return None if measured is None else (measured[0], measured[1]["peak"])


def startup(build, quick):
    env = dict(os.environ, WINEDLLOVERRIDES=WINE_OVERRIDES)
    client = os.path.join(build, "microclient.exe")
    bare = os.path.join(build, "bench", "bench_bare_window.exe")
    picture = os.path.join(build, "bench", "bench_bare_picture_window.exe")
    runs = 1 if quick else 9
    # The bare window, the same showing the login background decoded by stb_image, and the
    # client, in turn, so that a slow moment of the machine falls on all three.
    ours, base, floor = [], [], []
    for _ in range(runs):
        for exe, into in ((bare, base), (picture, floor), (client, ours)):
            measured = first_paint(exe, env)
            if measured is not None:
                into.append(measured)
    if not ours or not base or not floor:
        return [Row("start-up: no first paint was reported", 0, None, "", "-")]

    def seconds(runs):
        return statistics.median(t for t, _ in runs) * 1e3

    def peak(runs):
        return statistics.median(p for _, p in runs) / 2**20

    return [
        Row("start-up to the first painted window (vs a bare layered window)",
            seconds(ours), seconds(base), "ms", "<=1.1"),
        Row("platform floor: the bare window showing the login background, taken from the skin "
            "archive and decoded by stb_image (vs a bare layered window)", seconds(floor),
            seconds(base), "ms", "-"),
        Row("start-up to the first painted window (vs the bare window showing the same picture)",
            seconds(ours), seconds(floor), "ms", "-"),
        Row("peak working set at the first paint (vs a bare layered window)",
            peak(ours), peak(base), "MiB", "<=1.2"),
        Row("platform floor: peak working set of the bare window showing the same picture (vs a "
            "bare layered window)", peak(floor), peak(base), "MiB", "-"),
        Row("peak working set at the first paint (vs the bare window showing the same picture)",
            peak(ours), peak(floor), "MiB", "-"),
    ]


class DemoSite:
    """The demo operator site on a free loopback port, for the length of the run."""

    def __init__(self):
        # Its request log goes to standard output, which nobody reads here.
        self.process = subprocess.Popen(
            [sys.executable, os.path.join(ROOT, "tools", "demo-site", "serve.py"), "--port", "0"],
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        line = self.process.stderr.readline()
        match = re.match(r"port (\d+)", line)
        if not match:
            self.close()
            raise RuntimeError("the demo site did not start: " + line.strip())
        self.port = int(match.group(1))
        # What it says after its port (a dropped connection's trace, say) is read and let go,
        # so that a full pipe never stops the site in the middle of a measured page.
        threading.Thread(target=self.process.stderr.read, daemon=True).start()

    def address(self, path):
        return "http://127.0.0.1:%d%s" % (self.port, path)

    def close(self):
        self.process.kill()
        self.process.wait()


BROWSER_SERVER = r"HKLM\Software\Classes\CLSID\{8856F961-340A-11D0-A96B-00C04FD705A2}\InprocServer32"
SYSTEM_BROWSER = r"C:\windows\system32\ieframe.dll"


def register_browser(dll):
    """Points the system browser's class at `dll` in the registry view of the tree's
    architecture (written through its own loader: Wine reads only the machine-wide class)."""
    for args in (["/ve", "/d", dll], ["/v", "ThreadingModel", "/d", "Apartment"]):
        done = subprocess.run([WINE, "reg", "add", BROWSER_SERVER] + args + ["/f"],
                              capture_output=True, text=True, timeout=120)
        if done.returncode != 0:
            raise RuntimeError("the browser's class could not be pointed at %s: %s"
                               % (dll, (done.stderr or done.stdout).strip()))


class TestBrowser:
    """The project's test browser stands in for the system's while the pages are measured:
    Wine has no HTML engine, so no page of the system object ever completes."""

    def __init__(self, build):
        self.build = build
        register_browser(windows_path(os.path.join(build, "testbrowser.dll")))

    def close(self):
        register_browser(SYSTEM_BROWSER)


def stamped_copy(build, login_page):
    """A copy of the tree's client whose login page (trailer field 1) is `login_page`."""
    folder = tempfile.mkdtemp(prefix="bench-client-")
    copy = os.path.join(folder, "microclient.exe")
    shutil.copyfile(os.path.join(build, "microclient.exe"), copy)
    stamp = os.path.join(build, "host", "stamp-in-place")
    if subprocess.run([stamp, copy, login_page], capture_output=True).returncode != 0:
        shutil.rmtree(folder, ignore_errors=True)
        return None
    return copy


def in_turn(build, login_page, rounds, env, variable, programs, timeout=60):
    """Each of `programs` ((exe, args), ...) and then a copy of the client whose login page is
    `login_page`, in turn, `rounds` times: a list a program (the client's last) of what each
    run reported, or None when the client could not be stamped."""
    client = stamped_copy(build, login_page)
    if client is None:
        return None
    programs = tuple(programs) + ((client, ()),)
    results = [[] for _ in programs]
    try:
        for _ in range(rounds):
            for (exe, args), into in zip(programs, results):
                measured = reported(exe, env, variable, args, timeout=timeout)
                if measured is not None:
                    into.append(measured)
    finally:
        shutil.rmtree(os.path.dirname(client), ignore_errors=True)
    return results


def login_page(build, quick, site):
    """Launch to the login page complete, the client against the bare host."""
    env = dict(os.environ, WINEDLLOVERRIDES=WINE_OVERRIDES)
    page = site.address("/login.html")
    bare = os.path.join(build, "bench", "bench_bare_browser_host.exe")
    # The login page's frame: loginWebRect of the configuration, 596 x 416.
    bare_args = (page, "596", "416")
    # The bare host, the same after showing the start-up floor's layered window first (as
    # the player sees the login window before its page), and the client, in turn.
    measured = in_turn(build, page, 1 if quick else 9, env, "MICROCLIENT_PAGE_REPORT",
                       ((bare, bare_args), (bare, bare_args + ("--after-layered-window",))))
    if measured is None:
        return [Row("login page: the client could not be stamped", 0, None, "", "-")]
    base, floor, ours = measured
    if not ours or not base or not floor:
        return [Row("login page: no completion was reported (%s)" % ", ".join(
            what for what, runs in (("client", ours), ("bare host", base),
                                    ("bare host after the picture", floor)) if not runs),
            0, None, "", "-")]
    seconds = lambda runs: statistics.median(t for t, _ in runs) * 1e3
    peak = lambda runs: statistics.median(f["peak"] for _, f in runs) / 2**20
    return [
        Row("login page complete: from the process's start to its DocumentComplete (vs a bare "
            "host of the same browser object navigating to it)", seconds(ours), seconds(base),
            "ms", "<=1.1"),
        Row("platform floor: the bare host after first showing the bare window with the login "
            "background, as the login window shows before its page (vs the bare host)",
            seconds(floor), seconds(base), "ms", "-"),
        Row("login page complete (vs the bare host after the same picture)",
            seconds(ours), seconds(floor), "ms", "-"),
        Row("peak working set at the login page's completion (vs the bare host)",
            peak(ours), peak(base), "MiB", "-"),
    ]


def game_page(build, quick, site):
    """Private bytes and working set 10 s after the game page completed."""
    delay = 1000 if quick else 10000
    env = dict(os.environ, WINEDLLOVERRIDES=WINE_OVERRIDES,
               MICROCLIENT_PAGE_MEMORY_DELAY_MS=str(delay))
    # The login page's address carries the keyword: the game window opens on it at once, as
    # after a login.
    page = site.address("/game.html?server=1&account=bench&gameClient=pc")
    bare = os.path.join(build, "bench", "bench_bare_browser_host.exe")
    # The bare host, the same with an off-screen surface of its window's size (what a window
    # that draws itself without flicker keeps), and the client, in turn.
    measured = in_turn(build, page, 1 if quick else 3, env, "MICROCLIENT_PAGE_MEMORY_REPORT",
                       ((bare, (page, "maximized")), (bare, (page, "maximized", "--surface"))),
                       timeout=60 + delay / 1000)
    if measured is None:
        return [Row("game page: the client could not be stamped", 0, None, "", "-")]
    base, floor, ours = [[fields for _, fields in runs] for runs in measured]
    if not ours or not base or not floor:
        return [Row("game page: no memory was reported (%s)" % ", ".join(
            what for what, runs in (("client", ours), ("bare host", base),
                                    ("bare host with a surface", floor)) if not runs),
            0, None, "", "-")]
    mib = lambda runs, key: statistics.median(f[key] for f in runs) / 2**20
    after = "%d s after the game page completed" % (delay // 1000)
    return [
        Row("game window %s: private bytes (vs a bare host showing the same page)" % after,
            mib(ours, "private"), mib(base, "private"), "MiB", "<=1.2"),
        Row("game window %s: working set (vs the same bare host)" % after,
            mib(ours, "working"), mib(base, "working"), "MiB", "<=1.2"),
        Row("platform floor: working set of the bare host keeping an off-screen surface of its "
            "window's size, CreateCompatibleBitmap (vs the bare host)", mib(floor, "working"),
            mib(base, "working"), "MiB", "-"),
        Row("game window %s: working set (vs the bare host with the same surface)" % after,
            mib(ours, "working"), mib(floor, "working"), "MiB", "-"),
    ]


def pages(build, quick, only, memory=True):
    rows = []
    wanted = [part for part, test in (("login page", only("loginpage")),
                                      ("game page", memory and only("gamepage")))
              if test]
    if not wanted:
        return rows
    site = DemoSite()
    try:
        browser = TestBrowser(build)
        try:
            if "login page" in wanted:
                rows += login_page(build, quick, site)
            if "game page" in wanted:
                rows += game_page(build, quick, site)
        finally:
            browser.close()
    finally:
        site.close()
    return rows


def linux_pid(name):
    out = subprocess.run(["pgrep", "-f", name], capture_output=True, text=True).stdout.split()
    return int(out[0]) if out else None


def thread_counters(pid):
    """CPU seconds and context switches of every thread of the process; and of its first."""
    ticks = os.sysconf("SC_CLK_TCK")
    cpu = switches = main_switches = 0.0
    for task in glob.glob("/proc/%d/task/*" % pid):
        try:
            with open(task + "/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            with open(task + "/status") as f:
                status = dict(line.split(":", 1) for line in f if ":" in line)
        except OSError:
            continue
        cpu += (int(fields[11]) + int(fields[12])) / ticks
        count = int(status["voluntary_ctxt_switches"]) + int(status["nonvoluntary_ctxt_switches"])
        switches += count
        if task.endswith("/%d" % pid):
            main_switches = count
    return cpu, switches, main_switches


def idle(build, quick):
    rows = []
    seconds = 2 if quick else 10
    client = os.path.join(build, "microclient.exe")
    cases = [("login window", client, None)]
    # A copy whose login page is already the game's address: the game window opens at once.
    game = stamped_copy(build, "http://127.0.0.1:18081/game.html?gameClient=pc")
    if game is not None:
        cases.append(("game window", game, None))
    env = dict(os.environ, WINEDLLOVERRIDES=WINE_OVERRIDES)
    for what, exe, _ in cases:
        process = subprocess.Popen([WINE, exe], env=env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        try:
            time.sleep(12)
            pid = linux_pid(os.path.basename(os.path.dirname(exe)) + "/microclient.exe") or \
                linux_pid("microclient.exe")
            if pid is None:
                rows.append(Row("idle, %s: the process was not found" % what, 0, None, "", "-"))
                continue
            cpu0, all0, main0 = thread_counters(pid)
            time.sleep(seconds)
            cpu1, all1, main1 = thread_counters(pid)
            rows.append(Row("idle %d s, %s: CPU time" % (seconds, what), (cpu1 - cpu0) * 1e3, None,
                            "ms", "abs<10"))
            rows.append(Row("idle %d s, %s: wake-ups of the window's thread" % (seconds, what),
                            main1 - main0, None, "count", "abs<=0"))
            rows.append(Row("idle %d s, %s: wake-ups of all its threads (Wine's included)"
                            % (seconds, what), all1 - all0, None, "count", "-"))
        finally:
            process.kill()
            process.wait()
    if game is not None:
        shutil.rmtree(os.path.dirname(game), ignore_errors=True)
    return rows


def machine(also):
    cpu = "unknown"
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    cpu = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    wine = subprocess.run([WINE, "--version"], capture_output=True, text=True).stdout.strip()
    try:
        load = "load average %.1f, %.1f, %.1f at the start" % os.getloadavg()
    except OSError:
        load = "load unknown"
    what = "the %s build" % ARCH
    if also is not None:
        what += " (its x86_64 twin's ratios in the last column)" if also == "x86_64" else \
            " (the %s build's ratios in the last column)" % also
    return "%s, %d cores, %s, %s, %s, %s; %s" % (
        cpu, os.cpu_count() or 0, platform.platform(), wine, datetime.date.today().isoformat(),
        load, what)


def fmt(value):
    if value is None:
        return "-"
    if abs(value) >= 100:
        return "%.0f" % value
    return "%.3g" % value


def table(rows, also=None):
    head = "| what | ours | baseline | unit | ratio | target | result |"
    rule = "|---|---:|---:|---|---:|---|---|"
    if also is not None:
        head += " %s ratio |" % also
        rule += "---:|"
    lines = [head, rule]
    for row in rows:
        line = "| %s | %s | %s | %s | %s | %s | %s |" % (
            row.what, fmt(row.ours), fmt(row.baseline), row.unit, fmt(row.ratio()),
            row.target.replace("abs", "absolute ").replace("<=", "≤ ").replace(">=", "≥ "),
            row.verdict())
        if also is not None:
            line += " %s |" % fmt(row.other)
        lines.append(line)
    return "\n".join(lines)


def find(rows, prefix):
    return next((row for row in rows if row.what.startswith(prefix)), None)


def held_back(rows):
    """One measured line for each unmet target that the platform or the baseline holds."""
    lines = []
    failed = lambda row: row is not None and row.verdict() == "FAIL"
    ratio = lambda row: fmt(row.ratio()) if row is not None and row.ratio() is not None else "?"
    share = lambda row: "%.0f%%" % (100 * row.ratio()) if row is not None and row.ratio() else "?"
    inverse_share = lambda row: "%.0f%%" % (100 / row.ratio()) if row is not None and row.ratio() else "?"
    span = lambda low, high: "%s x" % fmt(low) if fmt(low) == fmt(high) else "%s x to %s x" % (fmt(low), fmt(high))
    hover = find(rows, "hover over a title-bar button (vs the same BitBlt inside")
    if failed(hover):
        pictures = find(rows, "platform floor: the button's two pictures")
        overPictures = find(rows, "hover over a title-bar button (vs its two pictures")
        lines.append("- Hover (%s x the same BitBlt inside the paint cycle): a hover draws the "
                     "button's rectangle again, the background's part under it and then the "
                     "button's hot picture; those two pictures, each selected into a kept "
                     "memory context, blended (AlphaBlend) and selected out again, make the "
                     "cycle %s x by themselves, and our hover is %s x that (the mouse message "
                     "and the button's invalidation, the paint manager's walk of the tree, its "
                     "clip and the saved context state). Not met." % (
                         ratio(hover), ratio(pictures), ratio(overPictures)))
    pipeline = find(rows, "game window skin to a laid-out tree with decoded pictures (vs decoding +")
    if failed(pipeline):
        pictures = find(rows, "game window skin: its pictures alone")
        tree = find(rows, "game window skin: the document alone")
        lines.append("- Skin pipeline (%s x decoding plus a DIB section per picture): its "
                     "pictures alone, read from the archive and decoded into their sections, "
                     "come to %s x that floor; the document's markup, its controls and their "
                     "layout (the skin's font measured once), without any picture, add %s x "
                     "of it, and the two together more than the 0.2 x the target leaves. Not "
                     "met." % (ratio(pipeline), ratio(pictures), ratio(tree)))
    repaints = []
    for size in ("1286x768", "1920x1080"):
        cycle = find(rows, "full repaint at %s (vs the same AlphaBlend" % size)
        plain = find(rows, "full repaint of the game window skin at %s" % size)
        if failed(cycle) and plain is not None and plain.baseline:
            repaints.append((size, ratio(cycle), fmt(cycle.baseline / plain.baseline)))
    if repaints:
        lines.append("- Full repaint (%s the same AlphaBlend + BitBlt inside the paint cycle): "
                     "the cycle (InvalidateRect, then WM_PAINT with BeginPaint/EndPaint) makes "
                     "those blits %s slower than alone; beyond them the repaint draws the "
                     "skin's nine-grid background and title bar into the window's off-screen "
                     "surface." % (
                         "; ".join("%s: %s x" % (size, r) for size, r, _ in repaints),
                         " and ".join("%s x" % c for _, _, c in repaints)))
    archive = find(rows, "ZIP extraction of every skin entry")
    if failed(archive):
        checked = find(rows, "platform floor: raw inflate and the CRC-32 check")
        lines.append("- ZIP extraction (%s x): the reader checks every entry's CRC-32 before it "
                     "reports success, so that a damaged skin is refused; raw inflate checks "
                     "nothing. Inflate followed by the checksum alone, by carry-less "
                     "multiplication (VPCLMULQDQ on 512- or 256-bit registers, or PCLMULQDQ, as "
                     "the processor has them; their throughput bounds it), "
                     "runs at %s x raw inflate's throughput; the skin's pictures do not compress, "
                     "so inflate is little more than a copy and the checksum weighs as much as "
                     "it ever can." % (ratio(archive), ratio(checked)))
    markup = [row for row in rows if row.what.startswith("markup parsing") and failed(row)]
    if markup:
        large = [row for row in markup if row.what.startswith("markup parsing of generated")]
        small = [row for row in markup if row not in large]
        if large:
            fresh = find(rows, "platform floor: first write to fresh memory for the generated")
            lines.append("- Markup parsing of the generated document (%s x): its text in the "
                         "engine's UTF-16 needs twice its bytes of fresh memory, and writing that "
                         "memory once, with nothing parsed, takes %s of rapidxml's whole parse "
                         "(the first write to each fresh page is a page fault of the kernel), "
                         "where rapidxml parses bytes already written; the rest is the "
                         "conversion and the parse. Not met."
                         % (ratio(large[0]), inverse_share(fresh)))
        if small:
            conversion = find(rows, "markup: login.xml's conversion")
            converted = [row for row in rows if row.what.startswith("markup parsing of")
                         and "MultiByteToWideChar" in row.what and row.ratio() is not None]
            lines.append("- Markup parsing of the skin documents (%s): rapidxml in its "
                         "default mode parses the bytes in place and leaves its names and values "
                         "in UTF-8, which none of the platform's text calls takes (they take "
                         "UTF-16); it also checks no end tag against its start tag and keeps no "
                         "error position. The skin's parser converts the text to UTF-16 (the "
                         "engine's strings, which its callers read in place and hand to the "
                         "platform) and checks well-formedness. Our whole load is %s as "
                         "fast as the platform's own conversion, MultiByteToWideChar, followed by "
                         "rapidxml; our own conversion takes %s of a load of "
                         "login.xml; the rest is the parse of the converted text, which reads each "
                         "unit once through a table as rapidxml reads each byte, and does more for "
                         "each element and attribute (the end tag checked against the start tag, "
                         "terminators and the attribute map's spaces written into the text). "
                         "Not met against rapidxml alone." % (
                             span(min(r.ratio() for r in small), max(r.ratio() for r in small)),
                             span(min(r.ratio() for r in converted), max(r.ratio() for r in converted))
                             if converted else "?",
                             share(conversion)))
    start = find(rows, "start-up to the first painted window (vs a bare")
    peak = find(rows, "peak working set at the first paint (vs a bare")
    if failed(start) or failed(peak):
        floor = find(rows, "platform floor: the bare window showing the login background")
        floorPeak = find(rows, "platform floor: peak working set of the bare window showing")
        overFloor = find(rows, "start-up to the first painted window (vs the bare window showing")
        peakOverFloor = find(rows, "peak working set at the first paint (vs the bare window showing")
        lines.append("- Start-up (%s x, peak working set %s x): the bare window showing the "
                     "picture the login window shows, the 1250 x 750 background taken from the "
                     "same archive and decoded by stb_image as any program that shows it must, "
                     "is already %s x slower and %s x larger than the bare window; against that "
                     "floor the client is %s x and %s x (its configuration, single-instance "
                     "guard, skin and web login frame's window, and its own decoder's blend of "
                     "the picture into the window's surface: see \"How the start-up was taken "
                     "apart\" below)." % (
                         ratio(start), ratio(peak), ratio(floor), ratio(floorPeak),
                         ratio(overFloor), ratio(peakOverFloor)))
    login = find(rows, "login page complete: from the process's start")
    if failed(login):
        floor = find(rows, "platform floor: the bare host after first showing")
        overFloor = find(rows, "login page complete (vs the bare host after")
        lines.append("- Login page (%s x): the player sees the login window before its page, "
                     "and the bare host does what the client does only if it too shows the "
                     "login background in a 1250 x 750 layered window first (decoded by "
                     "stb_image, CreateWindowEx, UpdateLayeredWindow): that alone makes it %s x "
                     "slower; against that floor the client is %s x." % (
                         ratio(login), ratio(floor), ratio(overFloor)))
    memory = [row for row in rows if row.what.startswith("game window ") and
              "after the game page completed" in row.what and "(vs the bare host with" not in row.what
              and failed(row)]
    if memory:
        floor = find(rows, "platform floor: working set of the bare host keeping")
        overFloor = find(rows, "game window %s" % memory[0].what.split("game window ", 1)[1]
                         .split(":", 1)[0] + ": working set (vs the bare host with")
        lines.append("- Game page memory (%s): the game window draws itself through an "
                     "off-screen surface of its client size (CreateCompatibleBitmap, which Wine "
                     "keeps in the process), as any window that paints without flicker does; "
                     "that surface alone makes the bare host's working set %s x; against that "
                     "floor the client's is %s x." % (
                         ", ".join("%s %s x" % (row.what.rsplit(": ", 1)[1].split(" (")[0],
                                                ratio(row)) for row in memory),
                         ratio(floor), ratio(overFloor)))
    if not lines:
        return ""
    return "## Where a target is not met\n\n" + "\n".join(lines) + "\n"


def measure(build, quick, only, full):
    """Every figure of one tree; `full` adds the game page's memory and the idle figures."""
    use_tree(build)
    keeper = Keeper(build)
    try:
        rows = in_process(build, quick, only)
        if only("startup"):
            rows += startup(build, quick)
        rows += pages(build, quick, only, memory=full)
        if full and only("idle"):
            rows += idle(build, quick)
    finally:
        keeper.close()
    return rows


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", required=True)
    parser.add_argument("--also", help="a second tree whose ratios make one more column")
    parser.add_argument("--out")
    parser.add_argument("--quick", action="store_true")
    parser.add_argument("--only", help="run only what matches: a program name (bench_repaint), "
                        "startup, loginpage, gamepage or idle; no table is written")
    options = parser.parse_args(argv)
    only = (lambda name: re.search(options.only, name) is not None) if options.only else \
        (lambda name: True)
    also_arch = None
    if options.also:
        also = os.path.abspath(options.also)
        also_arch = tree_loader(also)[1]
        others = {row.what: row.ratio() for row in measure(also, options.quick, only, False)}
    rows = measure(os.path.abspath(options.build), options.quick, only, True)
    if options.also:
        for row in rows:
            row.other = others.get(row.what)
    text = table(rows, also_arch)
    print(text)
    if options.out and not options.only:
        with open(options.out, "w", encoding="utf-8") as out:
            out.write("# Benchmarks\n\n")
            out.write("Measured by `bash tools/dev.sh bench` on: %s.\n\n" % machine(also_arch))
            out.write("Every ratio is ours to a baseline measured in the same run (medians); "
                      "\"absolute\" targets bound our own figure.")
            if also_arch is not None:
                out.write(" Ours, the baseline, the ratio and the result are the %s build's; "
                          "the last column is the ratio the %s build measured in the same run "
                          "(its in-process, start-up and login page figures), for comparison."
                          % (ARCH, also_arch))
            out.write("\n\n" + text + "\n")
            reasons = held_back(rows)
            if reasons:
                out.write("\n" + reasons)
            notes = os.path.join(ROOT, "docs", "benchmarks-notes.md")
            if os.path.exists(notes):
                with open(notes, encoding="utf-8") as f:
                    out.write("\n" + f.read())
    return 1 if any(row.verdict() == "FAIL" for row in rows) else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
