"""Bad input through the built client, one row per kind: a skin archive that is missing,
empty, not an archive or without a document; a login skin without its root or without a
control; skin documents that do not parse; pictures
the skin names but the archive lacks; configuration that is missing, empty, unparsable or
holds values of the wrong form; missing icon and tray menu; trailers without a usable
separator or whose login page is no web page; and an executable that can no longer be read. Each either shows its message
and ends with the code that says so, or runs on silently and ends with 0 when closed; none
crashes. A client that ends with the skin failure box has let go of its single-instance
guard before the box shows: a start of the client meanwhile runs. (A login skin that does
not parse is in test_login_window.)"""
import os
import sys
import time
import unittest
import zipfile

import harness as h

RUNS = 'runs'  # no message; runs until closed, then exit code 0
SKIN_FAILURE = ('SkinUI', '加载资源文件失败', 1)  # caption, text, exit code after OK
UNMATCHED = b'<?xml version="1.0"?>\n<Window><VerticalLayout></Window>\n'
NO_ROOT = b'<?xml version="1.0" encoding="utf-8" standalone="yes" ?>\n<!-- login -->\n'
NO_CONTROL = b'<?xml version="1.0"?>\n<Window bktrans="true"><Font name="x" size="15" /></Window>\n'
WM_USER_TRAY = 0x0401
WM_RBUTTONDOWN = 0x0204
MENU_CLASS = '#32768'


def skin_files(without=(), replace=None):
    """The built skin archive's entries, some left out or replaced."""
    with zipfile.ZipFile(h.SKIN_ARCHIVE) as archive:
        files = {name: archive.read(name) for name in archive.namelist() if name not in without}
    files.update(replace or {})
    return files


def skin(**kw):
    return lambda src, dst: h.replace_skin_archive(src, dst, skin_files(**kw))


def resource(kind, ident, action):
    return lambda src, dst: h.patch_resource(src, dst, kind, ident, action)


def overwrite_archive(filler):
    """The skin archive's bytes all replaced by `filler`, same length."""
    def make(src, dst):
        with open(src, 'rb') as f:
            data = bytearray(f.read())
        with open(h.SKIN_ARCHIVE, 'rb') as f:
            original = f.read()
        start = data.find(original)
        assert start >= 0
        data[start:start + len(original)] = (filler * len(original))[:len(original)]
        with open(dst, 'wb') as f:
            f.write(data)
    return make


def config_bytes(old, new):
    """The configuration document with `old` replaced by `new` of the same length."""
    assert len(old) == len(new)

    def make(src, dst):
        with open(src, 'rb') as f:
            data = f.read()
        assert data.count(old) == 1, old
        with open(dst, 'wb') as f:
            f.write(data.replace(old, new))
    return make


def config_values(**values):
    return lambda src, dst: h.patch_config(src, dst, values)


def trailer(data):
    return lambda src, dst: h.with_trailer(src, dst, data)


# name, how the copy is made, whether the game window is opened (its home page holds the
# keyword), what follows
CASES = [
    ('no skin archive', resource('ZIPRES', 101, 'missing'), False, SKIN_FAILURE),
    ('empty skin archive', resource('ZIPRES', 101, 'empty'), False, SKIN_FAILURE),
    ('skin archive of zero bytes', overwrite_archive(b'\0'), False, SKIN_FAILURE),
    ('skin archive that is text', overwrite_archive(b'not a zip archive '), False, SKIN_FAILURE),
    ('archive without the login skin', skin(without=('login.xml',)), False, SKIN_FAILURE),
    ('login skin without its root', skin(replace={'login.xml': NO_ROOT}), False, SKIN_FAILURE),
    ('login skin without a control', skin(replace={'login.xml': NO_CONTROL}), False, SKIN_FAILURE),
    ('login frame skin that does not parse', skin(replace={'loginWebWnd.xml': UNMATCHED}), False,
     SKIN_FAILURE),
    ('game skin that does not parse', skin(replace={'playGameWindow.xml': UNMATCHED}), True, SKIN_FAILURE),
    ('login pictures not in the archive',
     skin(without=('loginBg.png', 'close_n.png', 'minimize_n.png')), False, RUNS),
    ('game pictures not in the archive',
     skin(without=('PlayGameBg.png', 'closebtn.png', 'maxbtn.png', 'minibtn.png', 'refreshbtn.png')), True,
     RUNS),
    ('no configuration', resource('XML', 104, 'missing'), False, RUNS),
    ('empty configuration', resource('XML', 104, 'empty'), False, RUNS),
    ('configuration that does not parse', config_bytes(b'<microClient>', b'<microClient<'), False, RUNS),
    ('configuration values of the wrong form',
     config_values(loginFrameSize='wide', loginWebRect='1;2', miniRect='', closeRect='-5,x,99999999999,7'),
     False, RUNS),
    ('configuration without the window size', config_bytes(b'<loginFrameSize ', b'<loginFrameSizX '), False,
     RUNS),
    ('no icon', resource(14, 103, 'missing'), True, RUNS),
    ('no tray menu', resource(4, 105, 'missing'), True, RUNS),
    ('no trailer', trailer(b''), False, RUNS),
]

# Trailers that hold an address with the keyword but no separator the client may use: were
# the address taken, the game window would open at once.
GAME_ADDRESS = '/game.html?server=1&gameClient=pc'


class BadInputTest(h.ClientTestCase):
    @classmethod
    def setUpClass(cls):
        h.use_system_browser(cls)
        cls.site = h.DemoSite()
        cls.addClassCleanup(cls.site.stop)

    def setUp(self):
        super().setUp()
        h.xdotool('mousemove', 1599, 999)
        self.foreign = {w.hwnd for w in h.windows()}

    def end(self, client, row=True):
        """A client a failed row left running goes before the next row starts; at the row's
        end (`row`) the next row waits until its windows, and those of a client it started,
        have gone with it."""
        if client.poll() is None:
            client.kill()
            client.wait(timeout=30)
            if row:
                try:
                    h.wait_until(lambda: not (self.logins() or self.games() or
                                              [w for w in self.boxes() if w.hwnd not in self.foreign]),
                                 what="the windows of the killed client gone")
                except AssertionError as error:
                    # The row's own failure is the one its report must show.
                    print(error, file=sys.stderr)

    def logins(self):
        return [w for w in h.find_windows(title='Varnholm', visible=None) if w.hwnd not in self.foreign]

    def close_login(self):
        for w in self.logins():
            h.post(w, h.WM_CLOSE)

    def boxes(self):
        return h.find_windows(title='提示') + h.find_windows(title='SkinUI')

    def make(self, how, with_game):
        exe = os.path.join(self.tmp, 'client.exe')
        stamped = os.path.join(self.tmp, 'stamped.exe')
        h.stamp(h.CLIENT, stamped, self.site.url(GAME_ADDRESS if with_game else '/login.html'))
        how(stamped, exe)
        return exe

    def games(self):
        """Game windows of the client under test (not of other programs on the display)."""
        return [w for w in h.find_windows(title='vumo', cls='vumo', visible=None) if w.hwnd not in self.foreign]

    def expect_runs(self, client, with_game, ask_for_tray_menu=False):
        if with_game:
            game = h.wait_until(lambda: [w for w in self.games() if w.visible], timeout=60,
                                what='the game window')[0]
            if ask_for_tray_menu:
                # With its resource the menu would stay up; without, nothing happens.
                h.post(game, WM_USER_TRAY, 0, WM_RBUTTONDOWN)
        else:
            h.wait_until(self.logins, timeout=60, what='the login window')
        # A message, a game window or a tray menu that must not come has its chance.
        time.sleep(2)
        self.assertEqual(self.boxes(), [], 'no message')
        self.assertIsNone(client.poll(), 'the client runs on')
        if not with_game:
            self.assertEqual(self.games(), [], 'no game window')
        menus = h.find_windows(cls=MENU_CLASS)
        self.close_login()
        self.assertEqual(client.wait(timeout=30), 0)
        return menus

    def expect_box(self, client, caption, text, code):
        box = h.wait_for_windows(title=caption, timeout=60)[0]
        self.assertIn(text, box.texts)
        self.assertIsNone(client.poll(), 'the client waits for the box to be answered')
        self.expect_guard_let_go()
        h.command(box, h.IDOK)
        self.assertEqual(client.wait(timeout=30), code)

    def expect_guard_let_go(self):
        """The built client, of the same client name, starts and runs beside a client that
        shows its skin failure box: the failed one no longer holds the name."""
        shown = {w.hwnd for w in self.logins() if w.visible}

        def new_login():
            return [w for w in self.logins() if w.visible and w.hwnd not in shown]

        other = self.start(h.CLIENT)
        try:
            h.wait_until(lambda: new_login() or h.find_windows(title='提示'), timeout=60,
                         what="the other client's login window or its box")
            self.assertEqual(h.find_windows(title='提示'), [], 'the name was still held')
            h.post(new_login()[0], h.WM_CLOSE)
            self.assertEqual(other.wait(timeout=30), 0)
        finally:
            self.end(other, row=False)  # the row's client still runs: its end waits

    def test_each_bad_input_gives_its_message_or_its_silence(self):
        for name, how, with_game, expected in CASES:
            with self.subTest(name):
                client = self.start(self.make(how, with_game))
                try:
                    if expected == RUNS:
                        menus = self.expect_runs(client, with_game, name == 'no tray menu')
                        if name == 'no tray menu':
                            self.assertEqual(menus, [], 'a menu without its resource')
                    else:
                        self.expect_box(client, *expected)
                finally:
                    self.end(client)

    def test_trailers_without_a_usable_login_page_open_nothing(self):
        address = self.site.url(GAME_ADDRESS).encode()
        # No separator the client may use; then login pages that are no web page (a copy
        # stamped by hand or by an older tool), which the browser would be sent to and whose
        # keyword would open the game window at once.
        for data in (address, address + b'\0|', b'\0' + address + b'|',
                     b'ftp://127.0.0.1/game.html?gameClient=pc|',
                     b'javascript:location="/game.html?gameClient=pc"|',
                     address.replace(b'?', b' ?') + b'|'):
            with self.subTest(trailer=data):
                exe = os.path.join(self.tmp, 'client.exe')
                h.with_trailer(h.CLIENT, exe, data)
                client = self.start(exe)
                try:
                    self.expect_runs(client, False)
                finally:
                    self.end(client)

    def test_an_executable_gone_when_customer_service_reads_it_gives_the_message(self):
        exe = os.path.join(self.tmp, 'client.exe')
        h.stamp(h.CLIENT, exe, self.site.url(GAME_ADDRESS), self.site.url('/service.html'))
        client = self.start(exe)
        game = h.wait_for_maximised(self.games)
        os.rename(exe, exe + '.moved')
        h.click(h.title_button_point(game, 'kefubtn'))
        box = h.wait_for_windows(title='提示')[0]
        self.assertIn('资源文件不存在，打开错误' + h.windows_path(exe), box.texts)
        h.command(box, h.IDOK)
        h.wait_until(lambda: not h.find_windows(title='提示'), what='the box gone')
        self.assertIsNone(client.poll(), 'the client runs on')
        self.close_login()
        self.assertEqual(client.wait(timeout=30), 0)


if __name__ == '__main__':
    unittest.main()
