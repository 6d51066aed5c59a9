"""The client starts once per client name: many starts at once, a guard held where the
client may only synchronise with it, and client names the system cannot give a named
object."""
import os
import subprocess
import unittest

import harness as h

CLIENT_NAME = '星河征途'  # clientName of resources/config.xml
STARTS = 10


class SingleInstanceTest(h.ClientTestCase):
    def test_second_start_with_same_name_shows_box_and_exits_zero(self):
        first = self.start(h.CLIENT)
        h.wait_for_windows(title='Varnholm')

        second = self.start(h.CLIENT)
        box = h.wait_for_windows(title='提示')[0]
        self.assertIn('微端已经运行了。', box.texts)
        # The second instance created no window of its own.
        self.assertEqual(len(h.find_windows(title='Varnholm', visible=None)), 1)
        self.assertIsNone(second.poll(), 'the second instance waits for the box to be answered')

        h.command(box, h.IDOK)
        self.assertEqual(second.wait(timeout=30), 0)
        self.assertIsNone(first.poll(), 'the first instance keeps running')

        self.close_all('Varnholm')
        self.assertEqual(first.wait(timeout=30), 0)

    def test_clients_with_different_names_run_side_by_side(self):
        other = os.path.join(self.tmp, 'other.exe')
        h.patch_config(h.CLIENT, other, {'clientName': '星河征途二'})
        first = self.start(h.CLIENT)
        h.wait_for_windows(title='Varnholm')
        second = self.start(other)
        h.wait_for_windows(title='Varnholm', count=2)
        self.assertEqual(h.find_windows(title='提示'), [])

        self.close_all('Varnholm')
        self.assertEqual(first.wait(timeout=30), 0)
        self.assertEqual(second.wait(timeout=30), 0)

    def logins(self):
        return h.find_windows(title='Varnholm', visible=None)

    def expect_one_runs_and_the_others_say_so(self, clients):
        """Exactly one login window; every other client shows the box and, answered, ends
        with 0; the one left runs until it is closed."""
        others = len(clients) - 1

        def settled():
            boxes, logins = h.find_windows(title='提示'), h.find_windows(title='Varnholm')
            return (len(boxes) >= others and logins) or len(logins) > 1

        h.wait_until(settled, timeout=180, what=f'{others} boxes and a login window')
        self.assertEqual(len(self.logins()), 1, 'one login window')
        boxes = h.find_windows(title='提示')
        self.assertEqual(len(boxes), others)
        for box in boxes:
            self.assertIn('微端已经运行了。', box.texts)
        for box in boxes:
            h.command(box, h.IDOK)
        h.wait_until(lambda: sum(c.poll() is not None for c in clients) == others, timeout=120,
                     what=f'{others} clients ended')
        self.assertEqual(sorted(c.poll() for c in clients if c.poll() is not None), [0] * others)
        self.assertEqual(len(self.logins()), 1, 'still the one login window')
        self.assertEqual(h.find_windows(title='提示'), [])
        running = [c for c in clients if c.poll() is None]
        self.assertEqual(len(running), 1)
        self.close_all('Varnholm')
        self.assertEqual(running[0].wait(timeout=30), 0)

    def test_starts_at_once_leave_one_login_window(self):
        clients = [self.start(h.CLIENT) for _ in range(STARTS)]
        self.expect_one_runs_and_the_others_say_so(clients)

    def test_a_guard_the_client_may_only_synchronise_with_is_found(self):
        # As the guard of a client run elevated, or by another user, looks to this one.
        holder = subprocess.Popen([h.WINE_RUN, h.WINTOOL, 'guard', CLIENT_NAME],
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        try:
            self.assertEqual(holder.stdout.readline().strip(), b'held')
            client = self.start(h.CLIENT)
            h.wait_until(lambda: h.find_windows(title='提示') or h.find_windows(title='Varnholm'),
                         timeout=60, what='the box or a login window')
            self.assertEqual(self.logins(), [], 'no second client')
            box = h.wait_for_windows(title='提示')[0]
            self.assertIn('微端已经运行了。', box.texts)
            h.command(box, h.IDOK)
            self.assertEqual(client.wait(timeout=30), 0)
        finally:
            holder.stdin.close()
            holder.wait(timeout=30)
            holder.stdout.close()

    def test_a_client_name_the_system_cannot_use_still_guards(self):
        # The operator's tool refuses these names; a client given one anyway guards under a
        # name derived from it.
        for name in ('Global\\a\\b', 'Local'):
            with self.subTest(name=name):
                exe = os.path.join(self.tmp, 'named.exe')
                h.patch_config(h.CLIENT, exe, {'clientName': name})
                clients = [self.start(exe), self.start(exe)]
                try:
                    self.expect_one_runs_and_the_others_say_so(clients)
                finally:
                    for client in clients:  # none left over for the next name
                        if client.poll() is None:
                            client.kill()
                            client.wait(timeout=30)


if __name__ == '__main__':
    unittest.main()
