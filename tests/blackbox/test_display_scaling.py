"""The client at the display scale of the session it runs in: 96 DPI on an ordinary session,
144 and 192 DPI on the scaled sessions of the test command (tools/dev.sh: a Wine prefix whose
LogPixels is set before its server starts, on a 2800 x 1800 screen). The configuration and
the skins are written in 96-DPI units; the client shows each unit as DPI / 96 device pixels,
the fraction dropped (engine/core/DpiScale.h): windows, buttons, the web login frame, the
title bar and the round corners, and the page in its browser, zoomed to the scale. At 144 DPI
the windows are also what skin-preview draws at --scale 150."""
import os
import unittest

import harness as h
import test_login_and_game as game
import test_login_window as login_window
import test_skin_preview as preview

EXPECTED_DPI = int(os.environ.get('MICROCLIENT_EXPECTED_DPI', '96'))
WIDTH, HEIGHT = h.SCREEN[2], h.SCREEN[3]


def setUpModule():
    # A run by hand outside the test command has no session of that scale.
    if h.DPI != EXPECTED_DPI:
        raise unittest.SkipTest(f'needs a session at {EXPECTED_DPI} DPI (tools/dev.sh test makes one); '
                                f'this one is at {h.DPI}')


def scaled(length):
    """A length of the skin or the configuration in device pixels: the client's rule."""
    pixels = abs(length) * h.DPI // 96
    return pixels if length >= 0 else -pixels


def scaled_rect(rect):
    """A rectangle that places something: a place and a size, each scaled."""
    left, top, right, bottom = rect
    x, y = scaled(left), scaled(top)
    return x, y, x + scaled(right - left), y + scaled(bottom - top)


def offset(rect, dx, dy):
    return rect[0] + dx, rect[1] + dy, rect[2] + dx, rect[3] + dy


def centre(rect):
    return (rect[0] + rect[2]) // 2, (rect[1] + rect[3]) // 2


def centred(width, height):
    """Where the client centres a window of that size on the whole screen (its work area)."""
    left, top = WIDTH // 2 - width // 2, HEIGHT // 2 - height // 2
    return left, top, left + width, top + height


def region_at(window, x, y):
    """Whether the point (window coordinates) is inside the window's region: in, out, none."""
    return h.run_windows([h.WINTOOL, 'region', str(window.hwnd), str(x), str(y)]).stdout.decode().strip()


class LoginWindowAtScaleTest(h.ClientTestCase):
    @classmethod
    def setUpClass(cls):
        h.use_system_browser(cls)

    def setUp(self):
        super().setUp()
        self.size = (scaled(login_window.configured('loginFrameSize')[0]),
                     scaled(login_window.configured('loginFrameSize')[1]))
        self.buttons = {name: scaled_rect(login_window.configured(key))
                        for name, key in (('minbtn', 'miniRect'), ('closebtn', 'closeRect'))}
        h.xdotool('mouseup', 1)
        h.xdotool('mousemove', WIDTH - 1, HEIGHT - 1)
        self.client = self.start(h.CLIENT)
        h.wait_for_windows(title='Varnholm', timeout=60)
        # Drawn once the close button shows its normal picture, resampled for the scale.
        normal = login_window.centre_pixel('close_n.png')
        h.wait_until(lambda: h.close_colour(h.screen_pixel(*self.at(*centre(self.buttons['closebtn']))), normal, 24),
                     timeout=60, what='the login window to be painted')

    def rect(self):
        return h.find_windows(title='Varnholm', visible=None)[0].rect

    def at(self, x, y):
        left, top = self.rect()[:2]
        return left + x, top + y

    def test_the_window_its_buttons_and_its_frame_are_at_their_scaled_places(self):
        rect = self.rect()
        self.assertEqual(rect, centred(*self.size))
        self.assertEqual((rect[2] - rect[0], rect[3] - rect[1]),
                         {96: (1250, 750), 144: (1875, 1125), 192: (2500, 1500)}[h.DPI])
        web = scaled_rect(login_window.configured('loginWebRect'))
        frame = h.wait_until(lambda: next((w for w in h.find_windows(title='KamuWindow')
                                           if w.rect == offset(web, rect[0], rect[1])), None),
                             timeout=30, what=f'the web login frame at {web} of the window')
        self.assertTrue(frame.visible)
        # Each button shows its picture there, and the background shows just outside it.
        for name, stem in (('minbtn', 'minimize'), ('closebtn', 'close')):
            with self.subTest(button=name):
                place = self.buttons[name]
                self.assertTrue(h.close_colour(h.screen_pixel(*self.at(*centre(place))),
                                               login_window.centre_pixel(stem + '_n.png'), 24))

    def test_a_click_on_each_button_at_its_scaled_place_does_what_it_does_at_100(self):
        h.xdotool('mousemove', *self.at(*centre(self.buttons['minbtn'])))
        h.xdotool('click', 1)
        h.wait_until(lambda: h.find_windows(title='Varnholm', visible=None)[0].state == 'I', timeout=30,
                     what='the window minimised')
        window = h.find_windows(title='Varnholm', visible=None)[0]
        h.post(window, login_window.WM_SYSCOMMAND, login_window.SC_RESTORE)
        h.wait_until(lambda: self.rect() == centred(*self.size), timeout=30, what='the window restored')
        normal = login_window.centre_pixel('close_n.png')
        h.wait_until(lambda: h.close_colour(h.screen_pixel(*self.at(*centre(self.buttons['closebtn']))), normal, 24),
                     timeout=30, what='the restored window painted')
        h.xdotool('mousemove', *self.at(*centre(self.buttons['closebtn'])))
        h.xdotool('click', 1)
        self.assertEqual(self.client.wait(timeout=60), 0)


class GameWindowAtScaleTest(game.LoginAndGameTest):
    """With the test browser and the demo site: the login page zoomed to the scale, and the
    game window's title bar, buttons and corners at it."""

    def test_the_login_page_is_zoomed_to_fit_the_scaled_frame(self):
        frame = h.drive.window_rect(h.drive.FRAME_TITLE)
        self.assertEqual((frame[2], frame[3]), (scaled(596), scaled(416)))
        pixels = h.drive.screen_rgb(*frame)
        fields = h.drive.boxes(pixels, h.drive.is_white, 120)
        self.assertGreaterEqual(len(fields), 2, 'the page shows its two fields')
        # A field is 160 x 22 at 100 % (its edge takes a few pixels of it).
        for field in fields[:2]:
            width, height = field[2] - field[0], field[3] - field[1]
            self.assertTrue(scaled(160) - 8 <= width <= scaled(160), (field, scaled(160)))
            self.assertTrue(scaled(22) - 8 <= height <= scaled(22), (field, scaled(22)))
        # The button below them is inside the frame: the page fits it as at 100 %.
        self.assertLess(self.controls[2][1], frame[1] + frame[3])

    def test_the_game_window_title_bar_buttons_and_corners_are_scaled(self):
        window = self.log_in()
        self.assertEqual(window.rect, h.SCREEN, 'maximised, it fills the screen')
        width, height = WIDTH, HEIGHT
        # The page below the title bar and inside the border.
        page_place = (scaled(2), scaled(32), width - scaled(2), height - scaled(2))
        h.wait_until(lambda: [r for _, r, v in h.child_windows(window) if v] and
                     all(r == page_place for _, r, v in h.child_windows(window) if v),
                     timeout=60, what=f"the game page's windows at {page_place}")
        # The page's title in the title bar, in the window's font at the scale: its letters
        # are about as tall as at 100 % (8 pixels) times the scale, neither left at their
        # 100 % size nor scaled twice.
        h.drive.wait_for_title(60)
        bar = h.drive.screen_rgb(scaled(30), 0, scaled(300), scaled(32))
        rows = [y for y, row in enumerate(bar) if any(min(p) >= 200 for p in row)]
        self.assertTrue(rows)
        ink = rows[-1] - rows[0] + 1
        self.assertTrue(scaled(8) - 2 <= ink <= scaled(8) + 2, (ink, h.DPI))

        # The title-bar buttons: seven visible in a group of 189 at the right edge (full
        # screen, screenshot, service, refresh, minimise, restore/maximise, close).
        group = width - scaled(189)

        def button(index):
            return group + index * scaled(27) + scaled(27) // 2, scaled(27) // 2

        h.click(button(5))  # restore
        restored = centred(scaled(1286), scaled(768))
        h.wait_until(lambda: game.the_game_window().state == 'N' and game.the_game_window().rect == restored,
                     timeout=60, what=f'the game window restored at {restored}')
        window = game.the_game_window()
        # Round corners of 5 at the scale: the corner pixel is cut off, and at 150 % and more
        # the one beside it too; the edge a little further in is not.
        self.assertEqual('out', region_at(window, 0, 0))
        self.assertEqual('out' if h.DPI > 96 else 'in', region_at(window, 1, 0))
        self.assertEqual('in', region_at(window, scaled(5), 0))
        # "maxbtn" shows at the same place now.
        left, top = window.rect[:2]
        restored_group = left + scaled(1286) - scaled(189)
        h.click((restored_group + 5 * scaled(27) + scaled(27) // 2, top + scaled(27) // 2))
        h.wait_until(lambda: game.the_game_window().state == 'Z' and game.the_game_window().rect == h.SCREEN,
                     timeout=60, what='the game window maximised again')


@unittest.skipUnless(EXPECTED_DPI == 144, 'compared with the preview at 144 DPI only')
@unittest.skipUnless(os.path.isfile(preview.TOOL), 'skin-preview.exe is not built')
class LoginPreviewAtScaleTest(preview.PreviewCase):
    @classmethod
    def setUpClass(cls):
        h.use_system_browser(cls)

    def test_login_xml_at_150_matches_the_login_window(self):
        width, height = scaled(1250), scaled(750)
        picture = self.preview('login.xml', width, height, '--scale', '150')
        self.start(h.CLIENT)
        window = h.wait_for_windows(title='Varnholm', timeout=60)[0]
        h.xdotool('mousemove', WIDTH - 1, HEIGHT - 1)
        x, y = scaled(game.BACKGROUND_POINT[0]), scaled(game.BACKGROUND_POINT[1])
        at = (y * width + x) * 4
        self.assertEqual(255, picture[at + 3])
        h.wait_until(lambda: h.screen_pixel(window.rect[0] + x, window.rect[1] + y) == tuple(picture[at:at + 3]),
                     timeout=60, what='the login window drawn')
        excluded = [scaled_rect(r) for r in preview.CONFIG.values()] + [(0, 0, scaled(28), scaled(26))]
        self.assert_matches_screen(picture, window.rect, excluded)


@unittest.skipUnless(EXPECTED_DPI == 144, 'compared with the preview at 144 DPI only')
@unittest.skipUnless(os.path.isfile(preview.TOOL), 'skin-preview.exe is not built')
class GamePreviewAtScaleTest(preview.PreviewCase, game.LoginAndGameTest):
    def test_play_game_window_xml_at_150_matches_the_game_window(self):
        h.drive.log_in(game.ACCOUNT, game.PASSWORD)
        window = h.wait_until(
            lambda: next((g for g in game.game_windows() if g.state == 'Z' and g.rect == h.SCREEN), None),
            timeout=60, what='the game window maximised over the screen')
        width, height = WIDTH, HEIGHT
        page_place = (scaled(2), scaled(32), width - scaled(2), height - scaled(2))
        h.wait_until(lambda: [r for _, r, v in h.child_windows(window) if v] and
                     all(r == page_place for _, r, v in h.child_windows(window) if v),
                     timeout=60, what=f"the game page's windows at {page_place}")
        corner = scaled(5)
        excluded = [
            page_place,
            scaled_rect((10, 9, 26, 25)),         # the program icon, drawn from code
            (scaled(30), 0, scaled(330), scaled(32)),  # the page title, set from code
            (0, 0, corner, corner), (width - corner, 0, width, corner),
            (0, height - corner, corner, height), (width - corner, height - corner, width, height),
        ]
        self.assert_matches_screen(self.preview('playGameWindow.xml', width, height, '--scale', '150'),
                                   window.rect, excluded)


# Only the tests above run from the game's class here; its own tests run in their own file.
for _name in [n for n in dir(game.LoginAndGameTest) if n.startswith('test_')]:
    setattr(GameWindowAtScaleTest, _name, None)
    setattr(GamePreviewAtScaleTest, _name, None)


if __name__ == '__main__':
    unittest.main()
