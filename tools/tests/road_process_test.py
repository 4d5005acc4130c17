#!/usr/bin/env python3
import os
import pathlib
import signal
import subprocess
import sys
import tempfile
import time
import unittest

SCRIPT = pathlib.Path(__file__).resolve().parent.parent / "road-process.py"


def road(*arguments):
    return subprocess.run([sys.executable, str(SCRIPT), *arguments], capture_output=True, text=True, timeout=60)


def running(pid):
    try:
        with open("/proc/%d/stat" % pid) as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] not in ("Z", "X")
    except OSError:
        return False


def recorded_pid(base, name):
    with open(os.path.join(base, name, "pid")) as record:
        return int(record.read().split()[0])


class RoadProcessTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.base = os.path.join(self.folder.name, "road")
        self.addCleanup(self.folder.cleanup)

    def start(self, *options):
        program = ["--", "/bin/sh", "-c", "echo ready $$; exec sleep 60"]
        result = road("start", self.base, "sleeper", "--ready", r"ready (\d+)", *options, *program)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        return recorded_pid(self.base, "sleeper")

    def test_a_start_again_replaces_the_process_still_running(self):
        first = self.start("--fresh")
        self.addCleanup(road, "stop", self.base, "sleeper", "--signal", "KILL")
        self.addCleanup(lambda: running(first) and os.kill(first, signal.SIGKILL))
        second = self.start()
        self.assertNotEqual(first, second)
        deadline = time.monotonic() + 10
        while running(first) and time.monotonic() < deadline:
            time.sleep(0.05)
        self.assertFalse(running(first), "the first process was left running unrecorded")
        self.assertTrue(running(second))
        self.assertEqual(road("stop", self.base, "sleeper").returncode, 0)
        self.assertFalse(running(second))


if __name__ == "__main__":
    unittest.main()
