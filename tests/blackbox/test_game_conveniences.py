"""What players of browser-game launchers expect of the game window, with the test browser and
real input: full screen (F11, Escape, the skin's button), the page's zoom (Ctrl + wheel and
keys, remembered for the next start), a complete reload (Ctrl + F5), a screenshot (F8 and the
skin's button) in the Pictures folder, and the boss key, which hides every window of the
client and its tray icon and brings them back as they were."""
import os
import shutil
import subprocess
import tempfile
import threading
import time
import unittest

import harness as h
import test_branded_copy as branded
import test_login_and_game as game

CLIENT_NAME = game.CLIENT_NAME
SCREEN = h.SCREEN
RESTORED = game.RESTORED
PAGE_COLOUR = (0xE6, 0xD9, 0xB8)  # the demo game page's background
TITLE_BAR_HEIGHT = 32
ZOOM_KEY = r'HKCU\Software\Varnholm\MicroClient\PageZoom'
SHELL_FOLDERS = r'HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders'
WM_HOTKEY = 0x0312
MOD_ALT, MOD_CONTROL = 0x1, 0x2
BOSS_KEY_ID = 1  # the client's one hot key
BOSS_KEY_LPARAM = (ord('B') << 16) | MOD_CONTROL | MOD_ALT


def registry_value(key, name):
    """(type, text) of a value of the test prefix's registry, or None."""
    out = h.run_windows(['reg', 'query', key, '/v', name]).stdout.decode('utf-8', 'replace')
    for line in out.splitlines():
        for kind in (' REG_DWORD ', ' REG_SZ ', ' REG_EXPAND_SZ '):
            label, found, value = line.strip().partition(kind)
            if found and label.strip().lower() == name.lower():
                return kind.strip(), value.strip()
    return None


def zoom_remembered():
    """The zoom remembered for the client's name. Wine's reg prints names it cannot show in the
    console's code page as question marks, so the key is exported (UTF-16) and read."""
    folder = tempfile.mkdtemp(prefix='microclient-reg-')
    try:
        exported = os.path.join(folder, 'zoom.reg')
        h.run_windows(['reg', 'export', ZOOM_KEY, h.windows_path(exported), '/y'])
        if not os.path.exists(exported):
            return None
        with open(exported, 'rb') as f:
            text = f.read().decode('utf-16')
        for line in text.splitlines():
            if line.startswith(f'"{CLIENT_NAME}"=dword:'):
                return int(line.split(':', 1)[1], 16)
        return None
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def forget_zoom():
    h.run_windows(['reg', 'delete', ZOOM_KEY, '/v', CLIENT_NAME, '/f'])


def use_pictures_folder(test_class, folder):
    """The player's Pictures folder is `folder` for a class's tests (the prefix's own is the
    Linux user's home); what was there before is put back after them."""
    old = registry_value(SHELL_FOLDERS, 'My Pictures')

    def put_back():
        if old is None:
            h.run_windows(['reg', 'delete', SHELL_FOLDERS, '/v', 'My Pictures', '/f'])
        else:
            h.run_windows(['reg', 'add', SHELL_FOLDERS, '/v', 'My Pictures', '/t', old[0], '/d', old[1], '/f'])

    test_class.addClassCleanup(put_back)
    result = h.run_windows(['reg', 'add', SHELL_FOLDERS, '/v', 'My Pictures', '/t', 'REG_EXPAND_SZ',
                            '/d', h.windows_path(folder), '/f'])
    if result.returncode != 0:
        raise AssertionError(f'reg add failed: {result.stderr!r}')


def page_origin(window):
    """Where the game page begins on the screen: below the title bar, inside the 2-pixel
    border; at the window's corner in full screen."""
    left, top = window.rect[:2]
    full = not title_bar_shown(window)
    return (left, top) if full else (left + 2, top + TITLE_BAR_HEIGHT)


def title_bar_shown(window):
    """Whether the window's top rows show the title bar (not the page)."""
    x, y = (window.rect[0] + window.rect[2]) // 2, window.rect[1] + 16
    return not h.close_colour(h.screen_pixel(x, y), PAGE_COLOUR, 8)


def first_line_height(window):
    """The height of the ink of the page's first line (its heading), in screen pixels; 0 while
    the page shows no text there."""
    left, top = page_origin(window)
    rows = h.drive.screen_rgb(left, top, 500, 160)
    inked = [any(max(p) < 96 for p in row) for row in rows]
    if True not in inked:
        return 0
    start = inked.index(True)
    end = start
    while end < len(inked) and inked[end]:
        end += 1
    return end - start


def wait_for_line_height(window, wanted, what):
    return h.wait_until(lambda: (lambda v: v if wanted(v) else None)(first_line_height(window)),
                        timeout=30, what=what)


def wait_for_full_screen():
    def full(g):
        return g if g and g.visible and g.state == 'N' and g.rect == SCREEN and not title_bar_shown(g) else None
    return h.wait_until(lambda: full(game.the_game_window()), timeout=30, what='the game window in full screen')


def read(path):
    with open(path, 'rb') as f:
        return f.read()


def tray_shown():
    return bool(h.find_windows(title=h.TRAY_TITLE))


def balloon_saying(text):
    """The tray icon's balloon whose text holds `text`, once it shows."""
    return h.wait_until(lambda: [w for w in h.find_windows(cls='tooltips_class32') if text in w.title],
                        timeout=30, what=f'the tray balloon saying {text!r}')[0]


class GameConveniencesTest(game.LoginAndGameTest):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        forget_zoom()
        cls.addClassCleanup(forget_zoom)
        cls.pictures = tempfile.mkdtemp(prefix='microclient-pictures-')
        cls.addClassCleanup(shutil.rmtree, cls.pictures, True)
        use_pictures_folder(cls, cls.pictures)

    def setUp(self):
        super().setUp()
        self.addCleanup(forget_zoom)

    def focus_page(self):
        """The page (an empty part of it) takes the keyboard."""
        h.click((800, 700))

    def hot_key(self, window):
        """The message the system sends for the boss key. Under Wine the key reaches a program
        only while a window of that same program has the keyboard, and the boss key has just
        taken every window of this one off the screen: the press that brings them back cannot
        arrive, so the test sends what the system would send."""
        h.post(window, WM_HOTKEY, BOSS_KEY_ID, BOSS_KEY_LPARAM)

    # ------------------------------------------------------------ full screen

    def test_f11_and_the_button_fill_the_screen_without_the_title_bar_and_bring_back_what_was_before(self):
        window = self.log_in()
        h.drive.wait_for_title(30)
        self.assertTrue(title_bar_shown(window))
        self.focus_page()
        h.xdotool('key', 'F11')
        wait_for_full_screen()
        h.xdotool('key', 'F11')
        window = game.wait_for_state('Z')
        self.assertEqual(window.rect, SCREEN)
        h.wait_until(lambda: title_bar_shown(window), what='the title bar back')

        # From the restored window, at its size and place; Escape ends full screen too.
        h.click(h.title_button_point(window, 'restorebtn'))
        window = game.wait_for_state('N')
        self.focus_page()
        h.xdotool('key', 'F11')
        wait_for_full_screen()
        h.xdotool('key', 'Escape')
        window = game.wait_for_state('N')
        self.assertEqual(window.rect, RESTORED)
        h.wait_until(lambda: title_bar_shown(game.the_game_window()), what='the title bar back')
        # Outside full screen Escape still does nothing.
        h.xdotool('key', 'Escape')
        time.sleep(1.5)
        self.assertEqual(game.wait_for_state('N').rect, RESTORED)
        self.assertIsNone(self.client.poll())

        # The skin's button does what F11 does.
        h.click(h.title_button_point(window, 'fullscreenbtn'))
        wait_for_full_screen()
        h.xdotool('key', 'F11')
        self.assertEqual(game.wait_for_state('N').rect, RESTORED)

    # ------------------------------------------------------------ zoom

    def test_ctrl_and_the_wheel_zoom_the_page_and_a_new_start_comes_back_at_that_zoom(self):
        window = self.log_in()
        h.drive.wait_for_title(30)
        plain = wait_for_line_height(window, lambda v: v > 0, 'the heading of the game page')
        self.assertIsNone(zoom_remembered())
        self.focus_page()
        # One notch up with Ctrl held: 125 %.
        h.xdotool('keydown', 'ctrl')
        try:
            h.xdotool('click', 4)
        finally:
            h.xdotool('keyup', 'ctrl')
        zoomed = wait_for_line_height(window, lambda v: v >= plain * 1.15, 'the heading drawn larger')
        h.wait_until(lambda: zoom_remembered() == 125, what='125 % remembered')
        # Ctrl + "-" and Ctrl + "0" go back the other way, Ctrl + "+" up again.
        h.xdotool('key', 'ctrl+minus')
        h.wait_until(lambda: zoom_remembered() == 100, what='100 % remembered')
        wait_for_line_height(window, lambda v: abs(v - plain) <= 1, 'the heading at 100 %')
        h.xdotool('key', 'ctrl+equal')
        h.xdotool('key', 'ctrl+equal')
        h.wait_until(lambda: zoom_remembered() == 150, what='150 % remembered')
        h.xdotool('key', 'ctrl+0')
        h.wait_until(lambda: zoom_remembered() == 100, what='100 % again')
        h.xdotool('key', 'ctrl+equal')
        h.wait_until(lambda: zoom_remembered() == 125, what='125 % again')
        wait_for_line_height(window, lambda v: abs(v - zoomed) <= 1, 'the heading at 125 % again')

        # The next start shows the page at 125 % from its first picture on.
        self.close_all('Varnholm')
        self.assertEqual(self.client.wait(timeout=60), 0)
        self.client = self.start(self.exe, env=h.close_gate_environment(self.gate))
        h.wait_for_windows(title='Varnholm', timeout=60)
        h.drive.wait_for('the login page', h.drive.frame_controls, 60)
        window = self.log_in()
        h.drive.wait_for_title(30)
        wait_for_line_height(window, lambda v: abs(v - zoomed) <= 1, 'the heading at 125 % after a new start')

    # ------------------------------------------------------------ reload

    def test_ctrl_f5_asks_the_site_for_the_page_again_past_every_cache(self):
        self.log_in()
        h.wait_until(lambda: self.game_requests(), timeout=30, what='the game page requested')
        first = self.game_requests()[0][1]
        self.assertEqual(self.site.log.uncached('/game.html', since=self.since), [])
        self.focus_page()
        h.xdotool('key', 'ctrl+F5')
        h.wait_until(lambda: self.site.log.uncached('/game.html', since=self.since), timeout=30,
                     what='the game page asked for again past every cache')
        self.assertEqual(self.site.log.uncached('/game.html', since=self.since), [first])
        self.assertEqual(game.wait_for_state('Z').rect, SCREEN)

    # ------------------------------------------------------------ screenshot

    def pictures_taken(self):
        folder = os.path.join(self.pictures, CLIENT_NAME)
        if not os.path.isdir(folder):
            return []
        return sorted(os.path.join(folder, name) for name in os.listdir(folder))

    def test_f8_and_the_button_save_what_the_window_shows_as_a_png_and_the_balloon_says_where(self):
        window = self.log_in()
        h.drive.wait_for_title(30)
        wait_for_line_height(window, lambda v: v > 0, 'the game page shown')
        self.focus_page()
        h.xdotool('key', 'F8')
        shot = h.wait_until(self.pictures_taken, timeout=30, what='a picture in Pictures\\' + CLIENT_NAME)[0]
        name = os.path.basename(shot)
        self.assertRegex(name, r'^\d{8}-\d{6}\.png$')
        balloon_saying(name)
        h.wait_until(lambda: read(shot)[-8:-4] == b'IEND', what='the whole file written')
        width, height, rows = h.read_png(shot)
        self.assertEqual((width, height), (SCREEN[2], SCREEN[3]), 'the window is maximised over the screen')

        # What the screen shows of the window now, twice: what changes between the two (the
        # page's marquee) moves on its own and is left out, and so is what lies over the
        # window (Wine's tray window, its balloon) and the window's rounded corners.
        h.xdotool('mousemove', 1599, 500)
        first = h.drive.screen_rgb(0, 0, width, height)
        second = h.drive.screen_rgb(0, 0, width, height)
        moving = {y for y in range(height) if first[y] != second[y]}
        moving |= {y + d for y in moving for d in (-2, -1, 1, 2)}
        covered = [w.rect for w in h.windows() if w.visible and w.pid != window.pid]
        corners = [(0, 0, 6, 6), (width - 6, 0, width, 6), (0, height - 6, 6, height), (width - 6, height - 6, width, height)]

        def left_out(x, y):
            return y in moving or any(l <= x < r and t <= y < b for l, t, r, b in covered + corners)

        compared = differing = 0
        for y in range(height):
            for x in range(0, width, 3):
                if left_out(x, y):
                    continue
                compared += 1
                if not h.close_colour(rows[y][x], second[y][x], 2):
                    differing += 1
        self.assertGreater(compared, width * height // 4)
        self.assertLessEqual(differing, compared // 1000,
                             f'{differing} of {compared} pixels differ from the screen')
        # The picture is the window's: title bar and page.
        self.assertTrue(h.close_colour(rows[height - 100][width // 2], PAGE_COLOUR, 3))
        self.assertFalse(h.close_colour(rows[16][width // 2], PAGE_COLOUR, 8))

        # The skin's button takes another, which replaces nothing.
        before = read(shot)
        h.click(h.title_button_point(window, 'screenshotbtn'))
        h.wait_until(lambda: len(self.pictures_taken()) == 2, timeout=30, what='a second picture')
        self.assertEqual(read(shot), before)
        second_shot = [p for p in self.pictures_taken() if p != shot][0]
        self.assertRegex(os.path.basename(second_shot), r'^\d{8}-\d{6}(-\d+)?\.png$')

    # ------------------------------------------------------------ boss key

    def test_the_boss_key_hides_the_login_window_and_the_hot_key_message_brings_it_back(self):
        login = self.login
        frame = self.frame()
        h.click(game.BACKGROUND_POINT)  # the login window takes the keyboard
        h.xdotool('key', 'ctrl+alt+b')
        h.wait_until(lambda: not h.on_screen('Varnholm') and not h.on_screen('KamuWindow'), timeout=30,
                     what='the login window and its page off the screen')
        self.assertFalse(h.find_windows(title='Varnholm', visible=None)[0].visible)
        self.assertIsNone(self.client.poll())
        self.hot_key(login)
        h.wait_until(lambda: h.on_screen('Varnholm') and h.on_screen('KamuWindow'), timeout=30,
                     what='the login window and its page back')
        self.assertEqual(h.find_windows(title='Varnholm')[0].rect, login.rect)
        self.assertEqual(self.frame().rect, frame.rect)
        # Nothing else changed: the login page still logs in.
        self.log_in()

    def test_a_second_start_brings_back_what_the_boss_key_hid(self):
        h.click(game.BACKGROUND_POINT)
        h.xdotool('key', 'ctrl+alt+b')
        h.wait_until(lambda: not h.on_screen('Varnholm'), timeout=30, what='the login window off the screen')
        # The player wants the client: the running one says so and shows itself again.
        second = self.start(self.exe)
        box = h.wait_for_windows(title='提示', timeout=60)[0]
        self.assertIn('微端已经运行了。', box.texts)
        h.command(box, h.IDOK)
        self.assertEqual(0, second.wait(timeout=30))
        h.wait_until(lambda: h.on_screen('Varnholm') and h.on_screen('KamuWindow'), timeout=30,
                     what='the login window and its page back')
        self.assertIsNone(self.client.poll())

    def test_the_boss_key_hides_the_game_window_and_the_tray_icon_and_both_come_back_as_they_were(self):
        window = self.log_in()
        h.wait_for_windows(title=h.TRAY_TITLE)
        login = h.find_windows(title='Varnholm', visible=None)[0]

        def hidden():
            return not h.on_screen('vumo') and not game.the_game_window().visible and not tray_shown()

        # Maximised.
        self.focus_page()
        h.xdotool('key', 'ctrl+alt+b')
        h.wait_until(hidden, timeout=30, what='the game window and the tray icon gone')
        self.assertIsNone(self.client.poll())
        self.hot_key(login)
        self.assertEqual(game.wait_for_state('Z').rect, SCREEN)
        h.wait_until(tray_shown, timeout=30, what='the tray icon back')
        self.assertFalse(h.find_windows(title='Varnholm', visible=None)[0].visible, 'the login window stays hidden')
        self.assertFalse(self.frame().visible)

        # In full screen.
        self.focus_page()
        h.xdotool('key', 'F11')
        wait_for_full_screen()
        self.focus_page()
        h.xdotool('key', 'ctrl+alt+b')
        h.wait_until(hidden, timeout=30, what='the full-screen window gone')
        self.hot_key(login)
        wait_for_full_screen()
        h.wait_until(tray_shown, timeout=30, what='the tray icon back')
        h.xdotool('key', 'Escape')
        self.assertEqual(game.wait_for_state('Z').rect, SCREEN)

        # Minimised (the key needs a window that has the keyboard: the message stands in).
        h.click(h.title_button_point(window, 'minbtn'))
        game.wait_for_state('I')
        self.hot_key(login)
        h.wait_until(hidden, timeout=30, what='the minimised window gone')
        self.hot_key(login)
        game.wait_for_state('I')
        h.wait_until(tray_shown, timeout=30, what='the tray icon back')
        h.click(h.tray_icon_point())
        self.assertEqual(game.wait_for_state('Z').rect, SCREEN)


class BossKeyTakenTest(game.LoginAndGameTest):
    """A boss key another program holds already: the tray balloon says so once, and the client
    goes on without it."""

    def setUp(self):
        self.holder = subprocess.Popen([h.WINE_RUN, h.WINTOOL, 'hotkey', str(MOD_CONTROL | MOD_ALT), str(ord('B'))],
                                       stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        self.addCleanup(self.release)
        # Read aside, so that a holder that never says it holds the key fails the wait.
        said = []
        threading.Thread(target=lambda: said.append(self.holder.stdout.readline()), daemon=True).start()
        h.wait_until(lambda: said, timeout=60, what='the other program holding Ctrl + Alt + B')
        self.assertEqual(said[0].strip(), b'held')
        super().setUp()

    def release(self):
        self.holder.stdin.close()
        self.holder.wait(timeout=30)
        self.holder.stdout.close()

    def test_the_balloon_says_the_key_is_taken_and_the_client_goes_on(self):
        self.log_in()
        balloon_saying('Ctrl+Alt+B')
        self.assertIsNone(self.client.poll())
        self.assertEqual(game.wait_for_state('Z').rect, SCREEN)


class ConfiguredBossKeyTest(h.ClientTestCase):
    """The configuration's `bossKey` chooses another key; the operator's tool refuses one that is
    no boss key, before it writes anything."""

    @classmethod
    def setUpClass(cls):
        if not os.path.isfile(branded.TOOL):
            raise unittest.SkipTest('trailer-stamp.exe is not built')
        h.use_system_browser(cls)

    def brand(self, boss_key):
        config = branded.config_with().replace(
            b'</microClient>', f'<bossKey value="{boss_key}" />\n</microClient>'.encode('utf-8'))
        path = os.path.join(self.tmp, 'config.xml')
        branded.write(path, config)
        output = os.path.join(self.tmp, 'branded.exe')
        code, out, err = branded.run_tool('brand', h.windows_path(h.CLIENT), h.windows_path(output),
                                          '--config', h.windows_path(path))
        return output, code, out + err

    def test_a_configured_boss_key_replaces_the_default_and_a_wrong_one_is_refused(self):
        output, code, said = self.brand('Shift+B')
        self.assertEqual(1, code, said)
        self.assertIn('<bossKey>: "Shift+B" needs Ctrl or Alt', said)
        self.assertFalse(os.path.exists(output))

        output, code, said = self.brand('Ctrl+Shift+F9')
        self.assertEqual(0, code, said)
        _, shown, _ = branded.run_tool('show', h.windows_path(output))
        self.assertIn('bossKey: Ctrl+Shift+F9', shown)
        client = self.start(output)
        login = h.wait_for_windows(title='Varnholm', timeout=60)[0]
        h.wait_until(lambda: h.on_screen('KamuWindow'), timeout=30, what='the login page frame')
        h.click(game.BACKGROUND_POINT)  # the login window takes the keyboard
        h.xdotool('key', 'ctrl+alt+b')  # the default is not the key any more
        time.sleep(1.5)
        self.assertTrue(h.on_screen('Varnholm'))
        h.xdotool('key', 'ctrl+shift+F9')
        h.wait_until(lambda: not h.on_screen('Varnholm') and not h.on_screen('KamuWindow'), timeout=30,
                     what='the login window hidden by the configured key')
        h.post(login, WM_HOTKEY, BOSS_KEY_ID, 0)
        h.wait_until(lambda: h.on_screen('Varnholm'), timeout=30, what='the login window back')
        self.close_all('Varnholm')
        self.assertEqual(0, client.wait(timeout=30))


# Only the tests above run from the game's class here; its own tests run in their own file.
for _name in [n for n in dir(game.LoginAndGameTest) if n.startswith('test_')]:
    setattr(GameConveniencesTest, _name, None)
    setattr(BossKeyTakenTest, _name, None)


if __name__ == '__main__':
    unittest.main()
