"""skin-preview draws a skin document as the running client draws it: its picture matches a
screenshot of the client's window pixel for pixel wherever no web page, no code-placed
control and no transparency lies; a broken document or a missing picture is reported as
file:line:column: message."""
import os
import shutil
import subprocess
import tempfile
import unittest

import harness as h
import test_login_and_game as game

TOOL = os.path.join(h.BUILD, 'skin-preview.exe')
SKIN_FOLDER = os.path.join(h.SOURCE, 'resources', 'skin')
CONFIG = {'loginWebRect': (463, 191, 1059, 607), 'miniRect': (1016, 106, 1068, 153),
          'closeRect': (1075, 116, 1141, 175)}


def run_tool(*args):
    env = dict(os.environ, LC_ALL='C.UTF-8', WINEDEBUG='-all')
    result = h.run_windows([TOOL] + list(args), timeout=120, env=env, stdin=subprocess.DEVNULL)
    return result.returncode, result.stdout.decode('utf-8', 'replace'), result.stderr.decode('utf-8', 'replace')


def rgba_of_png(path, width, height):
    raw = subprocess.run(['convert', path, '-depth', '8', 'rgba:-'], capture_output=True, check=True,
                         timeout=120).stdout
    assert len(raw) == width * height * 4, (len(raw), width, height)
    return raw


def rgb_of_screen(left, top, width, height):
    raw = subprocess.run(['import', '-window', 'root', '-crop', f'{width}x{height}+{left}+{top}', '-depth', '8',
                          'rgb:-'], capture_output=True, check=True, timeout=120).stdout
    assert len(raw) == width * height * 3, len(raw)
    return raw


def inside(x, y, rects):
    return any(l <= x < r and t <= y < b for l, t, r, b in rects)


class PreviewCase(h.ClientTestCase):
    def preview(self, document, width, height, *state):
        output = os.path.join(self.tmp, document + ''.join(state) + '.png')
        code, out, err = run_tool(h.windows_path(h.SKIN_ARCHIVE), document, str(width), str(height),
                                  h.windows_path(output), *state)
        self.assertEqual(0, code, out + err)
        return rgba_of_png(output, width, height)

    def assert_matches_screen(self, preview, window_rect, excluded, minimum=10000):
        """Every opaque preview pixel outside `excluded` (window coordinates) is on screen,
        once the window has finished drawing (a window that has just been maximised or
        shown may still be on its way)."""
        left, top, right, bottom = window_rect
        width, height = right - left, bottom - top
        result = {}

        def compare():
            screen = rgb_of_screen(left, top, width, height)
            compared, differing = 0, []
            for y in range(height):
                for x in range(width):
                    i = y * width + x
                    if preview[i * 4 + 3] != 255 or inside(x, y, excluded):
                        continue
                    compared += 1
                    if preview[i * 4:i * 4 + 3] != screen[i * 3:i * 3 + 3]:
                        differing.append((x, y, tuple(preview[i * 4:i * 4 + 3]), tuple(screen[i * 3:i * 3 + 3])))
            result.update(compared=compared, differing=differing)
            return not differing

        try:
            h.wait_until(compare, timeout=30, interval=1, what='the window as the preview draws it')
        except AssertionError:
            pass
        self.assertGreater(result['compared'], minimum, 'too little of the window was compared')
        self.assertEqual([], result['differing'][:10],
                         f"{len(result['differing'])} of {result['compared']} pixels differ")


@unittest.skipUnless(os.path.isfile(TOOL), 'skin-preview.exe is not built')
class FaultsTest(h.ClientTestCase):
    def folder_with(self, name, data=None):
        folder = tempfile.mkdtemp(prefix='skin-', dir=self.tmp)
        os.rmdir(folder)
        shutil.copytree(SKIN_FOLDER, folder)
        if data is None:
            os.remove(os.path.join(folder, name))
        else:
            with open(os.path.join(folder, name), 'wb') as f:
                f.write(data)
        return folder

    def test_faults_are_reported_with_their_place(self):
        with open(os.path.join(SKIN_FOLDER, 'playGameWindow.xml'), 'rb') as f:
            document = f.read()
        lines = document.decode('utf-8-sig').split('\n')
        # The refresh button's picture is first named on this line, at this column.
        line = next(n for n, text in enumerate(lines, 1) if 'refreshbtn.png' in text)
        column = lines[line - 1].index('refreshbtn.png') + 1
        broken = document.replace(b'<HorizontalLayout height="32">', b'<HorizontalLayout height=32>')
        broken_line = next(n for n, text in enumerate(lines, 1) if '<HorizontalLayout height="32">' in text)
        broken_column = lines[broken_line - 1].index('height="32"') + len('height=') + 1
        cases = [
            ('missing picture', self.folder_with('refreshbtn.png'),
             f'playGameWindow.xml:{line}:{column}: <Button normalimage>: the picture "refreshbtn.png" is not there'),
            ('broken document', self.folder_with('playGameWindow.xml', broken),
             f'playGameWindow.xml:{broken_line}:{broken_column}: does not parse: Expected attribute value'),
        ]
        for name, folder, message in cases:
            with self.subTest(name):
                output = os.path.join(self.tmp, 'out.png')
                code, _, err = run_tool(h.windows_path(folder), 'playGameWindow.xml', '600', '400',
                                        h.windows_path(output))
                self.assertEqual(1, code, err)
                self.assertIn(message, err)
                self.assertFalse(os.path.exists(output))
                shutil.rmtree(folder)

    def test_wrong_usage(self):
        for args in ([], ['a', 'b.xml', '10', '10'], ['a', 'b.xml', '0', '10', 'o.png'],
                     ['a', 'b.xml', '10', 'x', 'o.png'], ['a', 'b.xml', '10', '10', 'o.png', '--warm', 'c']):
            with self.subTest(args=args):
                code, _, err = run_tool(*args)
                self.assertEqual(2, code)
                self.assertIn('usage:', err)

    def test_a_folder_and_an_archive_give_the_same_picture(self):
        outputs = []
        for source in (SKIN_FOLDER, h.SKIN_ARCHIVE):
            output = os.path.join(self.tmp, f'{len(outputs)}.png')
            code, _, err = run_tool(h.windows_path(source), 'playGameWindow.xml', '637', '523',
                                    h.windows_path(output))
            self.assertEqual(0, code, err)
            outputs.append(rgba_of_png(output, 637, 523))
        self.assertEqual(outputs[0], outputs[1])


@unittest.skipUnless(os.path.isfile(TOOL), 'skin-preview.exe is not built')
class LoginWindowTest(PreviewCase):
    @classmethod
    def setUpClass(cls):
        h.use_system_browser(cls)

    def test_login_xml_matches_the_login_window(self):
        preview = self.preview('login.xml', 1250, 750)
        self.start(h.CLIENT)
        window = h.wait_for_windows(title='Varnholm', timeout=60)[0]
        h.xdotool('mousemove', 1599, 999)
        # Drawn: an opaque point of the background shows on the screen.
        x, y = game.BACKGROUND_POINT
        at = (y * 1250 + x) * 4
        self.assertEqual(255, preview[at + 3])
        h.wait_until(lambda: h.screen_pixel(window.rect[0] + x, window.rect[1] + y) == tuple(preview[at:at + 3]),
                     timeout=30, what='the login window drawn')
        # The web page's frame, and the two buttons the client places from its configuration
        # (where it puts them, and at the top-left corner, where the document leaves them).
        self.assert_matches_screen(preview, window.rect, list(CONFIG.values()) + [(0, 0, 28, 26)])


@unittest.skipUnless(os.path.isfile(TOOL), 'skin-preview.exe is not built')
class GameWindowTest(PreviewCase, game.LoginAndGameTest):
    def test_play_game_window_xml_matches_the_game_window_also_with_a_hot_button(self):
        h.drive.log_in(game.ACCOUNT, game.PASSWORD)
        # The system marks a window maximised before it moves it: a listing taken in between
        # shows the maximised state with the restored rectangle. The window is compared once
        # it covers the work area.
        window = h.wait_until(
            lambda: next((g for g in game.game_windows() if g.state == 'Z' and g.rect == game.SCREEN), None),
            timeout=30, what='the game window maximised over the work area')
        left, top, right, bottom = window.rect
        width, height = right - left, bottom - top
        # The page's own windows fill the page's place, below the title bar and inside the border.
        page_place = (2, 32, width - 2, height - 2)

        def page_windows_in_place():
            shown = [rect for _, rect, visible in h.child_windows(window) if visible]
            return shown and all(rect == page_place for rect in shown)

        h.wait_until(page_windows_in_place, timeout=30, what=f'the game page\'s windows at {page_place}')
        excluded = [
            page_place,                      # the game page
            (10, 9, 26, 25),                 # the program icon, drawn from code
            (30, 0, 330, 32),                # the page title, set from code
        ]
        # The rounded corners of the window's region.
        excluded += [(0, 0, 5, 5), (width - 5, 0, width, 5), (0, height - 5, 5, height),
                     (width - 5, height - 5, width, height)]
        self.assert_matches_screen(self.preview('playGameWindow.xml', width, height), window.rect, excluded)

        # The pointer over the refresh button: the client draws it hot, as the preview does.
        hot = self.preview('playGameWindow.xml', width, height, '--hot', 'refreshbtn')
        button = (width - 27 * 4, 0, width - 27 * 3, 27)
        centre = (button[0] + 13) * 4 + 13 * width * 4
        h.xdotool('mousemove', *h.title_button_point(window, 'refreshbtn'))
        h.wait_until(lambda: h.screen_pixel(left + button[0] + 13, top + 13) == tuple(hot[centre:centre + 3]),
                     timeout=10, what='the refresh button drawn hot')
        everything_else = [(0, 0, button[0], height), (button[2], 0, width, height), (0, button[3], width, height)]
        self.assert_matches_screen(hot, window.rect, everything_else, minimum=27 * 27 // 2)


# Only the test above runs from the game's class here; its own tests run in their own file.
for name in [n for n in dir(game.LoginAndGameTest) if n.startswith('test_')]:
    setattr(GameWindowTest, name, None)


if __name__ == '__main__':
    unittest.main()
