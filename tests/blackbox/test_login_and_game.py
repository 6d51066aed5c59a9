"""The whole client with the project's test browser standing in for the system's: the login
page in the web login frame, a real login through the demo operator site, and the game
window with its title bar, tray icon and exit question. Input is real: pointer and keys
through xdotool on the test display."""
import os
import subprocess
import time
import unittest

import harness as h

SCREEN = h.SCREEN
WEB_RECT = (463, 191, 1059, 607)  # loginWebRect of resources/config.xml
RESTORED = ((1600 - 1286) // 2, (1000 - 768) // 2, (1600 + 1286) // 2, (1000 + 768) // 2)
CLIENT_NAME = '星河征途'  # clientName of resources/config.xml
LOGIN_PAGE_COLOUR = (0xCF, 0xDC, 0xEC)  # the demo login page's background
LINK_COLOUR = (0, 0, 238)  # how the test browser draws links
BACKGROUND_POINT = (200, 400)  # opaque login background, away from buttons and frame
IDYES, IDNO = 6, 7
WM_SYSCOMMAND, SC_RESTORE = 0x0112, 0xF120
SW_HIDE = 0
ACCOUNT, PASSWORD = 'commander7', 'secret-7'


def game_windows(visible=True):
    return h.find_windows(title='vumo', cls='vumo', visible=visible)


def the_game_window():
    """The one game window, or None while it is still being made; never a second one."""
    found = game_windows(visible=None)
    assert len(found) <= 1, found
    return found[0] if found else None


# Where the game window settles in each state. The system marks a window maximised or
# restored before it moves it, so a listing in between shows the new state at the old place.
SETTLED = {'Z': SCREEN, 'N': RESTORED}


def wait_for_state(state, timeout=30):
    def settled(g):
        return g if g and g.visible and g.state == state and SETTLED.get(state, g.rect) == g.rect else None
    return h.wait_until(lambda: settled(the_game_window()), timeout=timeout,
                        what=f'the game window in state {state}')


def exit_question():
    box = h.wait_for_windows(title='提示')[0]
    assert '正在游戏是否退出？' in box.texts, box.texts
    return box


def open_tray_menu():
    """Right-clicks the tray icon until its menu is up. Without a window manager, a click on
    Wine's tray window (in the desktop process) also activates that window, and when the
    activation came after the client had brought itself to the front for its menu, it took
    the menu down again at once: the first click of a test nearly always. The tray window is
    therefore given the keyboard focus first; a menu that still does not come is asked for
    again."""
    for attempt in range(6):
        # Let the previous attempt's activations settle before the next click.
        time.sleep(0.5 * attempt)
        point = h.tray_icon_point()
        # Wine's tray window in the desktop process takes the activation first, so that the
        # click's own activation of it cannot come after the client's menu is up.
        for window in subprocess.run(['xdotool', 'search', '--name', '^%s$' % h.TRAY_TITLE],
                                     capture_output=True, timeout=60).stdout.decode().split():
            subprocess.run(['xdotool', 'windowfocus', '--sync', window], timeout=60)
        h.click(point, 3)
        try:
            # Each look longer than the last, for a busy machine.
            menu = h.wait_until(lambda: h.find_windows(cls='#32768'), timeout=5 * (attempt + 1),
                                what='the tray menu')[0]
        except AssertionError:
            continue
        # A late activation that takes the menu down again has its chance.
        time.sleep(0.5)
        if h.find_windows(cls='#32768'):
            return menu
    raise AssertionError('the tray menu did not stay up after 6 right-clicks on the tray icon')


def choose(menu, item):
    """Clicks the menu's first (0) or second (1) of its two commands."""
    left, top, right, bottom = menu.rect
    h.click(((left + right) // 2, top + (bottom - top) * (1 + 2 * item) // 4))


class LoginAndGameTest(h.ClientTestCase):
    @classmethod
    def setUpClass(cls):
        h.use_test_browser(cls)
        cls.dir = h.use_demo_site_and_shell_record(cls, 'microclient-game-')
        cls.exe = h.stamp(h.CLIENT, os.path.join(cls.dir, 'client.exe'),
                          cls.site.url('/login.html'), cls.site.url('/service.html'))

    def setUp(self):
        super().setUp()
        h.start_demo_test(self)
        # The test browsers' close gate stands open unless a test shuts it.
        self.gate = os.path.join(self.tmp, 'close-gate')
        open(self.gate, 'w').close()
        self.client = self.start(self.exe, env=h.close_gate_environment(self.gate))
        self.login = h.wait_for_windows(title='Varnholm', timeout=60)[0]
        self.controls = h.drive.wait_for('the login page', h.drive.frame_controls, 60)

    def log_in(self):
        """Fills in the login page and clicks its button; answers the maximised game window
        (the post, the redirect, a new window and its page: given longer than a state change)."""
        h.drive.log_in(ACCOUNT, PASSWORD)
        return wait_for_state('Z', timeout=60)

    def frame(self):
        return h.find_windows(title='KamuWindow', visible=None)[0]

    def requests(self, method, path_prefix=''):
        """This test's requests to the demo site."""
        return self.site.log.requests(method, path_prefix, since=self.since)

    def game_requests(self):
        return self.requests('GET', '/game.html')

    def test_login_page_sits_over_the_login_web_rect_and_follows_a_drag(self):
        for step, (dx, dy) in enumerate(((0, 0), (60, 40))):
            with self.subTest(moved=(dx, dy)):
                if step:
                    h.drag(lambda: h.find_windows(title='Varnholm')[0].rect[:2], BACKGROUND_POINT, dx, dy,
                           what='the login window moved')
                left, top = h.find_windows(title='Varnholm')[0].rect[:2]
                wanted = (left + WEB_RECT[0], top + WEB_RECT[1], left + WEB_RECT[2], top + WEB_RECT[3])
                h.wait_until(lambda: self.frame().rect == wanted, what=f'the frame at {wanted}')
                # The page itself shows there, over the login window: its fields, its button and,
                # low in the frame where the page has nothing, its own background.
                h.drive.wait_for('the login page', h.drive.frame_controls, 30)
                self.assertTrue(h.close_colour(h.screen_pixel(wanted[0] + 300, wanted[3] - 20), LOGIN_PAGE_COLOUR))

    def test_login_opens_one_maximised_game_window_with_the_page_title(self):
        game = self.log_in()
        self.assertEqual(game.rect, SCREEN)
        self.assertFalse(h.find_windows(title='Varnholm', visible=None)[0].visible)
        self.assertFalse(self.frame().visible)
        first = f'/game.html?server=1&account={ACCOUNT}&gameClient=pc'
        self.assertEqual(self.requests('POST'), [('POST', '/login')])
        # The redirect that carries the keyword is followed by the game window alone.
        h.wait_until(lambda: self.game_requests(), timeout=30, what='the game page requested')
        self.assertEqual(self.game_requests(), [('GET', first)])

        # The page's title is in the title bar; a page with a longer title shows a longer one.
        title = h.drive.wait_for_title(30)
        link = self.find_link(game)
        h.click(link)
        h.wait_until(lambda: self.requests('GET', '/game.html?server=2'), timeout=30,
                     what='the second server page')
        longer = h.wait_until(lambda: (lambda t: t if t and max(t) > max(title) else None)(
            h.drive.title_columns(the_game_window().rect)), timeout=30, what='the longer title')
        self.assertGreater(len(longer), len(title))

        # A second keyword navigation of the login page: the login window and frame go away
        # again and the (restored) game window is maximised again; no second window opens.
        h.click(h.title_button_point(game, 'restorebtn'))
        wait_for_state('N')
        login = h.find_windows(title='Varnholm', visible=None)[0]
        h.run_windows([h.WINTOOL, 'show', str(login.hwnd), '5'])
        h.run_windows([h.WINTOOL, 'show', str(self.frame().hwnd), '5'])
        h.wait_until(lambda: self.frame().visible, what='the frame shown again')
        requested = len(self.game_requests())
        h.click(self.controls[2])  # the fields still hold what was typed
        h.wait_until(lambda: len(self.requests('POST')) == 2, timeout=30, what='the second post')
        wait_for_state('Z')
        h.wait_until(lambda: not self.frame().visible, what='the frame hidden again')
        self.assertFalse(h.find_windows(title='Varnholm', visible=None)[0].visible)
        time.sleep(1)  # a second game window or request that must not come has its chance
        self.assertEqual(len(game_windows(visible=None)), 1)
        self.assertEqual(len(self.game_requests()), requested, 'the game window was not sent anywhere')

    def find_link(self, game):
        """Screen point of the first link on the game page."""
        left, top = game.rect[0], game.rect[1] + 32
        pixels = h.drive.screen_rgb(left, top, 600, 300)
        for y, row in enumerate(pixels):
            for x, pixel in enumerate(row):
                if pixel == LINK_COLOUR:
                    return left + x + 2, top + y + 2
        self.fail('no link on the game page')

    def test_refresh_loads_the_page_again_and_customer_service_goes_to_the_shell(self):
        game = self.log_in()
        h.wait_until(lambda: self.game_requests(), timeout=30, what='the game page requested')
        h.click(h.title_button_point(game, 'refreshbtn'))
        h.wait_until(lambda: len(self.game_requests()) == 2, timeout=30, what='the game page requested again')
        self.assertEqual(self.game_requests()[0], self.game_requests()[1])

        h.click(h.title_button_point(game, 'kefubtn'))
        h.wait_for_recorded(self.shell_record)
        time.sleep(0.5)  # a second open that must not come has its chance
        self.assertEqual(h.recorded_lines(self.shell_record), [self.site.url('/service.html')])
        # The shell's program opened it; the game window stays as it was.
        self.assertEqual(wait_for_state('Z').rect, SCREEN)

    def test_restore_and_maximise_swap_only_on_their_own_clicks(self):
        game = self.log_in()
        h.click(h.title_button_point(game, 'restorebtn'))
        self.assertEqual(wait_for_state('N').rect, RESTORED)
        # "maxbtn" shows now, at the same place.
        h.click(h.title_button_point(the_game_window(), 'maxbtn'))
        self.assertEqual(wait_for_state('Z').rect, SCREEN)
        # The caption restores the window, and leaves "restorebtn" showing: a click on it
        # then restores (nothing changes), and only the next one maximises.
        h.xdotool('mousemove', 800, 16)
        h.xdotool('click', '--repeat', 2, '--delay', 80, 1)
        self.assertEqual(wait_for_state('N').rect, RESTORED)
        h.click(h.title_button_point(the_game_window(), 'restorebtn'))
        time.sleep(1.5)  # a maximise that must not come has its chance
        self.assertEqual(wait_for_state('N').rect, RESTORED)
        h.click(h.title_button_point(the_game_window(), 'maxbtn'))
        self.assertEqual(wait_for_state('Z').rect, SCREEN)

    def test_tray_icon_tooltip_and_its_show_command(self):
        game = self.log_in()
        point = h.tray_icon_point()
        h.xdotool('mousemove', point[0] - 1, point[1])
        h.xdotool('mousemove', *point)
        tip = h.wait_until(lambda: [w for w in h.find_windows(cls='tooltips_class32') if w.title],
                           what='the tray icon tooltip')
        self.assertEqual(tip[0].title, CLIENT_NAME)

        # Hidden: the show command shows it.
        h.run_windows([h.WINTOOL, 'show', str(game.hwnd), str(SW_HIDE)])
        h.wait_until(lambda: not the_game_window().visible, what='the game window hidden')
        choose(open_tray_menu(), 0)
        self.assertEqual(wait_for_state('Z').rect, SCREEN)

        # Minimised: the show command restores it, maximised as it was, and in front.
        h.click(h.title_button_point(game, 'minbtn'))
        wait_for_state('I')
        choose(open_tray_menu(), 0)
        self.assertEqual(wait_for_state('Z').rect, SCREEN)
        h.wait_until(lambda: h.gui_thread(game)[0] == game.hwnd, what='the game window active')
        # Visible as it is: the show command leaves it so.
        choose(open_tray_menu(), 0)
        time.sleep(1.5)  # a change that must not come has its chance
        self.assertEqual(wait_for_state('Z', timeout=1).rect, SCREEN)
        self.assertIsNone(self.client.poll())

    def test_exit_question_no_keeps_everything_and_yes_ends_the_client(self):
        game = self.log_in()

        def close_button():
            h.click(h.title_button_point(game, 'closebtn'))

        def alt_f4():
            h.click((800, 700))  # the page takes the keyboard
            h.xdotool('key', 'alt+F4')

        def tray_exit():
            choose(open_tray_menu(), 1)

        for way in (close_button, alt_f4, tray_exit):
            with self.subTest(way=way.__name__):
                way()
                h.command(exit_question(), IDNO)
                h.wait_until(lambda: not h.find_windows(title='提示'), what='the question answered')
                time.sleep(0.5)  # an exit that must not come has its chance
                self.assertIsNone(self.client.poll())
                self.assertEqual(wait_for_state('Z').rect, SCREEN)
                self.assertTrue(h.find_windows(title=h.TRAY_TITLE), 'the tray icon stays')

        tray_exit()
        h.command(exit_question(), IDYES)
        self.assertEqual(self.client.wait(timeout=30), 0)
        self.assertEqual(h.find_windows(title=h.TRAY_TITLE), [], 'the tray icon is gone')

    def test_yes_to_the_exit_question_takes_every_window_off_the_screen_while_the_browsers_close(self):
        game = self.log_in()
        self.assertTrue(h.on_screen('vumo'))
        os.remove(self.gate)  # each browser now waits at its Close until the gate opens
        h.click(h.title_button_point(game, 'closebtn'))
        h.command(exit_question(), IDYES)
        h.wait_until(lambda: not any(h.on_screen(t) for t in ('vumo', 'Varnholm', 'KamuWindow', '提示')),
                     timeout=30, what='every window of the client off the screen')
        self.assertIsNone(self.client.poll(), 'the browsers are still being closed, held at their gate')
        open(self.gate, 'w').close()
        self.assertEqual(self.client.wait(timeout=60), 0)

    def test_escape_and_a_right_click_do_nothing_on_either_page(self):
        frame = self.frame()
        page = (frame.rect[0] + 300, frame.rect[3] - 40)  # an empty part of the login page
        h.click(page, 3)
        h.xdotool('key', 'Escape')
        time.sleep(1.5)  # a menu or a close that must not come has its chance
        self.assertEqual(h.find_windows(cls='TestBrowserBox'), [], 'no context menu')
        self.assertTrue(self.frame().visible)
        self.assertTrue(h.find_windows(title='Varnholm'))

        self.log_in()
        h.click((800, 700), 3)
        h.xdotool('key', 'Escape')
        time.sleep(1.5)  # a menu, a question or a restore that must not come has its chance
        self.assertEqual(h.find_windows(cls='TestBrowserBox'), [], 'no context menu')
        self.assertEqual(h.find_windows(title='提示'), [])
        self.assertEqual(wait_for_state('Z').rect, SCREEN)
        self.assertIsNone(self.client.poll())


if __name__ == '__main__':
    unittest.main()
