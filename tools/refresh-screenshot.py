#!/usr/bin/env python3
"""Refreshes docs/screenshot.png, the README's picture of the program: runs the
main job headless and keeps its screenshot of the demo project. Build first
(./dev.sh build). Usage:

    refresh-screenshot.py [BUILD]
"""

import os
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def main(argv):
    build = argv[0] if argv else os.path.join(ROOT, "build")
    return subprocess.run([sys.executable, os.path.join(ROOT, "tools", "main-job.py"), build, "--headless",
                           "--copy-screenshot", os.path.join(ROOT, "docs", "screenshot.png")]).returncode


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
