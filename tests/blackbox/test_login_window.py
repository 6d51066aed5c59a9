"""The login window as a user meets it: placed and drawn from the skin, dragged by its
background, its two buttons, the keys it ignores, and a skin that cannot be loaded."""
import os
import re
import time
import unittest

import harness as h

SKIN = os.path.join(h.SOURCE, 'resources', 'skin')


def configured(name):
    """A rectangle or size of resources/config.xml as a tuple of integers."""
    with open(os.path.join(h.SOURCE, 'resources', 'config.xml'), encoding='utf-8-sig') as f:
        text = f.read()
    value = re.search(r'<%s value="([^"]*)"' % name, text).group(1)
    return tuple(int(v) for v in value.split(','))


def centre_pixel(picture):
    width, height, rows = h.read_png(os.path.join(SKIN, picture))
    pixel = rows[height // 2][width // 2]
    assert pixel[3] == 255, picture + ' must be opaque at its centre for the comparison'
    return pixel[:3]


MAGENTA = (255, 0, 255)
WM_SYSCOMMAND, SC_RESTORE = 0x0112, 0xF120
BACKGROUND_POINT = (200, 400)  # opaque background, away from the buttons and the login page


class LoginWindowTest(h.ClientTestCase):
    def setUp(self):
        super().setUp()
        self.size = configured('loginFrameSize')
        self.buttons = {'minbtn': (configured('miniRect'), 'minimize'),
                        'closebtn': (configured('closeRect'), 'close')}
        self.corner_before = h.screen_pixel(*self.expected_origin())
        # Pointer and button state of an earlier test must not make a button hot or pressed.
        h.xdotool('mouseup', 1)
        h.xdotool('mousemove', 1599, 999)
        self.client = self.start(h.CLIENT)
        self.window = h.wait_for_windows(title='Varnholm')[0]
        # Drawn once the close button shows its normal picture.
        close = self.button_centre('closebtn')
        normal = centre_pixel('close_n.png')
        h.wait_until(lambda: h.close_colour(h.screen_pixel(*close), normal), timeout=30,
                     what='the login window to be painted')

    def expected_origin(self):
        # Centred on the work area, which is the whole 1600 x 1000 test screen.
        return (1600 - self.size[0]) // 2, (1000 - self.size[1]) // 2

    def rect(self):
        return h.find_windows(title='Varnholm', visible=None)[0].rect

    def at(self, x, y):
        """Screen point of a point of the window (the whole window is client area)."""
        left, top = self.rect()[:2]
        return left + x, top + y

    def button_centre(self, name):
        rect = self.buttons[name][0]
        return self.at((rect[0] + rect[2]) // 2, (rect[1] + rect[3]) // 2)

    def test_window_is_centred_with_the_configured_size_and_see_through_corners(self):
        left, top = self.expected_origin()
        self.assertEqual(self.rect(), (left, top, left + self.size[0], top + self.size[1]))
        # The picture's magenta corner shows what lies beneath the window.
        corner = h.screen_pixel(*self.at(0, 0))
        self.assertNotEqual(corner, MAGENTA)
        self.assertTrue(h.close_colour(corner, self.corner_before), (corner, self.corner_before))

    def test_dragging_the_background_moves_the_window(self):
        before = self.rect()
        h.drag(lambda: self.rect()[:2], BACKGROUND_POINT, 60, 40)
        self.assertEqual(self.rect(), tuple(v + d for v, d in zip(before, (60, 40, 60, 40))))

    def test_a_drag_leaves_activation_focus_and_stacking_as_they_were(self):
        frame = h.find_windows(title='KamuWindow')[0]
        login = self.window.hwnd
        # A click on the background makes the login window the active one, with the focus.
        h.click(self.at(*BACKGROUND_POINT))
        h.wait_until(lambda: h.gui_thread(self.window) == (login, login),
                     what='the login window active with the keyboard focus')
        before = self.rect()
        h.drag(lambda: self.rect()[:2], BACKGROUND_POINT, 60, 40)
        h.wait_until(lambda: h.find_windows(title='KamuWindow')[0].rect[:2] == (frame.rect[0] + 60, frame.rect[1] + 40),
                     what='the frame moved with the login window')
        self.assertEqual(self.rect(), tuple(v + d for v, d in zip(before, (60, 40, 60, 40))))
        self.assertEqual(h.gui_thread(self.window), (login, login),
                         'the login window stays active with the focus; the frame was not activated')
        order = [w.hwnd for w in h.windows()]
        self.assertLess(order.index(frame.hwnd), order.index(login), 'the frame stays above the login window')

    def test_buttons_show_hot_and_pushed_pictures_and_a_press_dragged_off_does_nothing(self):
        away = self.at(*BACKGROUND_POINT)
        for name, (_, stem) in self.buttons.items():
            with self.subTest(button=name):
                centre = self.button_centre(name)

                def shows(picture):
                    wanted = centre_pixel(picture)
                    h.wait_until(lambda: h.close_colour(h.screen_pixel(*centre), wanted),
                                 what=f'{name} to show {picture}')

                shows(stem + '_n.png')
                h.xdotool('mousemove', *centre)
                shows(stem + '_h.png')
                h.xdotool('mousedown', 1)
                shows(stem + '_p.png')
                h.xdotool('mousemove', *away)
                shows(stem + '_n.png')
                h.xdotool('mouseup', 1)
        time.sleep(0.5)  # a close, a minimise or a move that must not come has its chance
        self.assertIsNone(self.client.poll(), 'a press released off the close button closes nothing')
        self.assertEqual(self.rect()[:2], self.expected_origin(), 'nothing was minimised or moved')

    def test_minimise_button_minimises_the_window(self):
        h.xdotool('mousemove', *self.button_centre('minbtn'))
        h.xdotool('click', 1)
        h.wait_until(lambda: h.find_windows(title='Varnholm', visible=None)[0].state == 'I',
                     what='the window to be minimised')
        self.assertIsNone(self.client.poll())
        # The web login frame goes out of sight with it, and comes back in its place.
        frame = h.find_windows(title='KamuWindow', visible=None)[0]
        self.assertFalse(frame.visible and frame.rect[0] < 1600 and frame.rect[1] < 1000 and
                         frame.rect[2] > 0 and frame.rect[3] > 0, frame)
        h.post(self.window, WM_SYSCOMMAND, SC_RESTORE)
        left, top = self.expected_origin()
        h.wait_until(lambda: self.rect()[:2] == (left, top), what='the window restored')
        web = configured('loginWebRect')
        h.wait_until(lambda: h.find_windows(title='KamuWindow')[0].rect ==
                     (left + web[0], top + web[1], left + web[2], top + web[3]),
                     what='the frame back in its place')

    def test_escape_does_not_close_the_window_but_alt_f4_does(self):
        # Keys go to the window under the pointer (the test display has no window manager).
        h.xdotool('mousemove', *self.at(*BACKGROUND_POINT))
        h.xdotool('click', 1)
        h.xdotool('key', 'Escape')
        time.sleep(1.0)  # a close that must not come has its chance
        self.assertIsNone(self.client.poll())
        self.assertEqual(len(h.find_windows(title='Varnholm')), 1)
        # The same way in, Alt+F4 reaches the window and closes it through the system menu's
        # close command: so Escape did arrive, and was ignored.
        h.xdotool('key', 'alt+F4')
        self.assertEqual(self.client.wait(timeout=30), 0)

    def test_close_button_ends_the_process_with_exit_code_0(self):
        h.xdotool('mousemove', *self.button_centre('closebtn'))
        h.xdotool('click', 1)
        self.assertEqual(self.client.wait(timeout=30), 0)
        self.assertEqual(h.find_windows(title='Varnholm', visible=None), [])


class ClosingTest(h.ClientTestCase):
    """The close button with browsers that take their time to close (the test browser, held
    at its close gate): the player sees the client's windows go at once all the same."""

    @classmethod
    def setUpClass(cls):
        h.use_test_browser(cls)
        cls.site = h.DemoSite()
        cls.addClassCleanup(cls.site.stop)

    def test_close_button_takes_the_login_window_and_its_frame_off_the_screen_while_the_browser_closes(self):
        exe = h.stamp(h.CLIENT, os.path.join(self.tmp, 'client.exe'), self.site.url('/login.html'))
        gate = os.path.join(self.tmp, 'close-gate')
        h.xdotool('mouseup', 1)
        h.xdotool('mousemove', 1599, 999)
        client = self.start(exe, env=h.close_gate_environment(gate))
        login = h.wait_for_windows(title='Varnholm', timeout=60)[0]
        h.wait_for_windows(title='KamuWindow', timeout=60)
        h.drive.wait_for('the login page', h.drive.frame_controls, 60)
        rect = configured('closeRect')
        close = (login.rect[0] + (rect[0] + rect[2]) // 2, login.rect[1] + (rect[1] + rect[3]) // 2)
        h.wait_until(lambda: h.close_colour(h.screen_pixel(*close), centre_pixel('close_n.png')), timeout=30,
                     what='the login window to be painted')
        self.assertTrue(h.on_screen('Varnholm') and h.on_screen('KamuWindow'))
        h.click(close)
        h.wait_until(lambda: not h.on_screen('Varnholm') and not h.on_screen('KamuWindow'), timeout=30,
                     what='the login window and the web login frame off the screen')
        self.assertIsNone(client.poll(), 'the browser is still being closed, held at its gate')
        open(gate, 'w').close()
        self.assertEqual(client.wait(timeout=60), 0)


class BrokenSkinTest(h.ClientTestCase):
    def test_unreadable_login_skin_shows_the_failure_box_and_exits_with_1(self):
        broken = os.path.join(self.tmp, 'broken.exe')
        unmatched = b'<?xml version="1.0"?>\n<Window><Container></Window>\n'
        h.replace_skin_archive(h.CLIENT, broken, {'login.xml': unmatched})
        client = self.start(broken)
        box = h.wait_for_windows(title='SkinUI')[0]
        self.assertIn('加载资源文件失败', box.texts)
        self.assertIsNone(client.poll(), 'the client waits for the box to be answered')
        h.command(box, h.IDOK)
        self.assertEqual(client.wait(timeout=30), 1)


if __name__ == '__main__':
    unittest.main()
