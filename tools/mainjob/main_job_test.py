#!/usr/bin/env python3
"""The main job run headless, as a user without a display runs ./dev.sh run, in a
run folder of its own: what it prints, the screenshots it saves, the settings it
gives the program, and what it leaves running or written in the checkout. Usage:
main_job_test.py BUILD"""

import configparser
import importlib.util
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BUILD = None
JOB_SECONDS = 180
MOST_LINES = 15
WINDOW_SIZE = (1148, 836)
EXAMPLES = os.path.join(ROOT, "examples")


def load_main_job():
    """The main job's own module: its PNG reader and what it looks for in a picture."""
    spec = importlib.util.spec_from_file_location("main_job", os.path.join(ROOT, "tools", "main-job.py"))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


MAIN_JOB = load_main_job()


def files_below(folder):
    """Every file below the folder with its size and modification time."""
    found = {}
    for directory, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(directory, name)
            status = os.stat(path)
            found[os.path.relpath(path, folder)] = (status.st_size, status.st_mtime_ns)
    return found


def processes_below(folder):
    """The pids of the processes whose working folder lies in the folder."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            if os.readlink("/proc/%s/cwd" % entry).startswith(folder):
                found.append(int(entry))
        except OSError:
            continue
    return found


class HeadlessMainJob(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="sonoplexis-job-")
        cls.examples_before = files_below(EXAMPLES)
        environment = dict(os.environ)
        environment.pop("DISPLAY", None)
        started = time.monotonic()
        cls.job = subprocess.run(
            [sys.executable, os.path.join(ROOT, "tools", "main-job.py"), BUILD, "--run-folder", cls.folder],
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=JOB_SECONDS, env=environment)
        cls.seconds = time.monotonic() - started
        cls.lines = cls.job.stdout.splitlines()
        cls.examples_after = files_below(EXAMPLES)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.folder, ignore_errors=True)

    def test_it_ends_well_and_prints_a_few_lines(self):
        self.assertEqual(self.job.returncode, 0, self.job.stdout + self.job.stderr)
        self.assertLessEqual(len(self.lines), MOST_LINES, self.job.stdout)
        for needed in ("Xvfb", "Dante hub", "Loudspeaker-1", "examples/demo/demo.zoksonoplexis", "console.log"):
            self.assertIn(needed, self.job.stdout)

    def screenshot(self, which):
        shots = [re.search(r"^screenshot of the %s \(.*\): (\S+\.png)$" % which, line) for line in self.lines]
        paths = [shot.group(1) for shot in shots if shot]
        self.assertEqual(len(paths), 1, self.job.stdout)
        path = paths[0] if os.path.isabs(paths[0]) else os.path.join(ROOT, paths[0])
        self.assertTrue(os.path.isfile(path), path)
        return MAIN_JOB.png_pixels(path)

    def test_the_screenshot_shows_the_window(self):
        width, height, rows = self.screenshot("window")
        self.assertEqual((width, height), WINDOW_SIZE)
        colours = set()
        for row in rows[::8]:
            colours.update(row[::8])
        self.assertGreater(len(colours), 8)
        # The Frequency Response window is saved beside it, with something drawn.
        _, _, response = self.screenshot("Frequency Response window")
        self.assertGreater(len({pixel for row in response[::8] for pixel in row[::8]}), 2)
        # And the array assistant, opened as a user opens it, with its products listed.
        _, _, assistant = self.screenshot("array assistant with its products")
        self.assertGreater(len({pixel for row in assistant[::8] for pixel in row[::8]}), 8)

    def test_the_network_view_shows_the_bound_devices_connected(self):
        width, height, rows = self.screenshot("network view")
        self.assertEqual((width, height), WINDOW_SIZE)
        # The lamps of the Losk module and of the Tovra, Quembra and Haverstrand
        # amplifiers, each a square of dark green, one below the other at the scene's left.
        lamps = MAIN_JOB.dark_green_lamps(rows)
        self.assertEqual(len(lamps), 4, lamps)
        self.assertEqual(MAIN_JOB.BOUND_DEVICES, 4)
        for x, y in lamps:
            self.assertEqual(rows[y + 2][x + 2], MAIN_JOB.DARK_GREEN)
        self.assertEqual(sorted(lamps, key=lambda lamp: lamp[1]), lamps)

    def settings(self):
        """The settings the program ended with."""
        stored = configparser.ConfigParser(interpolation=None, strict=False)
        stored.optionxform = str
        stored.read(os.path.join(self.folder, "settings", "Zok Sonoplexis", "Zok Sonoplexis.ini"))
        return stored

    def test_the_program_owns_the_demo_products_and_discovers_on_loopback_only(self):
        self.assertEqual(self.job.returncode, 0, self.job.stdout + self.job.stderr)
        stored = self.settings()
        owned = {entry.strip() for entry in stored.get("General", "inventory", fallback="").split(",")}
        for product in ("DEMO-LA12", "DEMO-FLY12", "DEMO-SUB18", "DEMO-COL4", "DEMO-CF4", "DEMO-VS4"):
            self.assertIn(product, owned)
        self.assertTrue(stored.get("wexa", "group").startswith("127."))
        self.assertTrue(all(address.startswith("127.") for address in stored.get("wexa", "interfaces").split(",")))
        for family in ("vospa", "haverstrand"):
            self.assertTrue(all(target.startswith("127.") for target in stored.get(family, "targets").split(",")),
                            family)
        # Where the simulated amplifiers answer, not the discard port.
        for section, key in (("wexa", "port"), ("vospa", "targets"), ("haverstrand", "targets")):
            self.assertNotEqual(stored.get(section, key).rsplit(":", 1)[-1], "9", section)

    def test_it_leaves_the_checkout_as_it_was(self):
        # The program worked on a copy of the demo in the run folder, so its backups
        # go there too.
        opened = self.settings().get("General", "currentFile", fallback="")
        self.assertTrue(os.path.realpath(opened).startswith(os.path.realpath(self.folder) + os.sep), opened)
        self.assertEqual(self.examples_after, self.examples_before)

    def test_every_process_it_started_has_ended(self):
        deadline = time.monotonic() + 5
        while processes_below(self.folder) and time.monotonic() < deadline:
            time.sleep(0.1)
        self.assertEqual(processes_below(self.folder), [])
        for name in ("xvfb", "hub", "dante-module", "haverstrand-dante", "hardware", "governor", "bridge", "sonoplexis",
                     "tarix", "quembra", "haverstrand"):
            self.assertTrue(os.path.isfile(os.path.join(self.folder, name, "console.log")), name)


if __name__ == "__main__":
    BUILD = sys.argv.pop(1)
    unittest.main()
