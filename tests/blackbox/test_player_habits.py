"""What players expect of a program on their desktop: a second start brings the running
client to the front, the tray icon comes back after the shell restarts, and pages render
in the browser's newest standards mode (the per-program value is set at start)."""
import os
import shutil
import tempfile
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
                     timeout=10, what='the other client in front')

        second = self.start(h.CLIENT)
        box = h.wait_for_windows(title='提示')[0]
        self.assertIn('微端已经运行了。', box.texts)
        h.command(box, h.IDOK)
        self.assertEqual(0, second.wait(timeout=30))
        h.wait_until(lambda: (lambda o: o[0] < o[1])(z_order(h.windows(), [original.hwnd, covering.hwnd])),
                     timeout=10, what='the running client in front')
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
        h.wait_until(lambda: not h.find_windows(title=h.TRAY_TITLE), timeout=20, what='the icon gone')
        # The restarted shell tells every top-level window.
        h.run_windows([h.WINTOOL, 'broadcast', 'TaskbarCreated'])
        h.wait_for_windows(title=h.TRAY_TITLE, timeout=20)
        # The icon answers as before: its menu comes up.
        game.open_tray_menu()
        h.xdotool("key", "Escape")


# Only the test above runs from the game's class here; its own tests run in their own file.
for name in [n for n in dir(game.LoginAndGameTest) if n.startswith('test_')]:
    setattr(ShellRestartTest, name, None)


if __name__ == '__main__':
    unittest.main()
