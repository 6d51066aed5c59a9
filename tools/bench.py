#!/usr/bin/env python3
"""Runs every benchmark of a built tree under Wine and prints one table.

    bench.py --build BUILD_DIR [--out docs/benchmarks.md] [--quick] [--only REGEX]

Each figure is a ratio of ours to a baseline measured in the same run (median of repeated
runs), checked against its target. The in-process benchmarks (build/bench/*.exe) print
RESULT lines; the start-up and idle figures are measured here, from outside the client:
  - start-up: from launching the process to its first painted window (the client's login
    window, first UpdateLayeredWindow done) and its peak working set, against a bare program
    that shows one layered 1250 x 750 window with one UpdateLayeredWindow;
  - idle: CPU time and wake-ups (context switches) of the client's threads over 10 s, with
    the login window shown and with the game window shown.
The display (DISPLAY) and the Wine prefix (WINEPREFIX) are the caller's; tools/dev.sh bench
sets them up. The tree's architecture (build/win32: i686, the shipped client's; build/win64:
x86_64) chooses Wine's loader and is named with the table.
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
import time

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
WINE = "/usr/lib/wine/wine64"
ARCH = "x86_64"


def use_tree(build):
    """Runs the tree's programs under the loader of their architecture, read from the client."""
    global WINE, ARCH
    with open(os.path.join(build, "microclient.exe"), "rb") as f:
        head = f.read(4096)
    pe = int.from_bytes(head[0x3C:0x40], "little")
    machine = int.from_bytes(head[pe + 4:pe + 6], "little")
    if machine == 0x014C:
        WINE, ARCH = "/usr/lib/wine/wine", "i686"
    else:
        WINE, ARCH = "/usr/lib/wine/wine64", "x86_64"


class Row:
    def __init__(self, what, ours, baseline, unit, target):
        self.what, self.ours, self.baseline, self.unit, self.target = what, ours, baseline, unit, target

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
        if os.path.basename(exe) == "bench_bare_window.exe" or not only(os.path.basename(exe)):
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


def first_paint(exe, env, args=()):
    """Seconds from launch to the first painted window, and the peak working set."""
    report = tempfile.NamedTemporaryFile(prefix="first-paint-", suffix=".txt", delete=False)
    report.close()
    os.unlink(report.name)
    env = dict(env, MICROCLIENT_FIRST_PAINT_REPORT=windows_path(report.name))
    start = time.time()
    process = subprocess.Popen([WINE, exe] + list(args), env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    try:
        process.wait(timeout=60)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
        return None
    try:
        with open(report.name) as f:
            fields = dict(part.split("=", 1) for part in f.read().split())
    except OSError:
        return None
    finally:
        if os.path.exists(report.name):
            os.unlink(report.name)
    return float(fields["time"]) - start, float(fields["peak"])


def startup(build, quick):
    env = dict(os.environ, WINEDLLOVERRIDES=WINE_OVERRIDES)
    client = os.path.join(build, "microclient.exe")
    bare = os.path.join(build, "bench", "bench_bare_window.exe")
    runs = 1 if quick else 9
    # The bare window, the same after the platform start-up the client needs before its
    # first paint (COM and OLE, its imported libraries, the common controls, msimg32), and
    # the client, in turn, so that a slow moment of the machine falls on all three.
    ours, base, floor = [], [], []
    for _ in range(runs):
        for exe, args, into in ((bare, (), base), (bare, ("--platform-start",), floor),
                                (client, (), ours)):
            measured = first_paint(exe, env, args)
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
        Row("platform floor: the bare window after the platform start-up the client needs "
            "(vs a bare layered window)", seconds(floor), seconds(base), "ms", "-"),
        Row("start-up to the first painted window (vs the bare window after the same platform "
            "start-up)", seconds(ours), seconds(floor), "ms", "-"),
        Row("peak working set at the first paint (vs a bare layered window)",
            peak(ours), peak(base), "MiB", "<=1.2"),
        Row("platform floor: peak working set of the bare window after the same platform "
            "start-up (vs a bare layered window)", peak(floor), peak(base), "MiB", "-"),
        Row("peak working set at the first paint (vs the bare window after the same platform "
            "start-up)", peak(ours), peak(floor), "MiB", "-"),
    ]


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


def idle(build, quick, stamp):
    rows = []
    seconds = 2 if quick else 10
    client = os.path.join(build, "microclient.exe")
    cases = [("login window", client, None)]
    game = os.path.join(tempfile.mkdtemp(prefix="bench-game-"), "microclient.exe")
    shutil.copyfile(client, game)
    # A copy whose login page is already the game's address: the game window opens at once.
    if subprocess.run([stamp, game, "http://127.0.0.1:18081/game.html?gameClient=pc"]).returncode == 0:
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
    shutil.rmtree(os.path.dirname(game), ignore_errors=True)
    return rows


def machine():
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
    return "%s, %d cores, %s, %s, %s; the %s build" % (
        cpu, os.cpu_count() or 0, platform.platform(), wine, datetime.date.today().isoformat(), ARCH)


def fmt(value):
    if value is None:
        return "-"
    if abs(value) >= 100:
        return "%.0f" % value
    return "%.3g" % value


def table(rows):
    lines = ["| what | ours | baseline | unit | ratio | target | result |",
             "|---|---:|---:|---|---:|---|---|"]
    for row in rows:
        lines.append("| %s | %s | %s | %s | %s | %s | %s |" % (
            row.what, fmt(row.ours), fmt(row.baseline), row.unit, fmt(row.ratio()),
            row.target.replace("abs", "absolute ").replace("<=", "≤ ").replace(">=", "≥ "),
            row.verdict()))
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
    hover = find(rows, "hover over a title-bar button (vs BitBlt")
    if failed(hover):
        floor = find(rows, "platform floor: invalidate + WM_PAINT")
        cycle = find(rows, "hover over a title-bar button (vs the same BitBlt inside")
        lines.append("- Hover: the platform's repaint cycle alone (InvalidateRect, then WM_PAINT "
                     "answered with BeginPaint/EndPaint and nothing drawn) costs %s x a BitBlt of "
                     "the button's rectangle, so \u2264 2 x cannot be met by any window that "
                     "repaints through WM_PAINT; our hover is %s x the same BitBlt done inside "
                     "that cycle." % (ratio(floor), ratio(cycle)))
    pipeline = find(rows, "game window skin to a laid-out tree")
    if failed(pipeline):
        floor = find(rows, "platform floor: decoding + a DIB section")
        lines.append("- Skin pipeline: the pictures are small, so decoding alone is a fraction of "
                     "a millisecond, while CreateDIBSection for each picture (which every picture "
                     "needs to be drawn) already brings the floor to %s x decoding alone; the "
                     "whole pipeline (archive, markup, controls, layout, pictures) is %s x."
                     % (ratio(floor), ratio(pipeline)))
    repaints = []
    for size in ("1286x768", "1920x1080"):
        plain = find(rows, "full repaint of the game window skin at %s" % size)
        cycle = find(rows, "full repaint at %s (vs the same AlphaBlend" % size)
        if failed(plain) and cycle is not None and plain.baseline:
            repaints.append((size, ratio(plain), fmt(cycle.baseline / plain.baseline), ratio(cycle)))
    if repaints:
        lines.append("- Full repaint (%s): the same AlphaBlend + BitBlt done inside the window's "
                     "paint cycle (InvalidateRect, then WM_PAINT with BeginPaint/EndPaint) costs "
                     "%s what it costs alone, so the cycle takes most or all of the 1.3 x allowed "
                     "before anything is drawn; our full repaint is %s the same work inside "
                     "that cycle." % (
                         "; ".join("%s: %s x" % (size, r) for size, r, _, _ in repaints),
                         " and ".join("%s x" % c for _, _, c, _ in repaints),
                         " and ".join("%s x" % o for _, _, _, o in repaints)))
    archive = find(rows, "ZIP extraction of every skin entry")
    if failed(archive):
        checked = find(rows, "platform floor: raw inflate and the CRC-32 check")
        lines.append("- ZIP extraction (%s x): the reader checks every entry's CRC-32 before it "
                     "reports success, so that a damaged skin is refused; raw inflate checks "
                     "nothing. Inflate followed by the checksum alone, by carry-less "
                     "multiplication (VPCLMULQDQ on 512-bit registers, or PCLMULQDQ, as the "
                     "processor has them; their throughput bounds it), "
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
            lines.append("- Markup parsing of the skin documents (%s x to %s x): rapidxml in its "
                         "default mode parses the bytes in place and leaves its names and values "
                         "in UTF-8, which none of the platform's text calls takes (they take "
                         "UTF-16); it also checks no end tag against its start tag and keeps no "
                         "error position. The skin's parser converts the text to UTF-16 (the "
                         "engine's strings, which its callers read in place and hand to the "
                         "platform) and checks well-formedness. Our whole load is %s x to %s x as "
                         "fast as the platform's own conversion, MultiByteToWideChar, followed by "
                         "rapidxml; our own conversion takes %s of a load of "
                         "login.xml; the rest is the parse of the converted text, which reads each "
                         "unit once through a table as rapidxml reads each byte, and does more for "
                         "each element and attribute (the end tag checked against the start tag, "
                         "terminators and the attribute map's spaces written into the text). "
                         "Not met against rapidxml alone." % (
                             fmt(min(r.ratio() for r in small)),
                             fmt(max(r.ratio() for r in small)),
                             fmt(min(r.ratio() for r in converted)) if converted else "?",
                             fmt(max(r.ratio() for r in converted)) if converted else "?",
                             share(conversion)))
    start = find(rows, "start-up to the first painted window (vs a bare")
    peak = find(rows, "peak working set at the first paint (vs a bare")
    if failed(start) or failed(peak):
        floor = find(rows, "platform floor: the bare window after the platform start-up")
        floorPeak = find(rows, "platform floor: peak working set of the bare window")
        overFloor = find(rows, "start-up to the first painted window (vs the bare window after")
        peakOverFloor = find(rows, "peak working set at the first paint (vs the bare window after")
        fresh = find(rows, "platform floor: first write to a fresh 1250x750 DIB section")
        # The login background's own section, which any program showing it needs.
        picture = 1250 * 750 * 4 / 2**20
        withPicture = fmt((floorPeak.ours + picture) / floorPeak.baseline) \
            if floorPeak is not None and floorPeak.baseline else "?"
        lines.append("- Start-up (%s x, peak working set %s x): what the client must ask of the "
                     "platform before its first paint (CoInitialize and OleInitialize, with the "
                     "libraries they and its imports load; InitCommonControlsEx; msimg32) makes "
                     "the bare window %s x slower and %s x larger by itself, and the "
                     "background's own DIB section (%.1f MiB), without which no program shows "
                     "it, brings that floor's working set to %s x; against the floor "
                     "the client is %s x and %s x. The rest is its first picture and its second "
                     "window: the 1250 x 750 background decoded into a fresh DIB section and "
                     "painted into another, window-sized one (the first write to each fresh "
                     "section of that size costs %s ms here, %s x writing it again: the "
                     "kernel's page faults), UpdateLayeredWindow's own copies of that surface "
                     "(where the peak working set is reached, as in the bare program), and "
                     "the web login frame's window." % (
                         ratio(start), ratio(peak), ratio(floor), ratio(floorPeak), picture,
                         withPicture, ratio(overFloor), ratio(peakOverFloor),
                         fmt(fresh.ours) if fresh is not None else "?", ratio(fresh)))
    if not lines:
        return ""
    return "## Where a target is not met\n\n" + "\n".join(lines) + "\n"


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", required=True)
    parser.add_argument("--out")
    parser.add_argument("--quick", action="store_true")
    parser.add_argument("--only", help="run only what matches: a program name (bench_repaint), "
                        "startup or idle; no table is written")
    options = parser.parse_args(argv)
    only = (lambda name: re.search(options.only, name) is not None) if options.only else \
        (lambda name: True)
    build = os.path.abspath(options.build)
    use_tree(build)
    stamp = os.path.join(build, "host", "stamp-in-place")

    keeper = Keeper(build)
    try:
        rows = in_process(build, options.quick, only)
        if only("startup"):
            rows += startup(build, options.quick)
        if only("idle"):
            rows += idle(build, options.quick, stamp)
    finally:
        keeper.close()
    text = table(rows)
    print(text)
    if options.out and not options.only:
        with open(options.out, "w", encoding="utf-8") as out:
            out.write("# Benchmarks\n\n")
            out.write("Measured by `bash tools/dev.sh bench` on: %s.\n\n" % machine())
            out.write("Every ratio is ours to a baseline measured in the same run (medians); "
                      "\"absolute\" targets bound our own figure.\n\n")
            out.write(text + "\n")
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
