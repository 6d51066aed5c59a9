"""What players expect of a program on their desktop: a second start brings the running
client to the front, the tray icon comes back after the shell restarts, pages render in the
browser's newest standards mode (the per-program value is set at start), and the game window
behaves as other windows do: it shows the program's icon, the tray brings it back from the
task bar, its whole border resizes it and it keeps a smallest size."""
import os
import shutil
import tempfile
import time
import unittest

import harness as h
import test_login_and_game as game

EMULATION_KEY = r'HKCU\Software\Microsoft\Internet Explorer\Main\FeatureControl\FEATURE_BROWSER_EMULATION'


def registry_dword(key, name):
    """A REG_DWORD value of the test prefix's registry, or None."""
    out = h.run_windows(['reg', 'query', key, '/v', name]).stdout.decode('utf-8', 'replace')
    for line in out.splitlines():
        label, kind, value = line.strip().rpartition(' REG_DWORD ')
        if kind and label.strip().lower() == name.lower():
            return int(value.strip(), 16)
    return None


def z_order(windows, hwnds):
    """The positions of `hwnds` in the system's list of top-level windows, front first."""
    order = [w.hwnd for w in windows]
    return [order.index(hwnd) for hwnd in hwnds]


class StartTest(h.ClientTestCase):
    @classmethod
    def setUpClass(cls):
        h.use_system_browser(cls)

    def test_the_browser_mode_value_is_set_for_the_executable_name(self):
        exe = os.path.join(self.tmp, 'Northwind Client.exe')
        shutil.copyfile(h.CLIENT, exe)
        h.run_windows(['reg', 'delete', EMULATION_KEY, '/v', 'Northwind Client.exe', '/f'])
        self.assertIsNone(registry_dword(EMULATION_KEY, 'Northwind Client.exe'))
        client = self.start(exe)
        h.wait_for_windows(title='Varnholm', timeout=60)
        self.assertEqual(11001, registry_dword(EMULATION_KEY, 'Northwind Client.exe'))
        self.close_all('Varnholm')
        self.assertEqual(0, client.wait(timeout=30))

    def test_a_second_start_brings_the_running_client_to_the_front(self):
        first = self.start(h.CLIENT)
        original = h.wait_for_windows(title='Varnholm', timeout=60)[0]
        # Another client (another name) opens over it, in the same place.
        other = os.path.join(self.tmp, 'other.exe')
        h.patch_config(h.CLIENT, other, {'clientName': 'Northwind'})
        self.start(other)
        pair = h.wait_for_windows(title='Varnholm', count=2)
        covering = [w for w in pair if w.hwnd != original.hwnd][0]
        h.wait_until(lambda: (lambda o: o[1] < o[0])(z_order(h.windows(), [original.hwnd, covering.hwnd])),
                     what='the other client in front')

        second = self.start(h.CLIENT)
        box = h.wait_for_windows(title='提示')[0]
        self.assertIn('微端已经运行了。', box.texts)
        h.command(box, h.IDOK)
        self.assertEqual(0, second.wait(timeout=30))
        h.wait_until(lambda: (lambda o: o[0] < o[1])(z_order(h.windows(), [original.hwnd, covering.hwnd])),
                     what='the running client in front')
        self.assertEqual(2, len(h.find_windows(title='Varnholm')))

        self.close_all('Varnholm')
        self.assertEqual(0, first.wait(timeout=30))


class ShellRestartTest(game.LoginAndGameTest):
    """The game window's tray icon after the shell has restarted and lost it."""

    def test_the_tray_icon_comes_back_when_the_shell_restarts(self):
        window = self.log_in()
        h.wait_for_windows(title=h.TRAY_TITLE)
        # The shell forgets the icon; Wine takes its tray window away with the last icon.
        h.run_windows([h.WINTOOL, 'tray-forget', str(window.hwnd)])
        h.wait_until(lambda: not h.find_windows(title=h.TRAY_TITLE), what='the icon gone')
        # The restarted shell tells every top-level window.
        h.run_windows([h.WINTOOL, 'broadcast', 'TaskbarCreated'])
        h.wait_for_windows(title=h.TRAY_TITLE, timeout=30)
        # The icon answers as before: its menu comes up.
        game.open_tray_menu()
        h.xdotool("key", "Escape")


# The game window's resize border (the skin's size box "4,4,6,6"): a point that the window's
# hit test answers as a border lies less than 4 pixels from the left or top edge, or less
# than 6 from the right or bottom edge, that is, 5 pixels or less. The game page's browser
# begins 2 pixels from the left, right and bottom edges (and 32 from the top), so points 2 to
# 3 pixels in from the left and 2 to 5 in from the right and bottom lie over it.
# Each case: the edge or corner, its point relative to the window's top-left corner given its
# width and height, and which corner of the window's rectangle the drag moves (l/r, t/b).
RESIZE_GRIPS = [
    ('left', lambda w, h: (3, h // 2), 'lt', (-30, 0)),
    ('right', lambda w, h: (w - 4, h // 2), 'rt', (30, 0)),
    ('bottom', lambda w, h: (w // 2, h - 4), 'lb', (0, 30)),
    ('bottom-left', lambda w, h: (3, h - 4), 'lb', (-30, 30)),
    ('bottom-right', lambda w, h: (w - 4, h - 4), 'rb', (30, 30)),
    ('top', lambda w, h: (w // 2, 2), 'lt', (0, -30)),
    ('top-left', lambda w, h: (2, 2), 'lt', (-30, -30)),
    ('top-right', lambda w, h: (w - 3, 2), 'rt', (30, -30)),
]
# The smallest game window that keeps its title bar whole: its 330-pixel group of icon and
# title and its 189-pixel group of seven buttons side by side; the 32-pixel title bar and the
# 2-pixel bottom border one above the other.
GAME_MINIMUM = (330 + 189, 32 + 2)


def corner_of(rect, which):
    return (rect[0] if which[0] == 'l' else rect[2], rect[1] if which[1] == 't' else rect[3])


class GameWindowHabitsTest(game.LoginAndGameTest):
    """The game window as players handle windows: its icon where the system lists windows,
    the tray bringing it back, its whole border resizing it, and a smallest size."""

    def restored(self):
        window = self.log_in()
        h.click(h.title_button_point(window, 'restorebtn'))
        return game.wait_for_state('N')

    def test_every_window_carries_the_program_icon_large_and_small(self):
        wanted = sorted(h.program_icons(self.exe))
        self.assertEqual(len(wanted), 2)
        self.assertNotEqual(wanted[0][:2], wanted[1][:2], 'a large and a small icon')
        for title in ('Varnholm', 'KamuWindow'):
            with self.subTest(window=title):
                h.wait_until(lambda: sorted(h.x_window_icons(title)) == wanted,
                             what=f'the program icon on {title}')
        self.log_in()
        with self.subTest(window='vumo'):
            h.wait_until(lambda: sorted(h.x_window_icons('vumo')) == wanted,
                         what='the program icon on the game window')

    def test_a_click_on_the_tray_icon_restores_the_minimised_game_window(self):
        window = self.log_in()
        for attempt in range(2):
            with self.subTest(time=attempt + 1):
                h.click(h.title_button_point(window, 'minbtn'))
                game.wait_for_state('I')
                h.click(h.tray_icon_point())
                self.assertEqual(game.wait_for_state('Z').rect, h.SCREEN)
                h.wait_until(lambda: h.gui_thread(window)[0] == window.hwnd,
                             what='the game window active')

    def test_the_whole_size_box_resizes_the_window_on_every_edge_and_corner(self):
        self.restored()
        for name, grip, corner, (dx, dy) in RESIZE_GRIPS:
            with self.subTest(edge=name):
                rect = game.the_game_window().rect
                x, y = grip(rect[2] - rect[0], rect[3] - rect[1])
                start = corner_of(rect, corner)
                h.drag(lambda: corner_of(game.the_game_window().rect, corner),
                       (rect[0] + x - start[0], rect[1] + y - start[1]), dx, dy,
                       what=f'the {name} edge dragged')
                after = game.the_game_window().rect
                # Only the edges of that corner moved.
                moved = list(rect)
                moved[0 if corner[0] == 'l' else 2] += dx
                moved[1 if corner[1] == 't' else 3] += dy
                self.assertEqual(after, tuple(moved))

    def test_the_window_cannot_be_made_smaller_than_its_title_bar(self):
        rect = self.restored().rect
        # The bottom-right corner dragged up and to the left of the window's top-left corner.
        grab = (rect[2] - 4, rect[3] - 4)
        far = (rect[0] - 100, rect[1] - 100)
        h.xdotool('mousemove', *grab)
        h.xdotool('mousedown', 1)
        try:
            for step in range(1, 11):
                time.sleep(0.05)
                h.xdotool('mousemove', grab[0] + (far[0] - grab[0]) * step // 10,
                          grab[1] + (far[1] - grab[1]) * step // 10)

            def size():
                r = game.the_game_window().rect
                return r[2] - r[0], r[3] - r[1]

            def at_its_smallest():
                # A move loop that began late hears the pointer only when it moves again.
                h.xdotool('mousemove', far[0] + 1, far[1])
                h.xdotool('mousemove', *far)
                return size() == GAME_MINIMUM

            h.wait_until(at_its_smallest,
                         what=f'the window at its smallest size, {GAME_MINIMUM[0]} x {GAME_MINIMUM[1]}')
        finally:
            h.xdotool('mouseup', 1)
        self.assertEqual(game.the_game_window().rect[:2], rect[:2], 'the top-left corner stays')


# Only the tests above run from the game's class here; its own tests run in their own file.
for name in [n for n in dir(game.LoginAndGameTest) if n.startswith('test_')]:
    setattr(ShellRestartTest, name, None)
    setattr(GameWindowHabitsTest, name, None)


if __name__ == '__main__':
    unittest.main()
