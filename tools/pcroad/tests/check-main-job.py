#!/usr/bin/env python3
"""Runs the main job's PC road and checks what it printed: the named write
acknowledged, the same value read back, and the governor's current-state
file holding it.

    check-main-job.py PCROAD GOVERNOR BRIDGE HUB
"""

import re
import subprocess
import sys

RUN_SECONDS = 150

# Each entry: what must be printed, and what it shows.
EXPECTED = [
    (r'PC: found "Loudspeaker-1", id [0-9a-f:]+, specifics Losk, parameter dictionary loaded',
     "the loudspeaker found through discovery with its specifics"),
    (r"PC -> Loudspeaker-1: write ePID_SNAPSHOT_INPUT1_PEQ1_BAND1_FREQ \(group 3, parameter (\d+)\) = 1000\n",
     "the named write"),
    (r"PC: write of ePID_SNAPSHOT_INPUT1_PEQ1_BAND1_FREQ acknowledged\n", "the write acknowledged"),
    (r"PC: read back ePID_SNAPSHOT_INPUT1_PEQ1_BAND1_FREQ \(group 3, parameter \d+\) = 1000\n", "the read-back"),
    (r"governor's current-state file governor/home/user/LoskGovernorApp/Current/CurrentState[01]\.dat "
     r"\(generation \d+\): Snapshot parameter \d+ \(ePID_SNAPSHOT_INPUT1_PEQ1_BAND1_FREQ\) holds 0x447a0000 = 1000\n",
     "the current-state file holding the value"),
]


def main():
    if len(sys.argv) != 5:
        print(__doc__)
        return 2
    try:
        run = subprocess.run(sys.argv[1:], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=RUN_SECONDS)
    except subprocess.TimeoutExpired as expired:
        print((expired.stdout or b"").decode(errors="replace"))
        print("the main job did not end within %d s" % RUN_SECONDS)
        return 1
    printed = run.stdout.decode(errors="replace")
    faults = [what for pattern, what in EXPECTED if not re.search(pattern, printed)]
    # The parameter the write names is the one the file is read for.
    named = re.search(EXPECTED[1][0], printed)
    if named and not re.search(r"Snapshot parameter %s \(ePID_SNAPSHOT_INPUT1_PEQ1_BAND1_FREQ\)" % named.group(1),
                               printed):
        faults.append("the current-state file read for the written parameter")
    if run.returncode != 0:
        faults.append("exit status 0 (it was %d)" % run.returncode)
    if faults:
        print(printed)
        print("missing: " + "; ".join(faults))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
