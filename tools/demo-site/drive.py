#!/usr/bin/env python3
"""Plays the player's part in the demo on an X display, with real input through xdotool:
finds the login page's two fields and its button on the screen, types into the fields and
clicks the button, and waits for the game window.

    drive.py wait-login [--timeout SECONDS]   the login page shows its fields and button
    drive.py login [--account NAME] [--password TEXT] [--timeout SECONDS]
    drive.py wait-game [--timeout SECONDS]    the game window fills the screen
    drive.py wait-title [--timeout SECONDS]   the game window's title bar shows a title

The page is found by looking at the screen, not by knowing its layout: a field is an empty
white box at least 120 pixels wide, a button a light grey face at least 40 pixels wide (as
the project's test browser draws them). Exit status 0 done, 1 timed out.
"""
import argparse
import subprocess
import sys
import time

FRAME_TITLE = "KamuWindow"  # the web login frame
GAME_TITLE = "vumo"         # the game window (the login window is "Varnholm")


def xdotool(*args):
    return subprocess.run(["xdotool"] + [str(a) for a in args], check=True, timeout=60,
                          capture_output=True).stdout.decode()


def window_rect(title):
    """(left, top, width, height) of the visible X window with this exact title, or None."""
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % title],
                           capture_output=True, timeout=60).stdout.decode().split()
    for window in found:
        shell = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window],
                               capture_output=True, timeout=60).stdout.decode()
        values = dict(line.split("=", 1) for line in shell.split() if "=" in line)
        try:
            return tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))
        except (KeyError, ValueError):
            continue
    return None


def screen_rgb(left, top, width, height):
    """The screen's pixels in a rectangle: rows of (r, g, b) tuples."""
    raw = subprocess.run(["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (width, height, left, top),
                          "-depth", "8", "rgb:-"], capture_output=True, check=True, timeout=60).stdout
    if len(raw) < width * height * 3:
        return []
    return [[tuple(raw[(y * width + x) * 3:(y * width + x) * 3 + 3]) for x in range(width)]
            for y in range(height)]


def runs(row, wanted, shortest):
    """(start, end) of each run of pixels in row for which wanted(pixel) holds."""
    found, start = [], None
    for x, pixel in enumerate(row + [None]):
        if pixel is not None and wanted(pixel):
            if start is None:
                start = x
        elif start is not None:
            if x - start >= shortest:
                found.append((start, x))
            start = None
    return found


def boxes(pixels, wanted, shortest, gap=0, lowest=8):
    """Rectangles (left, top, right, bottom) made of rows that hold a run of wanted pixels
    starting at the same column, rows at most `gap` apart (text on a button interrupts its
    face), at least `lowest` rows high."""
    open_boxes, done = {}, []
    for y, row in enumerate(pixels):
        for start, end in runs(row, wanted, shortest):
            box = open_boxes.get(start)
            if box is not None and box[3] >= y - gap:
                box[3] = y + 1
                box[2] = max(box[2], end)
            else:
                if box is not None:
                    done.append(box)
                open_boxes[start] = [start, y, end, y + 1]
        for start in [s for s, b in open_boxes.items() if b[3] < y - gap]:
            done.append(open_boxes.pop(start))
    done.extend(open_boxes.values())
    return sorted((b for b in done if b[3] - b[1] >= lowest), key=lambda b: (b[1], b[0]))


def is_white(p):
    return p == (255, 255, 255)


def is_button_face(p):
    return p[0] == p[1] == p[2] and 230 <= p[0] < 255


def login_controls(frame):
    """Screen centres of the account field, the password field and the button below them in
    the frame (left, top, width, height), or None while the page does not show them."""
    left, top, width, height = frame
    pixels = screen_rgb(left, top, width, height)
    if not pixels:
        return None
    fields = boxes(pixels, is_white, 120)
    if len(fields) < 2:
        return None
    below = fields[1][3]
    # The button's label interrupts its face for about a field's height, more on a page
    # zoomed to a display scale.
    gap = max(16, fields[1][3] - fields[1][1])
    buttons = [b for b in boxes(pixels, is_button_face, 40, gap=gap) if b[1] >= below]
    if not buttons:
        return None

    def centre(box):
        return left + (box[0] + box[2]) // 2, top + (box[1] + box[3]) // 2

    return centre(fields[0]), centre(fields[1]), centre(buttons[0])


def wait_for(what, probe, timeout):
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > deadline:
            raise TimeoutError("timed out waiting for " + what)
        time.sleep(0.3)


def click(point, button=1):
    xdotool("mousemove", point[0], point[1])
    xdotool("click", button)


def frame_controls():
    frame = window_rect(FRAME_TITLE)
    return login_controls(frame) if frame else None


def log_in(account, password, timeout=60):
    """Waits for the login page in the frame, fills it in and clicks the button."""
    account_at, password_at, button_at = wait_for("the login page", frame_controls, timeout)
    click(account_at)
    xdotool("type", "--delay", "30", account)
    click(password_at)
    xdotool("type", "--delay", "30", password)
    click(button_at)


def wait_for_game(timeout=60, screen=None):
    """Waits for the game window to fill the screen (maximised without a taskbar)."""
    if screen is None:
        root = subprocess.run(["xdotool", "getdisplaygeometry"], capture_output=True, check=True,
                              timeout=60).stdout.decode().split()
        screen = (int(root[0]), int(root[1]))
    return wait_for("the maximised game window",
                    lambda: (lambda r: r if r and r[2:] == screen else None)(window_rect(GAME_TITLE)),
                    timeout)


# Where the game window's skin shows the page title: right of the logo, in the 32-pixel title
# bar, up to the end of its 330-pixel left part.
TITLE_AREA = (30, 4, 330, 28)


def title_columns(game):
    """The columns of the game window's title area that hold title text (the skin draws it
    in a near-white over a dark bar), relative to the area's left."""
    left, top = game[0] + TITLE_AREA[0], game[1] + TITLE_AREA[1]
    pixels = screen_rgb(left, top, TITLE_AREA[2] - TITLE_AREA[0], TITLE_AREA[3] - TITLE_AREA[1])
    return sorted({x for row in pixels for x, p in enumerate(row) if min(p) >= 200})


def wait_for_title(timeout=60):
    return wait_for("a title in the game window's title bar",
                    lambda: (lambda g: title_columns(g) if g else None)(window_rect(GAME_TITLE)), timeout)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("command", choices=["wait-login", "login", "wait-game", "wait-title"])
    parser.add_argument("--account", default="commander7")
    parser.add_argument("--password", default="demo-password")
    parser.add_argument("--timeout", type=float, default=60)
    options = parser.parse_args(argv)
    try:
        if options.command == "wait-login":
            wait_for("the login page", frame_controls, options.timeout)
        elif options.command == "login":
            log_in(options.account, options.password, options.timeout)
        elif options.command == "wait-game":
            wait_for_game(options.timeout)
        else:
            wait_for_title(options.timeout)
    except TimeoutError as error:
        print("drive.py: %s" % error, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
