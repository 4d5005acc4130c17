#!/usr/bin/env python3
import os
import pathlib
import subprocess
import sys
import tempfile
import unittest

SCRIPT = pathlib.Path(__file__).resolve().parent.parent / "xvfb-test.sh"

# Prints the display, then the answers of the server to a client with the cookie of
# XAUTHORITY and to one without any. The clients stay connected: the server resets
# once its last client leaves.
PROBE = r"""
import os, socket, struct, subprocess, sys
clients = []
def connect(name, data):
    client = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    clients.append(client)
    client.connect("/tmp/.X11-unix/X" + os.environ["DISPLAY"][1:])
    pad = lambda b: b + b"\0" * (-len(b) % 4)
    client.sendall(struct.pack("<cxHHHHxx", b"l", 11, 0, len(name), len(data)) + pad(name) + pad(data))
    return client.recv(1)[0]
def server():
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open("/proc/%s/stat" % pid) as stat:
                name, fields = stat.read().rsplit(")", 1)
        except OSError:
            continue
        if name.endswith("(Xvfb") and int(fields.split()[1]) == os.getppid():
            return pid
cookie = subprocess.run(["xauth", "list", os.environ["DISPLAY"]], capture_output=True, text=True).stdout.split()[-1]
print(os.environ["DISPLAY"], connect(b"MIT-MAGIC-COOKIE-1", bytes.fromhex(cookie)), connect(b"", b""), server())
"""


def run_probe(*extra, count=1):
    """Starts `count` wrappers at once, each running the probe, and returns their results."""
    runs = [subprocess.Popen([str(SCRIPT), sys.executable, "-c", PROBE, *extra],
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
            for _ in range(count)]
    results = []
    for run in runs:
        out, err = run.communicate(timeout=60)
        results.append((run.returncode, out, err))
    return results


class XvfbTestTest(unittest.TestCase):
    def test_servers_started_together_each_take_a_display_of_their_own(self):
        results = run_probe(count=8)
        for status, out, err in results:
            self.assertEqual(status, 0, err)
        answers = [out.split() for _, out, _ in results]
        displays = [display for display, _, _, _ in answers]
        self.assertEqual(len(set(displays)), len(displays), displays)
        # 1 accepts the client, 0 refuses it.
        for display, with_cookie, without, _ in answers:
            self.assertEqual((with_cookie, without), ("1", "0"), display)
        # Each server ended with its wrapper.
        for display, _, _, server in answers:
            self.assertFalse(os.path.exists("/proc/" + server), display)

    def test_the_command_status_is_returned(self):
        for status in (0, 3):
            run = subprocess.run([str(SCRIPT), "sh", "-c", "exit %d" % status], capture_output=True)
            self.assertEqual(run.returncode, status, run.stderr)

    def test_the_scratch_folder_goes_with_the_server(self):
        with tempfile.TemporaryDirectory() as folder:
            env = dict(os.environ, TMPDIR=folder)
            run = subprocess.run([str(SCRIPT), "sh", "-c", 'test -s "$XAUTHORITY"'], env=env, capture_output=True)
            self.assertEqual(run.returncode, 0, run.stderr)
            self.assertEqual(os.listdir(folder), [])

    def test_without_a_command_it_tells_its_use(self):
        run = subprocess.run([str(SCRIPT)], capture_output=True, text=True)
        self.assertEqual(run.returncode, 2)
        self.assertIn("usage", run.stderr)


if __name__ == "__main__":
    unittest.main()
