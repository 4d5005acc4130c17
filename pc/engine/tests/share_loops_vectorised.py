#!/usr/bin/env python3
"""Compiles the point kernels as the build does, with the vectoriser's report, and
fails when the share loop stays scalar for a vector unit the dispatch can choose:
a ratio of timings would only show it on a machine with that unit, and slowly."""

import json
import re
import shlex
import subprocess
import sys
from pathlib import Path

SOURCE = "PointKernels.cpp"
# Every body of the share loop (pattern and air loss each with and without) for
# the portable set (16-byte vectors), AVX2 (32) and AVX-512 (64).
BODIES = 4
WIDTHS = (16, 32, 64)


def compile_command(database):
    for entry in json.loads(Path(database).read_text()):
        if Path(entry["file"]).name == SOURCE and "/pc/engine/" in entry["file"]:
            return entry
    sys.exit(f"{SOURCE} is not in {database}")


def share_body_lines(source):
    """The lines of the share loop's body template, where the vectoriser places
    its notes about the loop."""
    lines = Path(source).read_text().splitlines()
    first = next(i for i, line in enumerate(lines) if "void ShareBody(" in line)
    last = next(i for i in range(first, len(lines)) if lines[i] == "}")
    return range(first + 1, last + 2)


def report(entry):
    words = shlex.split(entry["command"]) if "command" in entry else list(entry["arguments"])
    while words and Path(words[0]).name in ("ccache", "sccache"):
        words.pop(0)
    command = []
    skip = False
    for word in words:
        if skip:
            skip = False
            continue
        if word == "-o":
            skip = True
            continue
        # The sanitizers' checks put branches in every loop: the report is of the
        # kernel as it ships.
        if word.startswith("-g") or word.startswith("-fsanitize") or word.startswith("-fno-sanitize"):
            continue
        command.append(word)
    command += ["-o", "/dev/null", "-fopt-info-vec-optimized", "-fopt-info-vec-missed"]
    done = subprocess.run(command, cwd=entry["directory"], capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit(f"compiling {SOURCE} failed:\n{done.stderr}")
    return done.stderr


def main():
    entry = compile_command(sys.argv[1])
    body = share_body_lines(entry["file"])
    at = re.compile(rf"/{re.escape(SOURCE)}:(\d+):\d+: (.*)")
    found = (at.search(line) for line in report(entry).splitlines())
    notes = [m.group(2) for m in found if m and int(m.group(1)) in body]
    where = f"{SOURCE}:{body.start}-{body.stop - 1}"
    failures = [note for note in notes if "control flow in loop" in note]
    for width in WIDTHS:
        vectorised = sum(f"loop vectorized using {width} byte vectors" in note for note in notes)
        if vectorised < BODIES:
            failures.append(f"{vectorised} of {BODIES} share loops vectorised with {width}-byte vectors")
    if failures:
        print(f"share loop at {where} stays scalar:\n  " + "\n  ".join(failures))
        print("vectoriser notes there:\n  " + "\n  ".join(notes))
        return 1
    print(f"share loop at {where} vectorised for every vector unit")
    return 0


if __name__ == "__main__":
    sys.exit(main())
