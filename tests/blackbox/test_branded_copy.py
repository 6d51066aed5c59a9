"""The operator's tool makes a branded copy of the built client (configuration, skin archive,
icon, addresses) that runs side by side with the original, and refuses a configuration or
a skin the client could not use before it writes anything."""
import io
import os
import shutil
import struct
import subprocess
import tempfile
import unittest
import zipfile

import harness as h

TOOL = os.path.join(h.BUILD, 'trailer-stamp.exe')
CONFIG = os.path.join(h.SOURCE, 'resources', 'config.xml')


def run_tool(*args):
    env = dict(os.environ, LC_ALL='C.UTF-8', WINEDEBUG='-all')
    result = h.run_windows([TOOL] + list(args), timeout=120, env=env, stdin=subprocess.DEVNULL)
    return result.returncode, result.stdout.decode('utf-8', 'replace'), result.stderr.decode('utf-8', 'replace')


def read(path):
    with open(path, 'rb') as f:
        return f.read()


def write(path, data):
    with open(path, 'wb') as f:
        f.write(data)


def config_with(changes=None, drop=None):
    """The shipped configuration document with values changed or an element left out."""
    text = read(CONFIG).decode('utf-8')
    for key, value in (changes or {}).items():
        marker = f'<{key} value="'
        i = text.index(marker) + len(marker)
        text = text[:i] + value + text[text.index('"', i):]
    if drop:
        lines = [line for line in text.split('\n') if f'<{drop} ' not in line]
        text = '\n'.join(lines)
    return text.encode('utf-8')


def skin_with(changes=None, drop=()):
    """The built skin archive with entries replaced or left out."""
    out = io.BytesIO()
    with zipfile.ZipFile(h.SKIN_ARCHIVE) as source, zipfile.ZipFile(out, 'w', zipfile.ZIP_DEFLATED) as target:
        for info in source.infolist():
            if info.filename in drop:
                continue
            data = (changes or {}).get(info.filename, source.read(info.filename))
            target.writestr(info.filename, data)
    return out.getvalue()


def icon_file(colour, size=16):
    """A one-image icon file: a 32-bit DIB of one colour with an empty mask."""
    width = height = size
    pixels = bytes(colour[::-1]) + b'\xff'
    header = struct.pack('<IiiHHIIiiII', 40, width, height * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    image = header + pixels * (width * height) + b'\0' * (((width + 31) // 32) * 4 * height)
    directory = struct.pack('<HHH', 0, 1, 1) + struct.pack('<BBBBHHII', width, height, 0, 0, 1, 32,
                                                             len(image), 22)
    return directory + image


class BrandedCopyTest(h.ClientTestCase):
    @classmethod
    def setUpClass(cls):
        if not os.path.isfile(TOOL):
            raise unittest.SkipTest('trailer-stamp.exe is not built')
        h.use_system_browser(cls)

    def setUp(self):
        super().setUp()
        self.output = os.path.join(self.tmp, 'branded.exe')

    def brand(self, *options, source=None):
        return run_tool('brand', h.windows_path(source or h.CLIENT), h.windows_path(self.output), *options)

    def file(self, name, data):
        path = os.path.join(self.tmp, name)
        write(path, data)
        return h.windows_path(path)

    def test_a_branded_copy_carries_what_was_given_and_runs_beside_the_original(self):
        config = config_with({'clientName': 'Northwind', 'playGamekeyWord': 'northwind=1'})
        skin = skin_with({'padding-note.txt': b'branded'})
        icon = icon_file((200, 30, 40))
        code, out, err = self.brand('--config', self.file('config.xml', config),
                                    '--skin', self.file('skin.zip', skin),
                                    '--icon', self.file('app.ico', icon),
                                    '--login', 'http://northwind.example/login',
                                    '--service', 'http://northwind.example/help')
        self.assertEqual(0, code, out + err)
        self.assertEqual([], [n for n in os.listdir(self.tmp) if n.endswith(('.tmp', '.work'))])

        # The resources as wrestool reads them, and the trailer after the sections.
        def resource(kind, name):
            return subprocess.run(['wrestool', '-x', '--raw', f'--type={kind}', f'--name={name}', self.output],
                                  capture_output=True, check=True).stdout
        self.assertEqual(config, resource('XML', 104))
        self.assertEqual(skin, resource('ZIPRES', 101))
        self.assertEqual(icon[22:], resource(3, resource(14, 103)[18:20][0]))
        image = read(self.output)
        self.assertEqual(b'http://northwind.example/login|http://northwind.example/help\0',
                         image[h.trailer_offset(image):])

        code, out, err = run_tool('show', h.windows_path(self.output))
        self.assertEqual(0, code, err)
        for text in ('clientName: Northwind', 'playGamekeyWord: northwind=1', 'every skin document',
                     'icon: 1 images (16x16 32-bit)', '1 (login page): "http://northwind.example/login"',
                     '2 (customer service): "http://northwind.example/help"'):
            self.assertIn(text, out)

        # Another client name: both run at once, neither sees the other as itself.
        original = self.start(h.CLIENT)
        h.wait_for_windows(title='Varnholm')
        branded = self.start(self.output)
        pair = h.wait_for_windows(title='Varnholm', count=2)
        self.assertEqual(2, len({w.pid for w in pair}))
        self.assertEqual([], h.find_windows(title='提示'))
        self.close_all('Varnholm')
        self.assertEqual(0, original.wait(timeout=30))
        self.assertEqual(0, branded.wait(timeout=30))

    def test_what_is_not_given_stays_as_it_was(self):
        code, out, err = self.brand('--icon', self.file('app.ico', icon_file((0, 0, 255), 32)))
        self.assertEqual(0, code, out + err)
        original, branded = read(h.CLIENT), read(self.output)
        # The trailer (the build's addresses) came along unchanged.
        self.assertEqual(original[h.trailer_offset(original):], branded[h.trailer_offset(branded):])
        _, out, _ = run_tool('show', h.windows_path(self.output))
        self.assertIn('clientName: 星河征途', out)
        self.assertIn('icon: 1 images (32x32 32-bit)', out)

    def test_a_configuration_or_skin_the_client_could_not_use_is_refused(self):
        broken_document = read(os.path.join(h.SOURCE, 'resources', 'skin', 'playGameWindow.xml')).replace(
            b'</Window>', b'</Windo>')
        # Line and column of the fault: the "W" of the broken closing tag's name.
        before = broken_document[:broken_document.index(b'</Windo>') + 2].decode('utf-8-sig')
        broken_at = (before.count('\n') + 1, len(before) - before.rfind('\n'))
        # A picture declared by an Image element under the root; its place is its name's "d".
        declaring = read(os.path.join(h.SOURCE, 'resources', 'skin', 'playGameWindow.xml')).replace(
            b'</Window>', b'<Image name="declared.png" />\n</Window>')
        before = declaring[:declaring.index(b'declared.png')].decode('utf-8-sig')
        declared_at = (before.count('\n') + 1, len(before) - before.rfind('\n'))
        cases = [
            ('config: missing element', '--config', 'config.xml', config_with(drop='closeRect'),
             '<closeRect>: missing'),
            ('config: rectangle with three numbers', '--config', 'config.xml',
             config_with({'loginWebRect': '463,191,1059'}), '<loginWebRect>: "463,191,1059" is not a rectangle'),
            ('config: text after the size', '--config', 'config.xml',
             config_with({'loginFrameSize': '1250,750px'}), '<loginFrameSize>'),
            ('config: empty name', '--config', 'config.xml', config_with({'clientName': ''}),
             '<clientName>: the value is empty'),
            ('config: name the system cannot give its guard', '--config', 'config.xml',
             config_with({'clientName': 'Global\\a\\b'}),
             '<clientName>: "Global\\a\\b" cannot name the single-instance guard: the name holds a '
             'backslash, which the system reserves for the namespace at its start ("Global\\" or "Local\\"'),
            ('config: name too long for the guard', '--config', 'config.xml',
             config_with({'clientName': 'n' * 260}), 'the name has 260 characters; the system takes at most 259'),
            ('config: not markup', '--config', 'config.xml', b'<microClient><a value="1"></microClient>',
             'does not parse'),
            ('config: a setting given twice', '--config', 'config.xml',
             config_with().replace(b'</microClient>', b'<clientName value="Other" />\n</microClient>'),
             '<clientName>: given 2 times'),
            ('config: a name of spaces only', '--config', 'config.xml', config_with({'clientName': '   '}),
             '<clientName>: the value is only white space'),
            ('config: script as the login page', '--config', 'config.xml',
             config_with({'loginURL': 'javascript:alert(1)'}),
             '<loginURL>: "javascript:alert(1)" is not a web address'),
            ('config: UTF-16 without its mark', '--config', 'config.xml',
             read(CONFIG).decode('utf-8-sig').encode('utf-16-le'), 'save it as UTF-8'),
            ('skin: not a ZIP archive', '--skin', 'skin.zip', b'PK not really', 'not a ZIP archive'),
            ('skin: document missing', '--skin', 'skin.zip', skin_with(drop=('loginWebWnd.xml',)),
             'loginWebWnd.xml: the skin document is not there'),
            ('skin: document broken', '--skin', 'skin.zip',
             skin_with({'playGameWindow.xml': broken_document}),
             'playGameWindow.xml:%d:%d: does not parse: Unmatched closing tag' % broken_at),
            ('skin: picture missing', '--skin', 'skin.zip', skin_with(drop=('refreshbtn.png',)),
             'the picture "refreshbtn.png" is not there'),
            ('skin: picture broken', '--skin', 'skin.zip', skin_with({'loginBg.png': b'\x89PNG broken'}),
             'the picture "loginBg.png" cannot be decoded'),
            ('skin: declared picture missing', '--skin', 'skin.zip', skin_with({'playGameWindow.xml': declaring}),
             'playGameWindow.xml:%d:%d: <Image name>: the picture "declared.png" is not there' % declared_at),
            ('icon: not an icon', '--icon', 'app.ico', b'GIF89a', 'not an icon file'),
        ]
        for name, option, filename, data, message in cases:
            with self.subTest(name):
                try:
                    code, out, err = self.brand(option, self.file(filename, data))
                    self.assertEqual(1, code, out + err)
                    self.assertIn(message, err)
                    self.assertFalse(os.path.exists(self.output))
                    self.assertEqual([], [n for n in os.listdir(self.tmp)
                                          if n not in ('config.xml', 'skin.zip', 'app.ico')])
                finally:
                    # A copy written by mistake goes, so that the next case is judged on its own.
                    if os.path.exists(self.output):
                        os.remove(self.output)

    def test_addresses_that_are_not_web_pages_are_refused(self):
        cases = [
            (['--login', 'javascript:alert(1)'], 'login page address "javascript:alert(1)" is not a web address'),
            (['--login', 'http://a/', '--service', 'C:\\Windows\\notepad.exe'],
             'customer-service address "C:\\Windows\\notepad.exe" is not a web address'),
            (['--login', 'http:///login'], 'names no host'),
        ]
        for options, message in cases:
            with self.subTest(options=options):
                code, out, err = self.brand(*options)
                self.assertEqual(1, code, out + err)
                self.assertIn(message, err)
                self.assertFalse(os.path.exists(self.output))

    def test_the_output_must_not_be_a_file_it_reads(self):
        given = [('--config', 'config.xml', config_with(), 'the configuration'),
                 ('--skin', 'skin.zip', skin_with(), 'the skin archive'),
                 ('--icon', 'app.ico', icon_file((1, 2, 3)), 'the icon')]
        for option, name, data, what in given:
            with self.subTest(option):
                path = self.file(name, data)
                code, out, err = run_tool('brand', h.windows_path(h.CLIENT), path.upper(), option, path)
                self.assertEqual(1, code, out + err)
                self.assertIn(f'the output must not be {what} it reads', err)
                self.assertEqual(data, read(os.path.join(self.tmp, name)))

    def test_a_configuration_saved_as_utf16_is_taken_as_the_client_takes_it(self):
        # As Notepad saves "Unicode": UTF-16 with its byte-order mark. The client reads it so.
        text = config_with({'clientName': 'Northwind16', 'loginFrameSize': '1000,600'}).decode('utf-8-sig')
        for encoding, mark in (('utf-16-le', b'\xff\xfe'), ('utf-16-be', b'\xfe\xff')):
            with self.subTest(encoding):
                config = mark + text.encode(encoding)
                code, out, err = self.brand('--config', self.file('config.xml', config))
                self.assertEqual(0, code, out + err)
                stored = subprocess.run(['wrestool', '-x', '--raw', '--type=XML', '--name=104', self.output],
                                        capture_output=True, check=True).stdout
                self.assertEqual(config, stored)
                code, out, err = run_tool('show', h.windows_path(self.output))
                self.assertIn('clientName: Northwind16', out)
                self.assertIn('loginFrameSize: 1000,600', out)
        # The copy (big-endian, the rarer one) runs with those settings.
        client = self.start(self.output)
        window = h.wait_for_windows(title='Varnholm')[0]
        left, top, right, bottom = window.rect
        self.assertEqual((1000, 600), (right - left, bottom - top))
        self.close_all('Varnholm')
        self.assertEqual(0, client.wait(timeout=30))

    def test_wrong_usage(self):
        for options in ([], ['--skin'], ['--service', 'http://a/'], ['--colour', 'red'],
                        ['--login', 'http://a/', '--login', 'http://b/']):
            with self.subTest(options=options):
                code, _, err = self.brand(*options)
                self.assertEqual(2, code)
                self.assertIn('usage:', err)


if __name__ == '__main__':
    unittest.main()
