#!/usr/bin/env python3
"""How much of a core the daemons of one idle simulated loudspeaker use.

Starts the simulated Dante hub and one simulated Losk loudspeaker (its hardware,
its governor and its Dante bridge) as ./dev.sh run does, lets them settle, then
reads the processor time each daemon's threads spent over the measuring window
from /proc and prints it as a share of one core. Nothing talks to the
loudspeaker meanwhile. Exits 1 when a daemon is above the limit. With
--line display the loudspeaker is one of the display line, with its governor
build. Usage:

    idle-load.py BUILD [--line losk|display] [--seconds S] [--settle S] [--limit PERCENT] [--run-folder PATH]
"""

import argparse
import importlib.util
import os
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
DAEMONS = ("governor", "bridge")


def main_job():
    """The road of the main job, whose processes this starts the same way."""
    spec = importlib.util.spec_from_file_location("main_job", os.path.join(HERE, "main-job.py"))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


JOB = main_job()


def cpu_seconds(pid):
    """User and system time of every thread of the process so far."""
    with open("/proc/%d/stat" % pid) as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


GOVERNORS = {
    "losk": os.path.join("loudspeaker", "governor", "LoskGovernorApp"),
    "display": os.path.join("loudspeaker", "governor-builds", "dornet", "DornetGovernorApp"),
}


def measure(build, base, seconds, settle, say, line="losk"):
    job = JOB
    programs = {
        "hub": os.path.join(build, "sim", "dante", "SimDanteHub"),
        "hardware": os.path.join(build, "sim", "loudspeaker", "SimLoudspeakerHardware"),
        "governor": os.path.join(build, GOVERNORS[line]),
        "bridge": os.path.join(build, "loudspeaker", "bridge", "dived"),
    }
    missing = [path for path in programs.values() if not os.access(path, os.X_OK)]
    if missing:
        raise job.JobFailed("not built: %s" % ", ".join(missing))
    road = job.Road(base)
    try:
        road.start("hub", r"SimDanteHub listening on 127\.0\.0\.1:([0-9]+)", [programs["hub"], "--port=0"],
                   fresh=True)
        road.start("hardware", "loudspeaker hardware ready",
                   [programs["hardware"], "--governor-root=%s/governor" % base,
                    "--pipe=%s/bridge/dev/spi/pipe8" % base]
                   + (["--line=display"] if line == "display" else []))
        road.start("governor", "main - starting main loop", [programs["governor"], "--root=%s/governor" % base])
        road.start("bridge", "conmon_handle_networks_changed", [programs["bridge"]],
                   env=["SONOPLEXIS_ROOT=%s/bridge" % base, "SONOPLEXIS_DANTE_HUB=127.0.0.1:{hub}",
                        "SONOPLEXIS_DANTE_NAME=" + job.LOUDSPEAKER])
        say("started the hub and the simulated loudspeaker; settling for %g s" % settle)
        time.sleep(settle)
        pids = {name: road.pid(name)[0] for name in DAEMONS}
        before = {name: cpu_seconds(pid) for name, pid in pids.items()}
        start = time.monotonic()
        time.sleep(seconds)
        after = {name: cpu_seconds(pid) for name, pid in pids.items()}
        elapsed = time.monotonic() - start
        for name in DAEMONS:
            if not road.running(name):
                raise job.JobFailed("the %s ended while it was measured" % name)
        return {name: 100.0 * (after[name] - before[name]) / elapsed for name in DAEMONS}, elapsed
    finally:
        road.stop_all()


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build")
    parser.add_argument("--line", choices=sorted(GOVERNORS), default="losk")
    parser.add_argument("--seconds", type=float, default=30.0)
    parser.add_argument("--settle", type=float, default=5.0)
    parser.add_argument("--limit", type=float, default=0.5, help="percent of one core")
    parser.add_argument("--run-folder")
    options = parser.parse_args(argv)
    build = os.path.abspath(options.build)

    def say(line):
        print(line, flush=True)

    with tempfile.TemporaryDirectory(prefix="idle-load-") as scratch:
        base = os.path.abspath(options.run_folder) if options.run_folder else scratch
        try:
            load, elapsed = measure(build, base, options.seconds, options.settle, say, options.line)
        except JOB.JobFailed as failure:
            print(failure, file=sys.stderr)
            return 2
    over = False
    for name in DAEMONS:
        say("%s: %.2f %% of a core over %.1f s" % (name, load[name], elapsed))
        over = over or load[name] > options.limit
    return 1 if over else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
