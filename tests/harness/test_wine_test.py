"""The harness that runs every test program under Wine (build/win64/wine-test).

Wine now and then keeps a program from exiting after its work is done; the harness runs
such a program once more and names it in the retry log, which the test command prints, and
so one that ends before its main has begun. That retry must never hide a hang of our own,
and a crash must fail at once rather than wait for Wine's debugger until the time limit,
where it would look like a hang.
"""
import os
import subprocess
import tempfile
import unittest

BUILD = os.environ["MICROCLIENT_BUILD_DIR"]
WINE_TEST = os.path.join(BUILD, "wine-test")
PROBE = os.path.join(BUILD, "tests", "harness_probe.exe")


class WineTestHarnessTest(unittest.TestCase):
    def run_probe(self, mode):
        with tempfile.TemporaryDirectory() as folder:
            retry_log = os.path.join(folder, "retried.log")
            env = dict(os.environ, MICROCLIENT_RETRY_LOG=retry_log,
                       MICROCLIENT_TEST_HANG="3", MICROCLIENT_TEST_GRACE="2")
            # The outer limit only keeps a broken harness from blocking the suite.
            result = subprocess.run([WINE_TEST, PROBE, mode], env=env, capture_output=True,
                                    text=True, timeout=120)
            retried = open(retry_log).read().splitlines() if os.path.exists(retry_log) else []
        return result, retried

    def test_outcomes(self):
        # mode, exit status (None: any but those of the harness's own verdicts), the runs
        # named in the retry log (as what), what the harness says
        cases = [
            ("pass", 0, [], None),
            ("crash", None, [], None),
            ("hang", 124, [], "HANG: harness_probe.exe did not finish its work"),
            ("stall", 125, ["stalled on its way out"], "stalled on its way out twice"),
            ("nostart", 3, ["ended with status 3 before its main began"],
             "ended with status 3 without saying it had started, twice"),
        ]
        for mode, status, retries, message in cases:
            with self.subTest(mode=mode):
                result, retried = self.run_probe(mode)
                if status is None:
                    self.assertNotIn(result.returncode, (0, 124, 125), result.stderr)
                    self.assertNotIn("HANG", result.stderr)
                    self.assertNotIn("STALL", result.stderr)
                else:
                    self.assertEqual(result.returncode, status, result.stderr)
                self.assertEqual(len(retried), len(retries), retried)
                for line, kind in zip(retried, retries):
                    self.assertTrue(line.startswith("harness_probe.exe ("), line)
                    self.assertTrue(line.endswith(": " + kind), line)
                if message is not None:
                    self.assertIn(message, result.stderr)


if __name__ == "__main__":
    unittest.main()
