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


def run_tool(*args, cwd=None):
    env = dict(os.environ, LC_ALL='C.UTF-8', WINEDEBUG='-all')
    result = h.run_windows([TOOL] + list(args), timeout=120, env=env, stdin=subprocess.DEVNULL, cwd=cwd)
    return result.returncode, result.stdout.decode('utf-8', 'replace'), result.stderr.decode('utf-8', 'replace')


def read(path):
    with open(path, 'rb') as f:
        return f.read()


def write_files(folder, files):
    """Writes {name: bytes or text} into folder (made if need be); returns the folder."""
    os.makedirs(folder, exist_ok=True)
    for name, data in files.items():
        with open(os.path.join(folder, name), 'wb') as f:
            f.write(data.encode('utf-8') if isinstance(data, str) else data)
    return folder


def folder_contents(folder):
    return {name: read(os.path.join(folder, name)) for name in sorted(os.listdir(folder))}


def png_of(colour):
    """A 2 x 2 PNG of one colour (r, g, b), made with ImageMagick."""
    return subprocess.run(['convert', '-size', '2x2', 'xc:#%02x%02x%02x' % colour, 'png:-'],
                          capture_output=True, check=True, timeout=120).stdout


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

    def test_a_wrong_size_is_named_with_its_limits(self):
        cases = [
            (['0', '10'], '<width> "0" is out of range'),
            (['-5', '10'], '<width> "-5" is out of range'),
            (['100000', '10'], '<width> "100000" is out of range'),
            (['99999999999999999999', '10'], '<width> "99999999999999999999" is out of range'),
            (['637x', '10'], '<width> "637x" is not a whole number'),
            (['637', '52.3'], '<height> "52.3" is not a whole number'),
            (['637', ''], '<height> "" is not a whole number'),
            (['637', '16385'], '<height> "16385" is out of range'),
        ]
        for sizes, message in cases:
            with self.subTest(sizes=sizes):
                code, _, err = run_tool(h.windows_path(SKIN_FOLDER), 'playGameWindow.xml', *sizes,
                                        h.windows_path(os.path.join(self.tmp, 'o.png')))
                self.assertEqual(2, code, err)
                self.assertIn(message, err)
                self.assertIn('is a whole number of pixels from 1 to 16384', err)
                self.assertIn('usage:', err)
                self.assertFalse(os.path.exists(os.path.join(self.tmp, 'o.png')))
        code, _, err = run_tool('a', 'b.xml', '10', '10', 'o.png', '--warm', 'c')
        self.assertEqual(2, code)
        self.assertIn('unknown option "--warm"', err)

    def test_wrong_usage(self):
        for args in ([], ['a', 'b.xml', '10', '10'], ['a', 'b.xml', '0', '10', 'o.png'],
                     ['a', 'b.xml', '10', 'x', 'o.png'], ['a', 'b.xml', '10', '10', 'o.png', '--warm', 'c']):
            with self.subTest(args=args):
                code, _, err = run_tool(*args)
                self.assertEqual(2, code)
                self.assertIn('usage:', err)

    def test_a_document_saved_as_utf16_is_drawn_as_its_utf8_twin(self):
        document = read(os.path.join(SKIN_FOLDER, 'playGameWindow.xml')).decode('utf-8-sig')
        outputs = []
        for encoding in ('utf-8', 'utf-16-le', 'utf-16-be'):
            with self.subTest(encoding):
                mark = {'utf-8': b'', 'utf-16-le': b'\xff\xfe', 'utf-16-be': b'\xfe\xff'}[encoding]
                folder = self.folder_with('playGameWindow.xml', mark + document.encode(encoding))
                output = os.path.join(self.tmp, encoding + '.png')
                code, _, err = run_tool(h.windows_path(folder), 'playGameWindow.xml', '637', '523',
                                        h.windows_path(output))
                self.assertEqual(0, code, err)
                outputs.append(rgba_of_png(output, 637, 523))
        self.assertEqual([outputs[0]] * 3, outputs)

    def test_refuses_an_output_that_is_one_of_its_inputs(self):
        folder = write_files(os.path.join(self.tmp, 'skin'), {
            'main.xml': '<Window size="40,30"><Image name="decl.png"/><VerticalLayout bkimage="bg.png">'
                        '<Include source="part.xml"/></VerticalLayout></Window>',
            'part.xml': '<Window><Button normalimage="file=\'btn.png\' source=\'0,0,1,1\'"/></Window>',
            'bg.png': png_of((10, 20, 30)), 'btn.png': png_of((40, 50, 60)), 'decl.png': png_of((70, 80, 90)),
        })
        archive = os.path.join(self.tmp, 'skin.zip')
        shutil.make_archive(archive[:-4], 'zip', folder)
        os.link(os.path.join(folder, 'main.xml'), os.path.join(self.tmp, 'linked.xml'))
        source = h.windows_path(folder)
        cases = [
            ('the document', source, h.windows_path(os.path.join(folder, 'main.xml')), '"main.xml"'),
            ('the document in other letters', source, h.windows_path(os.path.join(folder, 'MAIN.XML')),
             '"main.xml"'),
            ('the document through dot segments', source, source + '\\.\\none\\..\\main.xml', '"main.xml"'),
            ('the document by a relative path', source, 'main.xml', '"main.xml"'),
            ('the document by another name (a hard link)', source,
             h.windows_path(os.path.join(self.tmp, 'linked.xml')), '"main.xml"'),
            ('an included document', source, source + '\\part.xml', '"part.xml"'),
            ('a picture the document names', source, source + '\\bg.png', '"bg.png"'),
            ('a picture an included document names', source, source + '\\BTN.png', '"btn.png"'),
            ('a declared picture', source, source + '\\decl.png', '"decl.png"'),
            ('the folder', source, source, 'the skin folder'),
            ('the folder with a closing separator', source, source + '\\', 'the skin folder'),
            ('the archive', h.windows_path(archive), h.windows_path(archive), 'the skin archive'),
        ]
        for name, skin, output, what in cases:
            with self.subTest(name):
                before = folder_contents(folder), read(archive)
                code, out, err = run_tool(skin, 'main.xml', '40', '30', output, cwd=folder)
                self.assertEqual(1, code, out + err)
                self.assertIn('the output must not be ' + what, err)
                self.assertEqual(before, (folder_contents(folder), read(archive)), 'an input was written over')
        # Any other file, in the folder too, takes the picture.
        for skin in (source, h.windows_path(archive)):
            code, _, err = run_tool(skin, 'main.xml', '40', '30', source + '\\preview.png')
            self.assertEqual(0, code, err)
            self.assertEqual(b'\x89PNG', read(os.path.join(folder, 'preview.png'))[:4])
            os.remove(os.path.join(folder, 'preview.png'))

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
class ScaleTest(h.ClientTestCase):
    """--scale draws a document as the client does on a display of that scale: lengths in
    96-DPI units scaled with the fraction dropped, a picture drawn for the scale
    (name@150.png) where the skin has one, the 100 % picture resampled where it has not."""

    def folder(self, files):
        return write_files(tempfile.mkdtemp(prefix='scaled-', dir=self.tmp), files)

    def draw(self, folder, width, height, *options):
        output = os.path.join(self.tmp, 'scaled.png')
        code, out, err = run_tool(h.windows_path(folder), 'main.xml', str(width), str(height),
                                  h.windows_path(output), *options)
        self.assertEqual(0, code, out + err)
        return rgba_of_png(output, width, height)

    def test_lengths_and_pictures_follow_the_scale(self):
        red, green, blue = (200, 30, 30), (30, 200, 30), (30, 30, 200)
        # A 20 x 10 button picture at 10, 4 on a blue window: 30 x 15 at 15, 6 at 150 %.
        main = ('<Window size="60,30"><VerticalLayout bkcolor="#FF1E1EC8">'
                '<Button float="true" pos="10,4,30,14" normalimage="b.png"/></VerticalLayout></Window>')
        folder = self.folder({'main.xml': main, 'b.png': png_of(red)})
        for percent, colour in ((None, red), ('150', red), ('125', red)):
            with self.subTest(scale=percent):
                scale = int(percent or 100)
                width, height = 60 * scale // 100, 30 * scale // 100
                picture = self.draw(folder, width, height, *(['--scale', percent] if percent else []))
                left, top = 10 * scale // 100, 4 * scale // 100
                right, bottom = left + 20 * scale // 100, top + 10 * scale // 100

                def at(x, y):
                    i = (y * width + x) * 4
                    return tuple(picture[i:i + 3])

                self.assertEqual(colour, at((left + right) // 2, (top + bottom) // 2))
                self.assertEqual(colour, at(left, top))
                self.assertEqual(colour, at(right - 1, bottom - 1))
                self.assertEqual(blue, at(left - 1, top))
                self.assertEqual(blue, at(right, bottom))
        # Beside it, the picture drawn for 150 %: used at 150 % only.
        write_files(folder, {'b@150.png': png_of(green)})
        picture = self.draw(folder, 90, 45, '--scale', '150')
        self.assertEqual(green, tuple(picture[(10 * 90 + 25) * 4:(10 * 90 + 25) * 4 + 3]))
        picture = self.draw(folder, 75, 37, '--scale', '125')
        self.assertEqual(red, tuple(picture[(9 * 75 + 22) * 4:(9 * 75 + 22) * 4 + 3]))

    def test_a_broken_picture_for_the_scale_is_named(self):
        main = '<Window><VerticalLayout bkimage="b.png"/></Window>'
        folder = self.folder({'main.xml': main, 'b.png': png_of((1, 2, 3)), 'b@150.png': b'not a picture'})
        output = os.path.join(self.tmp, 'o.png')
        code, _, err = run_tool(h.windows_path(folder), 'main.xml', '30', '30', h.windows_path(output),
                                '--scale', '150')
        self.assertEqual(1, code, err)
        self.assertIn('the picture "b@150.png" cannot be decoded', err)
        self.assertFalse(os.path.exists(output))
        # At another scale it plays no part.
        self.draw(folder, 30, 30, '--scale', '200')

    def test_a_wrong_scale_is_named_with_its_limits(self):
        cases = [
            (['--scale', '0'], '--scale "0" is out of range'),
            (['--scale', '24'], '--scale "24" is out of range'),
            (['--scale', '501'], '--scale "501" is out of range'),
            (['--scale', '99999999999'], '--scale "99999999999" is out of range'),
            (['--scale', '1.5'], '--scale "1.5" is not a whole number'),
            (['--scale', '150%'], '--scale "150%" is not a whole number'),
            (['--scale', ''], '--scale "" is not a whole number'),
            (['--scale', '150', '--scale', '200'], '--scale is given once'),
        ]
        for options, message in cases:
            with self.subTest(options=options):
                code, _, err = run_tool(h.windows_path(SKIN_FOLDER), 'playGameWindow.xml', '10', '10',
                                        h.windows_path(os.path.join(self.tmp, 'o.png')), *options)
                self.assertEqual(2, code, err)
                self.assertIn(message, err)
                self.assertIn('usage:', err)
                self.assertFalse(os.path.exists(os.path.join(self.tmp, 'o.png')))
        code, _, err = run_tool(h.windows_path(SKIN_FOLDER), 'playGameWindow.xml', '10', '10',
                                h.windows_path(os.path.join(self.tmp, 'o.png')), '--scale', '-150')
        self.assertEqual(2, code, err)
        self.assertIn('the scale is a whole number of percent from 25 to 500', err)


RECORDER = os.path.join(h.BUILD, 'tests', 'load_recorder.dll')
# A class of the test's own, registered to the recorder in the test's prefix for the run.
RECORDER_CLASS = '{6F1C2B7E-3D84-4A9B-B5E2-8C0D71A4F3A9}'
RECORDER_KEY = r'HKLM\Software\Classes\CLSID' + '\\' + RECORDER_CLASS
BACKGROUND = (0x33, 0x66, 0x99)


@unittest.skipUnless(os.path.isfile(TOOL) and os.path.isfile(RECORDER), 'skin-preview.exe or load_recorder.dll is not built')
class NothingASkinNamesRunsTest(h.ClientTestCase):
    """A skin from elsewhere names a library of its own, by its module or by a registered
    class, in every way a document can make an ActiveX control: the preview loads none of
    it, and draws the control's place empty, as the client's window covered by its object."""

    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.mkdtemp(prefix='skin-preview-code-')
        cls.addClassCleanup(shutil.rmtree, cls.dir, True)
        cls.library = os.path.join(cls.dir, 'skin_code.dll')
        shutil.copyfile(RECORDER, cls.library)
        cls.record = cls.library + '.loaded'
        cls.addClassCleanup(h.run_windows, ['reg', 'delete', RECORDER_KEY, '/f'])
        h.set_registry_default(RECORDER_KEY + r'\InprocServer32', h.windows_path(cls.library))
        result = h.run_windows(['reg', 'add', RECORDER_KEY + r'\InprocServer32', '/v', 'ThreadingModel',
                                '/d', 'Apartment', '/f'])
        assert result.returncode == 0, result.stderr

    def setUp(self):
        super().setUp()
        self.forget_loads()

    def forget_loads(self):
        if os.path.exists(self.record):
            os.remove(self.record)

    def loaded(self):
        return os.path.exists(self.record)

    def test_the_recorder_says_when_it_is_loaded_by_path_and_by_class(self):
        # Otherwise the test below would prove nothing.
        for how in (['load', h.windows_path(self.library)], ['create', RECORDER_CLASS]):
            with self.subTest(how[0]):
                self.forget_loads()
                result = h.run_windows([h.WINTOOL] + how)
                self.assertTrue(self.loaded(), result.stdout + result.stderr)

    def test_no_route_of_a_document_loads_what_it_names(self):
        module = h.windows_path(self.library)
        red = 'bkcolor="#FFFF0000"'
        include = '<Include source="part.xml"/>'
        # name, declarations under the root, the layout's content, other files of the skin
        cases = [
            ('ActiveX, a tab after its name', '', f'<ActiveX\tmodulename="{module}" {red}/>', {}),
            ('ActiveX, a line break after its name', '', f'<ActiveX\n modulename="{module}" {red} />', {}),
            ('WebBrowser, a tab after its name', '', f'<WebBrowser\tmodulename="{module}" {red}/>', {}),
            ('ActiveX in an included document', '', include,
             {'part.xml': f'<Window><ActiveX modulename="{module}" {red}/></Window>'}),
            ('WebBrowser in a document included by an included one', '', include,
             {'part.xml': '<Window><Include source="deeper.xml"/></Window>',
              'deeper.xml': f'<Window><WebBrowser modulename="{module}" {red}></WebBrowser></Window>'}),
            ('ActiveX by its class, made at once', '',
             f'<ActiveX clsid="{RECORDER_CLASS}" delaycreate="false" {red}/>', {}),
            ('ActiveX by its class, a tab after its name', '', f'<ActiveX\tclsid="{RECORDER_CLASS}" {red}/>', {}),
            ('WebBrowser by its class in an included document', '', include,
             {'part.xml': f'<Window><WebBrowser clsid="{RECORDER_CLASS}" {red}/></Window>'}),
            ('its module from a default attribute list',
             f'<Default name="ActiveX" value="modulename=&quot;{module}&quot;"/>', f'<ActiveX\t{red}/>', {}),
            ('a bare module name, the library in the current folder', '',
             f'<ActiveX\tmodulename="skin_code.dll" {red}/>', {'skin_code.dll': read(self.library)}),
        ]
        for name, declarations, body, others in cases:
            with self.subTest(name):
                self.forget_loads()
                main = (f'<Window size="64,48">{declarations}<VerticalLayout bkcolor="#FF336699">{body}'
                        '</VerticalLayout></Window>')
                folder = write_files(tempfile.mkdtemp(dir=self.tmp), dict(others, **{'main.xml': main}))
                output = os.path.join(folder, 'out.png')
                code, out, err = run_tool(h.windows_path(folder), 'main.xml', '64', '48', h.windows_path(output),
                                          cwd=folder)
                # A copy in the skin's folder records beside itself.
                copy_loaded = os.path.exists(os.path.join(folder, 'skin_code.dll.loaded'))
                self.assertFalse(self.loaded() or copy_loaded, 'the library the skin names was loaded')
                self.assertEqual(0, code, out + err)
                picture = rgba_of_png(output, 64, 48)
                at = (24 * 64 + 32) * 4
                self.assertEqual(BACKGROUND + (255,), tuple(picture[at:at + 4]), 'the control\'s place is empty')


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
            timeout=60, what='the game window maximised over the work area')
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
                     what='the refresh button drawn hot')
        everything_else = [(0, 0, button[0], height), (button[2], 0, width, height), (0, button[3], width, height)]
        self.assert_matches_screen(hot, window.rect, everything_else, minimum=27 * 27 // 2)


# Only the test above runs from the game's class here; its own tests run in their own file.
for name in [n for n in dir(game.LoginAndGameTest) if n.startswith('test_')]:
    setattr(GameWindowTest, name, None)


if __name__ == '__main__':
    unittest.main()
