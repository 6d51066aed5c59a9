"""A copy stamped by the operator's tool and then signed with osslsigncode: the signature
verifies, the tool refuses to stamp it again, and the client still reads both addresses
(the login page opens, customer service goes to the shell) with the certificate table
appended after its trailer."""
import os
import shutil
import subprocess
import time
import unittest

import harness as h
import test_login_and_game as game

TOOL = os.path.join(h.BUILD, 'trailer-stamp.exe')


def run_tool(*args):
    env = dict(os.environ, LC_ALL='C.UTF-8', WINEDEBUG='-all')
    result = h.run_windows([TOOL] + list(args), timeout=120, env=env, stdin=subprocess.DEVNULL)
    return result.returncode, result.stdout.decode('utf-8', 'replace'), result.stderr.decode('utf-8', 'replace')


def sign(source, target, directory):
    """Signs `source` into `target` with a throwaway self-signed certificate; returns it."""
    key, cert = os.path.join(directory, 'key.pem'), os.path.join(directory, 'cert.pem')
    subprocess.run(['openssl', 'req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-keyout', key,
                    '-out', cert, '-days', '2', '-subj', '/CN=Throwaway test signer'],
                   check=True, capture_output=True, timeout=120)
    subprocess.run(['osslsigncode', 'sign', '-certs', cert, '-key', key, '-n', 'Micro client',
                    '-in', source, '-out', target], check=True, capture_output=True, timeout=120)
    return cert


class SignedCopyTest(h.ClientTestCase):
    @classmethod
    def setUpClass(cls):
        for program in ('openssl', 'osslsigncode'):
            if shutil.which(program) is None:
                raise unittest.SkipTest(program + ' is not installed')
        if not os.path.isfile(TOOL):
            raise unittest.SkipTest('trailer-stamp.exe is not built')
        h.use_test_browser(cls)
        cls.dir = h.use_demo_site_and_shell_record(cls, 'microclient-signed-')
        stamped = os.path.join(cls.dir, 'stamped.exe')
        code, _, err = run_tool('stamp', h.windows_path(h.CLIENT), h.windows_path(stamped),
                                cls.site.url('/login.html'), cls.site.url('/service.html'))
        if code != 0:
            raise AssertionError('stamping failed: ' + err)
        cls.exe = os.path.join(cls.dir, 'signed.exe')
        cls.cert = sign(stamped, cls.exe, cls.dir)

    def test_the_signature_verifies_and_covers_the_trailer(self):
        verify = subprocess.run(['osslsigncode', 'verify', '-CAfile', self.cert, '-in', self.exe],
                                capture_output=True, timeout=120)
        self.assertEqual(0, verify.returncode, verify.stdout.decode() + verify.stderr.decode())
        # The trailer sits inside what the signature hashes: a changed address breaks it.
        with open(self.exe, 'rb') as f:
            image = bytearray(f.read())
        at = image.find(b'/service.html\0')
        self.assertGreater(at, 0)
        image[at + 1] = ord('S')
        tampered = os.path.join(self.tmp, 'tampered.exe')
        with open(tampered, 'wb') as f:
            f.write(image)
        verify = subprocess.run(['osslsigncode', 'verify', '-CAfile', self.cert, '-in', tampered],
                                capture_output=True, timeout=120)
        self.assertNotEqual(0, verify.returncode)

    def test_show_reads_the_trailer_before_the_signature_and_stamping_is_refused(self):
        code, out, err = run_tool('show', h.windows_path(self.exe))
        self.assertEqual(0, code, err)
        self.assertIn('signed: certificate table at', out)
        self.assertIn('1 (login page): "%s"' % self.site.url('/login.html'), out)
        self.assertIn('2 (customer service): "%s"' % self.site.url('/service.html'), out)
        self.assertIn('fields: 2', out)

        output = os.path.join(self.tmp, 'again.exe')
        code, _, err = run_tool('stamp', h.windows_path(self.exe), h.windows_path(output), 'http://a/')
        self.assertEqual(1, code)
        self.assertIn('stamp first, then sign', err)
        self.assertFalse(os.path.exists(output))

    def test_the_signed_client_reads_both_addresses(self):
        h.xdotool('mouseup', 1)
        h.xdotool('mousemove', 1599, 999)
        since = self.site.log.mark()
        self.start(self.exe)
        h.wait_for_windows(title='Varnholm', timeout=60)
        h.drive.wait_for('the login page', h.drive.frame_controls, 60)
        self.assertIn(('GET', '/login.html'), self.site.log.requests('GET', since=since))
        h.drive.log_in(game.ACCOUNT, game.PASSWORD)
        window = game.wait_for_state('Z')
        h.click(h.title_button_point(window, 'kefubtn'))
        h.wait_for_recorded(self.shell_record)
        time.sleep(0.5)  # a second open that must not come has its chance
        self.assertEqual(h.recorded_lines(self.shell_record), [self.site.url('/service.html')])


if __name__ == '__main__':
    unittest.main()
