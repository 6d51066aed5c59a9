"""The web login frame with Wine's own browser object, which fires the navigation events but
shows no page: a home page that already holds the keyword opens the game at once, a trailer
of separators only, a frame at the very corner of the login window, and the game window's
customer-service button without a customer-service address."""
import os
import time
import unittest

import harness as h

WEB_RECT = (463, 191, 1059, 607)  # loginWebRect of resources/config.xml
BACKGROUND_POINT = (900, 650)  # opaque login background, away from buttons and frames
TEST_SCHEME = r'HKLM\Software\Classes\microclient-test'


def login_windows():
    """The login window and the web login frame, visible or not."""
    return (h.find_windows(title='Varnholm', visible=None), h.find_windows(title='KamuWindow', visible=None))


class WineBrowserTest(h.ClientTestCase):
    @classmethod
    def setUpClass(cls):
        h.use_system_browser(cls)
        h.use_demo_site_and_shell_record(cls, 'microclient-shell-')
        # A scheme of the test's own, which the shell hands to the same recorder.
        for key, value in ((TEST_SCHEME, 'URL:microclient test'),
                           (TEST_SCHEME + r'\shell\open\command',
                            f'"{h.windows_path(h.WINTOOL)}" record "{h.windows_path(cls.shell_record)}" "%1"')):
            h.use_registry_default(cls, key, value)
        h.run_windows(['reg', 'add', TEST_SCHEME, '/v', 'URL Protocol', '/d', '', '/f'])

    def setUp(self):
        super().setUp()
        h.start_demo_test(self)

    def test_keyword_in_the_home_page_opens_the_game_at_once(self):
        game_address = '/game.html?server=1&gameClient=pc'
        exe = h.stamp(h.CLIENT, os.path.join(self.tmp, 'client.exe'), self.site.url(game_address))
        client = self.start(exe)
        h.wait_for_maximised(lambda: h.find_windows(title='vumo', cls='vumo'))
        self.assertEqual(len(h.find_windows(title='vumo', cls='vumo', visible=None)), 1, 'one game window')
        login, frame = login_windows()
        self.assertEqual([w.visible for w in login + frame], [False, False], 'login window and frame hidden')
        # The game window opens the address; the login frame, which saw it first, never does.
        h.wait_until(lambda: self.site.log.requests('GET', game_address, since=self.since), timeout=30,
                     what='the game page requested')
        time.sleep(1.5)  # a request of the login frame's that must not come has its chance
        self.assertEqual(self.site.log.requests('GET', since=self.since), [('GET', game_address)])
        self.assertIsNone(client.poll())

    def test_customer_service_without_an_address_does_nothing(self):
        # One field only, as in the shipped client: the login page, here already the game's.
        exe = h.stamp(h.CLIENT, os.path.join(self.tmp, 'client.exe'), self.site.url('/game.html?gameClient=pc'))
        client = self.start(exe)
        game = h.wait_for_maximised(lambda: h.find_windows(title='vumo', cls='vumo'))
        h.click(h.title_button_point(game, 'kefubtn'))
        time.sleep(2)  # an open, a box or an exit that must not come has its chance
        self.assertFalse(os.path.exists(self.shell_record), 'the shell was asked to open something')
        self.assertIsNone(client.poll())
        self.assertEqual(h.find_windows(title='提示'), [])
        # The title bar took clicks all along: the same click on the minimise button
        # minimises, so the one above was not simply lost.
        h.click(h.title_button_point(game, 'minbtn'))
        h.wait_until(lambda: [w for w in h.find_windows(title='vumo', cls='vumo', visible=None) if w.state == 'I'],
                     timeout=30, what='the game window minimised')
        self.assertFalse(os.path.exists(self.shell_record), 'the shell was asked to open something')

    def test_customer_service_opens_web_addresses_only(self):
        # The shell would start a program, or whatever a registered scheme names, as readily
        # as a web page: a scheme of the test's own records what it is asked to open, and a
        # command file records that it ran.
        ran = os.path.join(self.tmp, 'ran.txt')
        script = os.path.join(self.tmp, 'service.cmd')
        with open(script, 'w') as f:
            f.write(f'@echo ran>"{h.windows_path(ran)}"\r\n')
        web = self.site.url('/service.html')
        cases = [
            ('a web address, its scheme in capitals', web.replace('http://', 'HTTP://'), True),
            ('a program', h.windows_path(script), False),
            ('another scheme', 'microclient-test:open-this', False),
        ]
        for what, address, opened in cases:
            with self.subTest(what):
                if os.path.exists(self.shell_record):
                    os.remove(self.shell_record)
                exe = os.path.join(self.tmp, 'client.exe')
                login = self.site.url('/game.html?gameClient=pc')
                h.with_trailer(h.CLIENT, exe, f'{login}|{address}'.encode() + b'\0')
                client = self.start(exe)
                try:
                    self.click_customer_service(address, opened, ran)
                finally:
                    # Each case ends its client, so that the next one starts as the only instance.
                    self.close_all('Varnholm')
                    self.assertEqual(client.wait(timeout=30), 0)

    def click_customer_service(self, address, opened, ran):
        window = h.wait_for_maximised(lambda: h.find_windows(title='vumo', cls='vumo'))
        h.click(h.title_button_point(window, 'kefubtn'))
        if opened:
            opened = h.wait_for_recorded(self.shell_record, what='the shell asked to open the page')
            self.assertEqual([line.lower() for line in opened], [address.lower()])
            return
        # The title bar took the click: the same click on the minimise button minimises, and
        # the shell had its time.
        h.click(h.title_button_point(window, 'minbtn'))
        h.wait_until(lambda: [w for w in h.find_windows(title='vumo', cls='vumo', visible=None) if w.state == 'I'],
                     timeout=30, what='the game window minimised')
        time.sleep(2)  # the shell had its time: an open or a run that must not come has its chance
        self.assertFalse(os.path.exists(self.shell_record), 'the shell was asked to open it')
        self.assertFalse(os.path.exists(ran), 'the program ran')

    def test_a_trailer_of_separators_only_shows_no_page_and_runs_on(self):
        for trailer in (b'|', b'|||'):
            with self.subTest(trailer=trailer):
                exe = os.path.join(self.tmp, 'client.exe')
                h.with_trailer(h.CLIENT, exe, trailer)
                client = self.start(exe)
                h.wait_for_windows(title='KamuWindow')
                login = h.wait_for_windows(title='Varnholm')[0]
                time.sleep(2)  # a game window, a box or an exit that must not come has its chance
                self.assertIsNone(client.poll())
                self.assertEqual(h.find_windows(title='vumo', cls='vumo', visible=None), [])
                self.assertEqual(h.find_windows(title='提示'), [], 'no message either')
                h.post(login, h.WM_CLOSE)
                self.assertEqual(client.wait(timeout=30), 0)

    def test_a_frame_at_the_corner_of_the_login_window_follows_it(self):
        exe = os.path.join(self.tmp, 'corner.exe')
        h.patch_config(h.CLIENT, exe, {'loginWebRect': '0,0,596,416'})
        self.start(exe)
        h.wait_for_windows(title='KamuWindow')
        h.wait_for_windows(title='Varnholm')

        def corner():
            # The frame is made while the login window is, and follows it when the entry
            # centres it: both rectangles are read afresh each time.
            left, top = h.find_windows(title='Varnholm')[0].rect[:2]
            placed = h.find_windows(title='KamuWindow')[0].rect == (left, top, left + 596, top + 416)
            return (left, top) if placed else None
        left, top = h.wait_until(corner, what='the frame at the login window\'s top left corner')
        moved = (left + 60, top + 40)
        h.drag(lambda: h.find_windows(title='Varnholm')[0].rect[:2], BACKGROUND_POINT, 60, 40,
               what='the login window moved')
        h.wait_until(lambda: h.find_windows(title='KamuWindow')[0].rect == moved + (moved[0] + 596, moved[1] + 416),
                     what='the frame at the moved corner')


if __name__ == '__main__':
    unittest.main()
