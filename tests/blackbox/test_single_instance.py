"""The client starts once per client name."""
import os
import unittest

import harness as h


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


if __name__ == '__main__':
    unittest.main()
